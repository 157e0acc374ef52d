#include "StoredParcel.h"
#include "JetSql.h"
#include "TADODataSet.h"
#include "TField.h"

std::vector<StoredLine> storedParcel(TADOConnection& db, const QString& tid)
{
    TADOQuery rows;
    rows.SetConnection(&db);
    rows.SQL()->Add(QStringLiteral("select id,") + QString::fromUtf8(parcelLineColumns) +
                    QStringLiteral(" from shou where tid=") + jet::quoteLiteral(tid) + QStringLiteral(" order by orderno,id"));
    rows.Open();
    std::vector<StoredLine> stored;
    std::vector<ParcelLine> lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        lines.push_back(readParcelLine(rows));
        stored.push_back({rows.FieldByName(QStringLiteral("id"))->AsInteger(),
                          rows.FieldByName(QStringLiteral("orderno"))->AsInteger() == 1, {}});
    }
    settleOwnMoney(lines);
    for (size_t i = 0; i < lines.size(); ++i) stored[i].line = std::move(lines[i]);
    return stored;
}
