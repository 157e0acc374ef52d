/*
 * Carries an order's money across a save of its rows in shou. What the orders brought is read from
 * the stored rows, so that has to happen before the save; the mark is built from the rows as
 * saved, so it comes after. Both readings go through typedRows, which decides whose own money
 * counts as known.
 */
#include "TypedTotal.h"
#include "ParcelMoney.h"
#include "SqlStatement.h"
#include "StoredParcel.h"
#include <algorithm>
#include <vector>

void keepOwnMoney(TADOConnection& db, const QString& tid)
{
    QByteArray sql = "UPDATE shou SET ";
    for (int a = 0; a < parcelAmountCount; ++a)
        sql += QByteArray(ownMoneyColumns[a]) + "=\"" + parcelAmountColumns[a] + "\",";
    sql.chop(1);
    // ownpaid stands for all the own columns: once it is filled, a second call changes nothing.
    SqlStatement keep(db, sqliteDialect, sql + " WHERE tid=? AND ordercount<=1 AND ownpaid IS NULL");
    keep.bind(1, tid);
    keep.step();
}

QSet<QString> ordersOfUnknownMoney(TADOConnection& db, const QString& tid)
{
    SqlStatement rows(db, sqliteDialect, "SELECT DISTINCT \"订单号\" FROM shou WHERE tid=? AND ordercount>1 AND ownpaid IS NULL");
    rows.bind(1, tid);
    QSet<QString> orders;
    while (rows.step()) orders.insert(rows.text(0));
    return orders;
}

namespace {
// The rows of `tid`. An order standing alone whose marks keep the money of orders split
// off from its parcel, not come again since, shows theirs with its own: its own money
// alone is not known.
std::vector<StoredLine> typedRows(TADOConnection& db, const QString& tid, const QSet<QString>& unknownOrders = {})
{
    std::vector<StoredLine> rows = storedParcel(db, tid);
    // ownKnown is cleared only in these copies; the stored own columns keep their figures.
    for (StoredLine& l : rows)
        if (unknownOrders.contains(l.line.order) || (l.line.alone && keepsGoneMoneyIn(l.line.typedFor, l.line.order)))
            l.line.ownKnown = false;
    return rows;
}
}

std::optional<ParcelAmounts> unknownMoneyBeforeSave(TADOConnection& db, const QString& tid)
{
    std::vector<ParcelLine> lines;
    for (StoredLine& l : typedRows(db, tid)) lines.push_back(std::move(l.line));
    return unknownMoney(lines);
}

void markTypedTotal(TADOConnection& db, const QString& tid, const QSet<QString>& unknownOrders,
                    const std::optional<ParcelAmounts>& unknownMoney, const std::optional<GoneOrders>& gone)
{
    double total[parcelAmountCount] = {};
    QString marked;
    std::vector<ParcelLine> lines;
    for (StoredLine& l : typedRows(db, tid, unknownOrders)) {
        if (l.head) {
            std::copy_n(l.line.amounts, parcelAmountCount, total);
            marked = l.line.typedFor;
        }
        // Moved only after the head's amounts and marks are copied out above.
        lines.push_back(std::move(l.line));
    }
    SqlStatement mark(db, sqliteDialect, "UPDATE shou SET typedfor=? WHERE tid=?");
    // A given `gone` replaces the earlier marks even when it names no orders. Without a head row
    // the total is all zeros and the earlier marks are empty.
    mark.bind(1, typedTotalMark(total, lines, unknownMoney, gone ? *gone : goneOrders(marked, total)));
    mark.bind(2, tid);
    mark.step();
}
