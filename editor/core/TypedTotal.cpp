#include "TypedTotal.h"
#include "JetSql.h"
#include "ParcelMoney.h"
#include "SqlStatement.h"
#include "TADODataSet.h"
#include "TField.h"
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

namespace {
// The rows of `tid` as settled lines, and the amounts its head row shows.
std::vector<ParcelLine> settledLines(TADOConnection& db, const QString& tid, double (&head)[parcelAmountCount])
{
    TADOQuery rows;
    rows.SetConnection(&db);
    rows.SQL()->Add(QStringLiteral("select ") + QString::fromUtf8(parcelLineColumns) +
                  QStringLiteral(" from shou where tid=") + jet::quoteLiteral(tid));
    rows.Open();
    std::vector<ParcelLine> lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        lines.push_back(readParcelLine(rows));
        if (rows.FieldByName(QStringLiteral("orderno"))->AsInteger() == 1) std::copy_n(lines.back().amounts, parcelAmountCount, head);
    }
    settleOwnMoney(lines);
    return lines;
}
}

std::optional<ParcelAmounts> unknownMoneyBeforeSave(TADOConnection& db, const QString& tid)
{
    double head[parcelAmountCount] = {};
    return unknownMoney(settledLines(db, tid, head));
}

void markTypedTotal(TADOConnection& db, const QString& tid, const QSet<QString>& unknownOrders,
                    const std::optional<ParcelAmounts>& unknownMoney)
{
    double total[parcelAmountCount] = {};
    std::vector<ParcelLine> lines = settledLines(db, tid, total);
    for (ParcelLine& line : lines)
        if (unknownOrders.contains(line.order)) line.ownKnown = false;
    SqlStatement mark(db, sqliteDialect, "UPDATE shou SET typedfor=? WHERE tid=?");
    mark.bind(1, typedTotalMark(total, lines, unknownMoney));
    mark.bind(2, tid);
    mark.step();
}
