/*
 * Posts finished waybill requests to the three services and brings their answers into the form the
 * readers expect. Each sender builds its form body, hands it to postTwice and, if an answer came,
 * trims it, with the gateway's and the e-order service's also turned into GBK. The time limit is
 * shared by all three and read anew at each attempt.
 */
#include "WaybillSenders.h"
#include "Base64.h"
#include "GatewayDigest.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "GbkHolds.h"
#include "IdHTTP.h"
#include "Md5.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "UrlCoding.h"

namespace {

int requestTimeoutMs = 15000;

// Each attempt gets a fresh client, so nothing of a failed connection is carried over. Only
// EHttpError leads to the second try; another exception leaves the function. With the default
// limit two silent tries take about 30 seconds.
std::optional<QByteArray> postTwice(const QString& url, const QByteArray& body)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        TIdHTTP http;
        http.SetTimeout(requestTimeoutMs);
        http.SetReadTimeout(requestTimeoutMs);
        try {
            return http.Post(url, body);
        } catch (const EHttpError&) {
        }
    }
    return std::nullopt;
}

QByteArray setting(const char* key) { return ServiceSetting(QString::fromLatin1(key)).toLatin1(); }

}

void setWaybillRequestTimeout(int ms) { requestTimeoutMs = ms; }

QString gatewayUrl() { return ServiceAddress(Service::Gateway) + QStringLiteral("gateway/link.do"); }

QString kdnUrl() { return ServiceAddress(Service::Kdniao) + QStringLiteral("api/Eorderservice"); }

// The Base64 is taken over the 32 lowercase hex characters of the MD5, not over its 16 raw bytes,
// so the result is 44 characters long.
QByteArray kdnDataSign(const QByteArray& utf8Content)
{
    return base64Encode(md5Hex(utf8Content + setting(Service::KdniaoKey)).toLower().toLatin1());
}

std::optional<QByteArray> relaypost(const QString& url, const QByteArray& sess, const QByteArray& request)
{
    auto answer = postTwice(url, relayGbkForm({{"sess", sess}, {"argu", request}}));
    if (answer) {
        // The cast matters: where char is signed, GBK bytes from 0x80 up would be negative and be
        // stripped as blanks.
        qsizetype lead = 0;
        while (lead < answer->size() && static_cast<unsigned char>(answer->at(lead)) <= ' ') ++lead;
        answer->remove(0, lead);
    }
    return answer;
}

QString storedCodeRefusal(const QString& code)
{
    return gbkHolds(code) ? QString() : untravellableMessage(QStringLiteral("电子面单授权码"));
}

QByteArray gatewayForm(const QByteArray& providerId, const QByteArray& msgType, const QByteArray& content,
                       const QByteArray& digest)
{
    // The digest is appended as it is, since it arrives form-encoded; putting it through the form
    // builder would encode it twice.
    return relayGbkForm({{"logistic_provider_id", providerId}, {"msg_type", msgType}, {"logistics_interface", content}}) +
           "&data_digest=" + digest;
}

std::optional<QByteArray> linkpost(const QByteArray& providerId, const QByteArray& content, const QByteArray& msgType)
{
    auto answer = postTwice(gatewayUrl(), gatewayForm(providerId, msgType, content, gatewayDigest(content)));
    if (answer) *answer = toGbk(fromUtf8OrGbk(gbk::trim(*answer)));
    return answer;
}

std::optional<QByteArray> kdnpost(const QByteArray& content, const QByteArray& requestType)
{
    const QByteArray utf8 = fromGbkKeepingAll(content).toUtf8();
    // The service reads a form: a typed "&", "%" or "+" in the data, and the "+" and "/"
    // of the signature, reach it only URL-encoded. The signature is of the data as sent
    // before the coding, which is what the service decodes.
    const QByteArray body = "RequestData=" + formUrlEncode(utf8) + "&EBusinessID=" + setting(Service::KdniaoId) +
                            "&RequestType=" + requestType + "&DataSign=" + formUrlEncode(kdnDataSign(utf8)) +
                            "&DataType=2";
    auto answer = postTwice(kdnUrl(), body);
    if (answer) *answer = toGbk(QString::fromUtf8(gbk::trim(*answer)));
    return answer;
}
