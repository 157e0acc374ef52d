/*
 * Joins the heading and the order numbers with newlines; an empty list still leaves the newline
 * after the heading.
 */
#include "OrderNames.h"

QString namingOrders(const QString& heading, const QStringList& orderNumbers)
{
    return heading + QLatin1Char('\n') + orderNumbers.join(QLatin1Char('\n'));
}
