#pragma once
// GBK (code page 936) conversion: the one place where text meets bytes.
//
// Encoding: a character that GBK lacks becomes "?". Decoding: an invalid byte, or a
// double-byte character cut in two, becomes "?". Only 1- and 2-byte forms exist
// here (no GB18030 4-byte forms), so byte counts match what the user's text holds.
#include <QByteArray>
#include <QString>

QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);
