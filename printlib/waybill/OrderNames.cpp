#include "OrderNames.h"
#include <QRegularExpression>

namespace {
const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
}

QString namingOrders(const QString& heading, const QStringList& orderNumbers)
{
    QStringList lines;
    // A line break inside a number is shown, not followed: the number stays on its line.
    for (QString number : orderNumbers)
        lines << number.replace(lineBreak, QStringLiteral("↵"));
    return heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QString heldBackOrdersText(const QStringList& orders)
{
    return namingOrders(QStringLiteral("以下订单含有无法原样发送的字符，未获取单号，请修改后重试："), orders);
}
