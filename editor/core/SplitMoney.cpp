#include "SplitMoney.h"
#include "JetSql.h"
#include "TADODataSet.h"
#include "TField.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

SplitMoney splitMoney(TADOConnection& db, const QString& tid, const QSet<qint64>& leavingRows, const QVariant& paid,
                      const QVariant& postage, bool stayingCollects)
{
    TADOQuery rows;
    rows.SetConnection(&db);
    rows.SQL()->Add(QStringLiteral("select id,") + QString::fromUtf8(parcelLineColumns) +
                    QStringLiteral(" from shou where tid=") + jet::quoteLiteral(tid));
    rows.Open();
    std::vector<ParcelLine> lines;
    std::vector<bool> leaves;
    double shown[parcelAmountCount] = {};
    for (rows.First(); !rows.Eof(); rows.Next()) {
        lines.push_back(readParcelLine(rows));
        leaves.push_back(leavingRows.contains(rows.FieldByName(QStringLiteral("id"))->AsInteger()));
        if (rows.FieldByName(QStringLiteral("orderno"))->AsInteger() == 1) std::copy_n(lines.back().amounts, parcelAmountCount, shown);
    }
    settleOwnMoney(lines);
    const std::vector<bool> counts = countingLines(lines);

    SplitMoney money;
    for (size_t i = 0; i < lines.size(); ++i)
        if (leaves[i] && counts[i] && lines[i].ownKnown)
            for (int a = 0; a < parcelAmountCount; ++a) money.leaving.amounts[a] += lines[i].own[a];
    money.leaving.collects = money.leaving.amounts[SplitPart::collectAt] > 0;

    double* const staying = money.staying.amounts;
    for (int a = 0; a < parcelAmountCount; ++a) staying[a] = std::max(shown[a] - money.leaving.amounts[a], 0.0);
    // A figure the editor shows as the order showed it, to the cent, was not typed.
    for (const auto& [typed, a] : {std::pair{paid, SplitPart::paidAt}, std::pair{postage, SplitPart::postageAt}})
        if (typed.isValid() && std::abs(typed.toDouble() - shown[a]) >= 0.005) staying[a] = typed.toDouble();
    money.staying.collects = stayingCollects;
    staying[SplitPart::collectAt] = stayingCollects ? staying[SplitPart::paidAt] : 0.0;
    return money;
}
