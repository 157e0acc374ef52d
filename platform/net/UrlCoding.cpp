/*
 * Three encoders that differ in what they escape: formUrlEncode works on bytes already in the
 * receiver's charset, carrierUrlEncode on the text's UTF-8 bytes, grantUrlEncode on a few
 * separators only.
 */
#include "UrlCoding.h"

namespace {
void appendPercent(QByteArray& out, unsigned char byte, const char* hexDigits)
{
    out += '%';
    // The byte is unsigned so that the shift gives an index from 0 to 15: 0xD6 gives 13, then 6.
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

bool isAsciiAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}

QByteArray formUrlEncode(const QByteArray& bytes)
{
    static const QByteArray kept("!$'()*-._@");
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || kept.contains(ch)) out += ch;
        else if (c == ' ') out += '+';
        else appendPercent(out, c, "0123456789abcdef");
    }
    return out;
}

QString carrierUrlEncode(const QString& text)
{
    static const QByteArray escaped(" *#%<>");
    QByteArray out;
    for (const char ch : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        // Each byte of a multi-byte character is escaped by itself: "é" becomes "%C3%A9". "%" is
        // escaped too, so text already encoded is encoded again.
        if (c >= 0x80 || escaped.contains(ch)) appendPercent(out, c, "0123456789ABCDEF");
        else out += ch;
    }
    return QString::fromLatin1(out);
}

QString grantUrlEncode(const QString& address)
{
    QString out;
    out.reserve(address.size() * 3);
    for (const QChar c : address) {
        switch (c.unicode()) {
        case ':': out += QLatin1String("%3A"); break;
        case '/': out += QLatin1String("%2F"); break;
        case '?': out += QLatin1String("%3F"); break;
        case '=': out += QLatin1String("%3D"); break;
        case '&': out += QLatin1String("%26"); break;
        // Other characters are copied: "a/b?c=1" becomes "a%2Fb%3Fc%3D1".
        default: out += c;
        }
    }
    return out;
}
