#pragma once
// Posting a waybill-number request to the relay, the logistics gateway or the
// e-order service. Each post is tried twice; no answer after the second try (no
// connection, time-out, an error status) is nullopt and the caller tells the seller.
// Every request is bounded in time, so a stalled service never holds the program.
#include <QByteArray>
#include <QString>
#include <optional>

// Where the gateway's and the e-order service's requests go.
QString gatewayUrl();
QString kdnUrl();

// The relay: "sess=...&argu=..." to the given endpoint; the answer without leading blanks.
std::optional<QByteArray> relaypost(const QString& url, const QByteArray& sess, const QByteArray& request);
// The gateway's link.do: content and its digest; the answer trimmed, in GBK (the
// gateway writes UTF-8 or GBK).
std::optional<QByteArray> linkpost(const QByteArray& providerId, const QByteArray& content, const QByteArray& msgType);
// What the seller is told of a stored e-waybill code the gateway's GBK form cannot
// carry (a character GBK lacks): sent, it would draw numbers under another code.
// Empty when the code travels as stored.
QString storedCodeRefusal(const QString& code);

// The gateway's form body: provider, message type and content form-encoded as their
// GBK bytes, so the gateway decodes the very content the digest (form-encoded by its
// maker) was taken over.
QByteArray gatewayForm(const QByteArray& providerId, const QByteArray& msgType, const QByteArray& content,
                       const QByteArray& digest);

// The e-order service: content (GBK, a character GBK lacks in its GB18030 form) sent
// as UTF-8 with its signature, both form-encoded; the answer trimmed and back in GBK.
std::optional<QByteArray> kdnpost(const QByteArray& content, const QByteArray& requestType);

// The e-order service's DataSign of a UTF-8 content.
QByteArray kdnDataSign(const QByteArray& utf8Content);

// Whole-request limit of each attempt, in milliseconds (tests shorten it).
void setWaybillRequestTimeout(int ms);
