/*
 * Lists the given orders under a fixed heading, which stands even when the list is empty.
 */
#include "HeldBackOrders.h"

QString heldBackOrdersText(const QStringList& orders)
{
    return QStringLiteral("以下订单含有无法原样发送的字符，未获取单号，请修改后重试：\n") + orders.join(QLatin1Char('\n'));
}
