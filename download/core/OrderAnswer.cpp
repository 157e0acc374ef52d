/*
 * Turns relay answers into values the order download can act on. Bytes are tried as strict UTF-8
 * first, with GB18030 as the fallback. The page checks and the token and detail readers work by
 * position on text already decoded and trimmed, while the page parser takes the raw bytes and
 * makes the same encoding choice itself. A missing key or end mark gives an empty optional, not a
 * partial value.
 */
#include "OrderAnswer.h"
#include "Gbk.h"
#include <QStringDecoder>
#include <json/reader.h>
#include <memory>

namespace {
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString runs the decoder, so hasError means something only after it. Being
    // stateless, the decoder also counts a sequence cut off at the end as an error.
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<QString> valueAfter(const QString& text, const QString& key, int offset)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0) return std::nullopt;
    const qsizetype start = at + offset;
    // A value starting exactly at the end of the text is still accepted, as empty.
    if (start > text.size()) return std::nullopt;
    return text.mid(start);
}

std::optional<QString> detailValue(const QString& text, const QString& key, int offset)
{
    const std::optional<QString> rest = valueAfter(text, key, offset);
    if (!rest) return std::nullopt;
    const qsizetype end = rest->indexOf(QStringLiteral("\"}"));
    if (end < 0) return std::nullopt;
    return rest->left(end);
}
}

QString relayText(const QByteArray& answer)
{
    if (std::optional<QString> text = utf8Text(answer)) return *text;
    return fromGb18030(answer);
}

// {"trades_sold is exactly 13 characters, so even one leading blank would push the key out of
// reach.
bool isTradesPage(const QString& trimmed) { return trimmed.left(13).contains(QStringLiteral("trades_sold")); }

bool hasNextPage(const QString& trimmed) { return trimmed.left(60).contains(QStringLiteral("\"has_next\":true")); }

bool isSpanRefusal(const QString& trimmed) { return trimmed.contains(QStringLiteral("跨度不能超过一天")); }

bool isAuthorisationRefusal(const QString& trimmed) { return trimmed.left(13).contains(QStringLiteral("error_")); }

bool parseOrderPage(const QByteArray& answer, Json::Value& root, int& utf8Flag)
{
    QByteArray json = answer;
    utf8Flag = 0;
    if (!utf8Text(answer)) {
        utf8Flag = 1;
        // The JSON reader does not convert encodings, so GBK bytes have to become UTF-8 before it
        // sees them.
        json = fromGb18030(answer).toUtf8();
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = orderPageDepthLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    root = Json::Value();
    try {
        return reader->parse(json.constData(), json.constData() + json.size(), &root, nullptr);
    } catch (const Json::Exception&) {
        // The reader throws when the nesting passes the limit.
        root = Json::Value();
        return false;
    }
}

std::optional<TokenAnswer> readTokenAnswer(const QString& trimmed)
{
    if (!trimmed.contains(QStringLiteral("r2_expires_in"))) return std::nullopt;
    const QString accessKey = QStringLiteral("\"access_token\":\"");
    const QString refreshKey = QStringLiteral("\"refresh_token\":\"");
    const qsizetype access = trimmed.indexOf(accessKey);
    if (access < 0) return std::nullopt;
    const qsizetype accessStart = access + accessKey.size();
    const qsizetype accessEnd = trimmed.indexOf('"', accessStart);
    // Starting after the access value ignores a refresh key that stands earlier. Without a closing
    // quote the search falls back to a valid position, and the next check rejects the answer.
    const qsizetype refresh = trimmed.indexOf(refreshKey, accessEnd < 0 ? accessStart : accessEnd);
    if (accessEnd < 0 || refresh < 0) return std::nullopt;
    const qsizetype refreshStart = refresh + refreshKey.size();
    const qsizetype refreshEnd = trimmed.indexOf('"', refreshStart);
    if (refreshEnd < 0) return std::nullopt;
    TokenAnswer token{trimmed.mid(accessStart, accessEnd - accessStart), trimmed.mid(refreshStart, refreshEnd - refreshStart)};
    if (token.accessToken.isEmpty() || token.refreshToken.isEmpty()) return std::nullopt;
    return token;
}

std::optional<QString> readSellerMemo(const QString& trimmed)
{
    // The key's 11 characters and the 3 of ":" make 14, so seller_memo":"abc"} gives abc.
    return detailValue(trimmed, QStringLiteral("seller_memo"), 14);
}

std::optional<QString> readBuyerMessage(const QString& trimmed)
{
    // Here 13 characters and the same 3 make 16.
    return detailValue(trimmed, QStringLiteral("buyer_message"), 16);
}
