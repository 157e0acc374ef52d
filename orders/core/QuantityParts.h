#pragma once
// A line of an order that the quantity split (拆分数量) shipped in several parcels: the
// row that keeps the platform line number and the copies the split made of it, which
// carry none. A download or a shop report that brings the line again writes it on the
// first row only; the copies are part of the same line and must not keep their quantity
// and money beside it, or the order is counted and shipped twice.
#include "ParcelNotes.h"
#include <QString>
#include <QtGlobal>
#include <vector>

class OrderRewrite;
class TADOConnection;

// On shou: whether the row is a copy the quantity split made; and the same over a row's
// oid and 付款方式 as read.
inline constexpr const char* isQuantityPart = "coalesce(oid,'')='' AND \"付款方式\"='-2'";
inline bool quantityPart(const QString& oid, const QString& payment) { return oid.isEmpty() && payment == QLatin1String("-2"); }

// The name of the parcel of `rows` that a copy of order `order` heads once the parcel
// lost rows: never the order number, which the listed row takes whenever the line is
// brought again; the parcel's name `tid` while no other row holds it, else the order
// number followed by "1" as the split names the copy, lengthened until no row holds it.
QString quantityPartParcel(TADOConnection& db, const QString& order, const QString& tid, const std::vector<qint64>& rows);

// Whether `column` is a part's own (its identity, parcel, units and money), which a line
// written again over the part, its listed row gone, leaves as the part has it.
bool ownedByQuantityPart(const char* column);

struct QuantityPart {
    qint64 id = 0;
    qint64 quantity = 0;   // as stored before the line is written again
    bool merged = false;   // a row of a parcel with other rows
    QString parcel = {};   // its tid, as stored before the line is written again
};

struct QuantityParts {
    QuantityPart listed;                 // the row the line is written on
    std::vector<QuantityPart> copies;    // the split's copies of it, in the order they were made
    bool listedGone = false;             // `listed` is itself a copy: the listed row was purged
};

// The parts of the line stored as row `listed`: the rows of its order number without a
// platform line number that the quantity split made from it (the same goods). Where
// `listed` is such a copy, its listed row gone, the other copies of the same goods.
QuantityParts readQuantityParts(TADOConnection& db, qint64 listed);

// The part of `amount` that `units` of `ofUnits` units take, in cents. Every share of a
// line's money over its parts is taken by this one rule, so that the quantity split and
// a download sharing the line again give each part the same figure.
double shareByUnits(double amount, qint64 units, qint64 ofUnits);
// What the part that keeps the rest of a line's money holds: `amount` less the shares
// taken off it, in cents, so that the parts add up to the line to the cent.
double restAfterShares(double amount, double shares);

// Once the line is written on the listed row: its quantity and money are shared over
// the parts as the split shared them (by quantity); the freight and the other charges
// stay with the listed row, as the split leaves them. A refund of the line marks every
// part, and so do the order's notes the road brought (`brought`), also where the listed
// row stays in a printed parcel: a merged part's parcel joins them into what its head
// shows (joinIntoParcel). A copy merged
// into a parcel keeps its share as its own order's money beside what the parcel shows
// (ParcelMoney.h) and stays in that parcel, whose head shows the new sum at once,
// merging on or off; in a parcel merged before the own columns its share leaves what
// the parcel's unknown rows bring with the rest of its order's money (OrderRewrite).
// Where the listed row is gone, each part keeps its units and money and takes the
// refund, the goods and the notes only.
void shareOverQuantityParts(TADOConnection& db, OrderRewrite& rewrite, const QuantityParts& parts,
                            const BroughtNotes& brought);
// The same for a line written again without its money (the item report): only its
// quantity is shared, each part keeping the money it shows.
void shareUnitsOverQuantityParts(TADOConnection& db, const QuantityParts& parts);
