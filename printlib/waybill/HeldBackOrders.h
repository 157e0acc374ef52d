#pragma once
// Orders a number request left out because a value of theirs cannot reach its service
// as it stands (a character GBK lacks, where the service reads GBK): they are neither
// sent nor marked, and the seller is told which, one per line, to mend them.
#include <QString>
#include <QStringList>

QString heldBackOrdersText(const QStringList& orders);
