#pragma once
// Orders the seller typed or downloaded on a day this PC worked on its own order
// database because the shared one was out of reach: the other PCs never saw them, and
// neither does this PC once it works on the share again.
#include <QString>

// The last order row the file holds (0 for none): rows numbered after it are newer,
// since the table never numbers a row twice. -1 when the file cannot be read.
qint64 lastOrderRow(const QString& orderFile);

// How many orders of `localFile` in rows after `sinceRow` the shared order database
// `shareFile` does not hold under their order number, nor under that of the head of
// the parcel they were merged into (the encrypted export and import bring an order, or
// a parcel as its head, over under that number). -1 when either cannot be read.
int ordersOnlyHere(const QString& localFile, qint64 sinceRow, const QString& shareFile);

// Said at a start that works on the share on `server` while such orders wait here.
QString localOrdersWaitingNotice(int count, const QString& server);
