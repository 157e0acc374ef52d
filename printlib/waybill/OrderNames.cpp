#include "OrderNames.h"

QString namingOrders(const QString& heading, const QStringList& orderNumbers)
{
    return heading + QLatin1Char('\n') + orderNumbers.join(QLatin1Char('\n'));
}

QString heldBackOrdersText(const QStringList& orders)
{
    return namingOrders(QStringLiteral("以下订单含有无法原样发送的字符，未获取单号，请修改后重试："), orders);
}
