/*
 * Cuts tokens and codes out of GBK bytes by position, where positions count from 1 and 0 means not
 * found.
 */
#include "GrantCapture.h"
#include "Gbk.h"
#include "GbkBytes.h"

namespace {
// The bytes between the value of `key` (after the key and its "=") and `end`.
QByteArray valueBefore(const QByteArray& address, const QByteArray& key, const QByteArray& end)
{
    // In "a?access_token=XY&token_type" the key stands at 3, so the value starts at 3 + 12 + 1 =
    // 16; the end mark at 18 leaves two bytes, XY.
    const qsizetype start = gbk::bytePos(address, key) + key.size() + 1;
    return gbk::cut(address, start, gbk::bytePos(address, end) - start);
}

const QByteArray codeMark = "fe_text').innerHTML='";
}

std::optional<QString> grantTokens(const QString& address)
{
    const QByteArray bytes = toGbk(address);
    if (gbk::bytePos(bytes, "access_token") == 0) return std::nullopt;
    return fromGbk(valueBefore(bytes, "access_token", "&token_type") + '&' +
                   valueBefore(bytes, "refresh_token", "&re_expires_in"));
}

QString accessCodeOf(const QString& pageText)
{
    const QByteArray page = toGbk(pageText);
    const qsizetype mark = gbk::bytePos(page, codeMark);
    // Position 9 is the first byte after the leading eight; the length leaves out sixteen, eight
    // at each end.
    if (mark == 0) return fromGbk(gbk::cut(page, 9, page.size() - 16));
    const QByteArray tail = gbk::from(page, mark + codeMark.size());
    // With no end mark the length becomes -1, which yields the empty code.
    return fromGbk(gbk::cut(tail, 1, gbk::bytePos(tail, "';") - 1));
}

bool isAcceptableAccessCode(const QString& code) { return toGbk(code).size() >= 30; }

QString repairedLandingAddress(const QString& address)
{
    const QString mangled = QStringLiteral("cncode.jspext=121?accessCode");
    const qsizetype at = address.indexOf(mangled);
    if (at < 0) return {};
    return QString(address).replace(at, mangled.size(), QStringLiteral("cncode.jsp?ext=121&accessCode"));
}
