/*
 * Reads one parcel's rows from shou and writes the sums they give back to its head row. The write
 * starts from the same read, so the totals come from lines whose own money is already settled. The
 * amounts then go to the head by id, the marks to the rows by tid.
 */
#include "StoredParcel.h"
#include "ArchiveCopy.h"
#include "JetSql.h"
#include "SqlStatement.h"
#include "TADODataSet.h"
#include "TField.h"

std::vector<StoredLine> storedParcel(TADOConnection& db, const QString& tid)
{
    TADOQuery rows;
    rows.SetConnection(&db);
    // A row written again as an order of its own keeps its parcel's tid until the merge
    // pass names it: while rows of that parcel are still merged, it is none of them.
    const QString named = QStringLiteral("tid=") + jet::quoteLiteral(tid);
    // With stored ordercounts 2, 2 and 1 under one tid, only the first two rows are read; with 1
    // and 1, both are, since no merged row exists.
    rows.SQL()->Add(QStringLiteral("select id,") + QString::fromUtf8(parcelLineColumns) + QStringLiteral(" from shou where ") +
                    named + QStringLiteral(" and (ordercount>1 or not exists (select 1 from shou where ") + named +
                    QStringLiteral(" and ordercount>1)) order by orderno,id"));
    rows.Open();
    std::vector<StoredLine> stored;
    std::vector<ParcelLine> lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        lines.push_back(readParcelLine(rows));
        stored.push_back({rows.FieldByName(QStringLiteral("id"))->AsInteger(),
                          rows.FieldByName(QStringLiteral("orderno"))->AsInteger() == 1, {}});
    }
    // Settling takes the whole parcel at once, so it waits until every row is read; lines and
    // stored run in step, which lets the index pair them again.
    settleOwnMoney(lines);
    for (size_t i = 0; i < lines.size(); ++i) stored[i].line = std::move(lines[i]);
    return stored;
}

void showParcelTotals(TADOConnection& db, const QString& tid)
{
    const std::vector<StoredLine> stored = storedParcel(db, tid);
    const auto head = std::find_if(stored.begin(), stored.end(), [](const StoredLine& l) { return l.head; });
    // Without a head there is no row to show the amounts, and the marks stay as they were too.
    if (head == stored.end()) return;
    std::vector<ParcelLine> lines;
    for (const StoredLine& l : stored) lines.push_back(l.line);
    double sums[parcelAmountCount];
    const QString marks = parcelTotals(lines, sums);

    const std::vector<const char*> amounts(std::begin(parcelAmountColumns), std::end(parcelAmountColumns));
    QByteArray sql = "UPDATE shou SET ";
    for (const char* amount : amounts) sql += '"' + QByteArray(amount) + "\"=?,";
    sql += archiveAgainWhenChanged(amounts) + " WHERE id=?";
    SqlStatement shown(db, sqliteDialect, sql);
    for (int a = 0; a < parcelAmountCount; ++a) shown.bind(a + 1, sums[a]);
    // The id's placeholder follows those of the amounts, so the SET list must keep one per amount,
    // in the order of sums.
    shown.bind(parcelAmountCount + 1, head->id);
    shown.step();
    SqlStatement kept(db, sqliteDialect, "UPDATE shou SET typedfor=? WHERE tid=? COLLATE BINARY");
    kept.bind(1, marks.isEmpty() ? QVariant() : QVariant(marks));
    kept.bind(2, tid);
    kept.step();
}
