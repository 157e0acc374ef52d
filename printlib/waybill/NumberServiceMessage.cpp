/*
 * Takes the text of silentServiceMessage and adds the paper template advice only when
 * unsetServiceKey names a key for the address.
 */
#include "NumberServiceMessage.h"
#include "ServiceAddress.h"

QString numberRequestFailureMessage(const QString& url, const QString& networkMessage)
{
    const QString message = silentServiceMessage(url, networkMessage);
    if (unsetServiceKey(url).isEmpty()) return message;
    return message
           + QStringLiteral("\n不用电子面单号也能打印：选普通（多打）模板，在订单的快递单号栏用“录入单号”填上纸质面单的单号，再打印。");
}
