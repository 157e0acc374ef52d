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
// For the GBK files we write and read back ourselves (settings files): a character
// GBK lacks is written in its GB18030 form instead of "?" (four bytes, or two on a pair
// GBK leaves unassigned), and read back from it, so that a name comes back as it was
// typed. Every other character is written and read as toGbk and fromGbk do.
QByteArray toGbkKeepingAll(const QString& text);
QString fromGbkKeepingAll(const QByteArray& bytes);
// Reading files that other programs wrote as GBK: GB18030 is its superset, so its
// 4-byte forms (characters GBK lacks) are read too. Broken bytes become "?".
QString fromGb18030(const QByteArray& bytes);
// An answer of a service that writes UTF-8 or GBK (the gateway, the e-order service):
// UTF-8 when the bytes are valid UTF-8, else GBK. Both deliverables read such answers
// through this one rule, so a name comes out the same on the screen and the label.
QString fromUtf8OrGbk(const QByteArray& bytes);
