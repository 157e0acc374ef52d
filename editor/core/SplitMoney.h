#pragma once
// The money of the two parts 分单 makes of a stored order or parcel (ParcelMoney.h).
#include "ParcelMoney.h"
#include <QSet>
#include <QString>
#include <QVariant>

class TADOConnection;

// What a part shows on its first row; its other rows show none.
struct SplitPart {
    static constexpr int paidAt = 0, postageAt = 1, collectAt = 4;   // places in parcelAmountColumns
    double amounts[parcelAmountCount] = {};
    bool collects = false;   // paid on delivery, 代收金额 its amount to collect
};

struct SplitMoney {
    SplitPart staying, leaving;
    // What the order's unknown orders brought together before the split, and those of
    // them that leave with their money still in it: it leaves the staying part when a
    // download brings them again.
    std::optional<ParcelAmounts> unknown;
    GoneOrders gone;
};

// `leavingRows`: the ids of the rows of `tid` that leave for an order of their own. They
// take their orders' own money where it is known, collected on delivery where their
// orders are; where it is not known (a parcel merged before the own columns) they take
// none, and a download that brings the order again brings it and takes it out of the
// rows that stay (GoneOrders). The rows that stay show
// the rest of what the order shows, except an amount the seller typed over it, which is
// theirs: `paid` and `postage` are the editor's figures, null where no number. They
// collect their paid amount on delivery when `stayingCollects`.
SplitMoney splitMoney(TADOConnection& db, const QString& tid, const QSet<qint64>& leavingRows, const QVariant& paid,
                      const QVariant& postage, bool stayingCollects);
