#pragma once
// Orders named in a message to the seller.
#include <QString>
#include <QStringList>

// The heading, then one order number a line: a number holding a comma or a blank
// reads as itself, not as two orders or as part of the next; a line break inside a
// number is shown as ↵, so it stays on its line.
QString namingOrders(const QString& heading, const QStringList& orderNumbers);

// Orders a request left out because a value of theirs cannot reach its service as it
// stands (a character GBK lacks, where the service reads GBK): they are neither sent
// nor marked, and the seller is told which, to mend them.
QString heldBackOrdersText(const QStringList& orders);
