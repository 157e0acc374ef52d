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

std::optional<ParcelAmounts> unknownMoneyBeforeSave(TADOConnection& db, const QString& tid)
{
    std::vector<ParcelLine> lines;
    for (StoredLine& l : storedParcel(db, tid)) lines.push_back(std::move(l.line));
    return unknownMoney(lines);
}

void markTypedTotal(TADOConnection& db, const QString& tid, const QSet<QString>& unknownOrders,
                    const std::optional<ParcelAmounts>& unknownMoney, const std::optional<GoneOrders>& gone)
{
    double total[parcelAmountCount] = {};
    QString marked;
    std::vector<ParcelLine> lines;
    for (StoredLine& l : storedParcel(db, tid)) {
        if (l.head) {
            std::copy_n(l.line.amounts, parcelAmountCount, total);
            marked = l.line.typedFor;
        }
        lines.push_back(std::move(l.line));
    }
    for (ParcelLine& line : lines)
        if (unknownOrders.contains(line.order)) line.ownKnown = false;
    SqlStatement mark(db, sqliteDialect, "UPDATE shou SET typedfor=? WHERE tid=?");
    mark.bind(1, typedTotalMark(total, lines, unknownMoney, gone ? *gone : goneOrders(marked, total)));
    mark.bind(2, tid);
    mark.step();
}
