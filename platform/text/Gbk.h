#pragma once
// GBK (code page 936) conversion: the one place where text meets bytes.
//
// Encoding: a character that GBK lacks becomes "?". Decoding: an invalid byte, or a
// double-byte character cut in two, becomes "?". toGbk and fromGbk know only 1- and
// 2-byte forms (no GB18030 4-byte forms), so byte counts match what the user's text holds.
#include <QByteArray>
#include <QString>

QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);
// Reading files that other programs wrote as GBK: GB18030 is its superset, so its
// 4-byte forms (characters GBK lacks) are read too. Broken bytes become "?".
QString fromGb18030(const QByteArray& bytes);
