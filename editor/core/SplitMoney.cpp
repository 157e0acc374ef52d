#include "SplitMoney.h"
#include "StoredParcel.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

SplitMoney splitMoney(TADOConnection& db, const QString& tid, const QSet<qint64>& leavingRows, const QVariant& paid,
                      const QVariant& postage, bool stayingCollects)
{
    const std::vector<StoredLine> stored = storedParcel(db, tid);
    std::vector<ParcelLine> lines;
    double shown[parcelAmountCount] = {};
    QString headMarks;
    for (const StoredLine& l : stored) {
        lines.push_back(l.line);
        if (l.head) {
            std::copy_n(l.line.amounts, parcelAmountCount, shown);
            headMarks = l.line.typedFor;
        }
    }
    const std::vector<bool> counts = countingLines(lines);

    SplitMoney money;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!leavingRows.contains(stored[i].id)) continue;
        if (!lines[i].ownKnown) {
            if (!money.gone.orders.contains(markedOrder(lines[i].order))) money.gone.orders << markedOrder(lines[i].order);
        } else if (counts[i]) {
            for (int a = 0; a < parcelAmountCount; ++a) money.leaving.amounts[a] += lines[i].own[a];
        }
    }
    money.leaving.collects = money.leaving.amounts[SplitPart::collectAt] > 0;

    double* const staying = money.staying.amounts;
    for (int a = 0; a < parcelAmountCount; ++a) staying[a] = std::max(shown[a] - money.leaving.amounts[a], 0.0);
    money.gone.inTyped.fill(true);
    // A figure the editor shows as the order showed it, to the cent, was not typed.
    for (const auto& [typed, a] : {std::pair{paid, SplitPart::paidAt}, std::pair{postage, SplitPart::postageAt}})
        if (typed.isValid() && std::abs(typed.toDouble() - shown[a]) >= 0.005) {
            staying[a] = typed.toDouble();
            money.gone.inTyped[size_t(a)] = false;
        }
    money.staying.collects = stayingCollects;
    staying[SplitPart::collectAt] = stayingCollects ? staying[SplitPart::paidAt] : 0.0;
    money.gone.inTyped[SplitPart::collectAt] = money.gone.inTyped[SplitPart::paidAt];
    // What the unknown orders bring is set below to the seller's figure where he typed one.
    money.gone.inUnknown = money.gone.inTyped;
    // Orders that left the parcel before and have not come since stay gone from the rest.
    for (const QString& order : goneOrders(headMarks, shown).orders)
        if (!money.gone.orders.contains(order)) money.gone.orders << order;
    // Of an amount the seller typed, his figure is what the staying orders bring: their
    // unknown orders bring it less the known ones, and the gone orders none of it.
    money.unknown = unknownMoney(lines);
    if (money.unknown)
        for (int a = 0; a < parcelAmountCount; ++a) {
            if (money.gone.inTyped[size_t(a)]) continue;
            double known = 0;
            for (size_t i = 0; i < stored.size(); ++i)
                if (!leavingRows.contains(stored[i].id) && lines[i].ownKnown && counts[i]) known += lines[i].own[a];
            (*money.unknown)[size_t(a)] = std::max(staying[a] - known, 0.0);
        }
    return money;
}
