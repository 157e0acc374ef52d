/*
 * Sends waybill requests through two channels and picks the shop row they act for. waybget checks
 * the provider id, wraps the content with linkEnvelope, posts it, and leaves the answer in
 * answerText as well as returning it; waybgetk hands its data to kdnpost. WaybillAccountRow moves
 * the shop table for the length of a scope.
 */
#include "WaybillChannel.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "IdHTTP.h"
#include "NumberServiceMessage.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "WaybillSenders.h"

bool ownAccountWithoutSubscription(const QString& numbo, const QString& shopCarrier)
{
    static const QStringList carriers{"HHTT", "DBL", "ANE", "YCWL", "YD", "KYSY"};
    return numbo == QStringLiteral("KT") && carriers.contains(shopCarrier);
}

void moveToWaybillAccountRow(TADOTable* shops)
{
    // A current row that already carries 1 is kept, so with several such rows the table does not
    // jump to another.
    if (shops->FieldByName(QStringLiteral("密码"))->AsString() != QStringLiteral("1"))
        shops->Locate(QStringLiteral("密码"), QStringLiteral("1"), Form1->locateOpts);
}

// The record number is taken in the initialiser list, before the body moves the table; restore
// goes back to it.
WaybillAccountRow::WaybillAccountRow(TADOTable* shops) : shops_(shops), sellerRecNo_(shops->RecNo())
{
    moveToWaybillAccountRow(shops);
}

WaybillAccountRow::~WaybillAccountRow() { restore(); }

void WaybillAccountRow::restore()
{
    if (restored_) return;
    restored_ = true;
    shops_->SetRecNo(sellerRecNo_);
}

std::optional<QByteArray> gatewayProviderId(const QString& sesst)
{
    const QString refusal = storedCodeRefusal(sesst);
    if (refusal.isEmpty()) return toGbk(sesst);
    ShowMessage(refusal);
    return std::nullopt;
}

QByteArray linkEnvelope(const QByteArray& providerId, const QByteArray& content, const QByteArray& msgType)
{
    QByteArray digest;
    // With no library function bound the digest stays empty and the form is still built.
    if (Form1->md5BasegwFn)
        digest = QByteArray(Form1->md5BasegwFn(providerId.constData(), content.constData(), msgType.constData()));
    return gatewayForm(providerId, msgType, content, digest);
}

void openAuthorisationWindow() { Form1->SpeedButton7->Click(); }

QString TForm1::waybget(const QString& providerId, const QString& logisticsInterface, const QString& msgType)
{
    const auto provider = gatewayProviderId(providerId);
    if (!provider) return answerText = QString();
    // Copies first: a caller may pass answerText itself as the content.
    const QByteArray body = linkEnvelope(*provider, toGbk(logisticsInterface), toGbk(msgType));
    // Stays empty when the post throws EHttpError, so the caller gets an empty text after the
    // message.
    QByteArray answer;
    try {
        answer = IdHTTP1->Post(gatewayUrl(), body);
    } catch (const EHttpError&) {
        ShowMessage(silentServiceMessage(gatewayUrl(), QStringLiteral("网络连接错误！")));
    }
    answerText = fromUtf8OrGbk(gbk::trim(answer));
    return answerText;
}

QString TForm1::waybgetk(const QString& requestData, const QString& requestType)
{
    QString data = requestData;
    data.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    // The print library's client: the signed envelope, sent once more when the first
    // post fails, the answer trimmed and back in GBK.
    const auto answer = kdnpost(toGbkKeepingAll(data), requestType.toLatin1());
    if (!answer) {
        ShowMessage(numberRequestFailureMessage(kdnUrl(), QStringLiteral("网络连接错误！")));
        // A failed post gives the text err here but an empty text in waybget, so callers must test
        // the two differently.
        return QStringLiteral("err");
    }
    return fromGbk(*answer);
}
