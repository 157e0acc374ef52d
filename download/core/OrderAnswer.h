#pragma once
// The relay's answers to the order download, read as its protocol has them: the
// page checks by substring in the answer's head, the token and detail answers by
// offsets from their keys, the order pages with the JSON reader.
#include <QByteArray>
#include <QString>
#include <json/value.h>
#include <optional>

// The answer as text: UTF-8 when its bytes are valid UTF-8, else GBK (read as GB18030).
QString relayText(const QByteArray& answer);

// A page of orders: "trades_sold" within its first 13 characters.
bool isTradesPage(const QString& trimmed);
// Another page follows: "\"has_next\":true" within the first 60 characters.
bool hasNextPage(const QString& trimmed);
// The relay refuses a span of changes longer than one day.
bool isSpanRefusal(const QString& trimmed);
// The shop's authorisation is missing or invalid: "error_" within the first 13 characters.
bool isAuthorisationRefusal(const QString& trimmed);

// Deeper nesting than any order page has is refused rather than recursed into.
inline constexpr int orderPageDepthLimit = 64;

// Parses a page with the JSON reader. Bytes that are valid UTF-8 are parsed as they
// came (utf8Flag 0); others are GBK and parsed after conversion to UTF-8 (utf8Flag 1).
// Either way the strings of `root` are UTF-8. False when the page is no JSON.
bool parseOrderPage(const QByteArray& answer, Json::Value& root, int& utf8Flag);

struct TokenAnswer {
    QString accessToken;
    QString refreshToken;
};
// A renewed token: "r2_expires_in", then "access_token":"…" and after it
// "refresh_token":"…". Empty when any of them is missing.
std::optional<TokenAnswer> readTokenAnswer(const QString& trimmed);

// The seller memo ("seller_memo", value 14 characters after the key's start) or the
// buyer message ("buyer_message", 16 after): up to the first `"}` after the value's
// start, kept as it stands. Empty when the key or its end is missing.
std::optional<QString> readSellerMemo(const QString& trimmed);
std::optional<QString> readBuyerMessage(const QString& trimmed);
