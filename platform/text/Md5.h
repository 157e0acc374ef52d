#pragma once
// MD5 (RFC 1321) digests of texts.
#include <QByteArray>
#include <QString>

// The 16 raw digest bytes of the bytes as they are.
QByteArray md5Raw(const QByteArray& bytes);
// The digest of the bytes as they are, as 32 upper-case hexadecimal digits
// (for texts the caller has already put in another encoding, such as UTF-8).
QString md5Hex(const QByteArray& bytes);
// The digest of the text's GBK bytes, as 32 upper-case hexadecimal digits.
QString md5Hex(const QString& text);
