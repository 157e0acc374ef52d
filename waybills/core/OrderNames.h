#pragma once
// Orders named in a message to the seller.
#include <QString>
#include <QStringList>

// The heading, then one order number a line: a number holding a comma or a blank
// reads as itself, not as two orders or as part of the next.
QString namingOrders(const QString& heading, const QStringList& orderNumbers);
