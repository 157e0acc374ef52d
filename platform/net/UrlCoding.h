#pragma once
// The three URL codings the services expect; each is its own rule, not a variant of
// another.
#include <QByteArray>
#include <QString>

// The web form coding of the gateway digest and the e-order service's fields:
// A-Z a-z 0-9 and ! $ ' ( ) * - . _ @ stay, a blank becomes "+", every other byte
// "%" + two lower-case hex digits.
QByteArray formUrlEncode(const QByteArray& bytes);

// The carriers' pages: the text as UTF-8, then every byte >= 0x80 and each of
// blank * # % < > becomes "%" + two upper-case hex digits. Pages that want it twice
// encoded get this applied to its own result.
QString carrierUrlEncode(const QString& text);

// The address passed to the logistics grant page: ":" "/" "?" "=" "&" become
// %3A %2F %3F %3D %26; everything else stays.
QString grantUrlEncode(const QString& address);
