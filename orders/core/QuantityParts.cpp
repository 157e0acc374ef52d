#include "QuantityParts.h"
#include "ArchiveCopy.h"
#include "OrderRewrite.h"
#include "ParcelMoney.h"
#include "ParcelNotes.h"
#include "PrintedOrder.h"
#include "SqlStatement.h"
#include "StoredParcel.h"
#include <algorithm>
#include <cmath>

bool ownedByQuantityPart(const char* column)
{
    static const char* const own[] = {"oid", "tid", "数量", "总数量", "内件信息"};
    const auto is = [column](const char* name) { return qstrcmp(column, name) == 0; };
    return std::any_of(std::begin(own), std::end(own), is) || std::any_of(std::begin(parcelAmountColumns), std::end(parcelAmountColumns), is);
}

QString quantityPartParcel(TADOConnection& db, const QString& order, const QString& tid, const std::vector<qint64>& rows)
{
    QByteArray others = "SELECT 1 FROM shou WHERE tid=? COLLATE BINARY AND id NOT IN (0";
    for (const qint64 id : rows) others += ',' + QByteArray::number(id);
    SqlStatement held(db, sqliteDialect, others + ')');
    const auto free = [&held](const QString& name) {
        held.reset();
        held.bind(1, name);
        return !held.step();
    };
    if (tid != order && free(tid)) return tid;
    QString name = order + QLatin1Char('1');
    while (!free(name)) name += QLatin1Char('1');
    return name;
}

QuantityParts readQuantityParts(TADOConnection& db, qint64 listed)
{
    QuantityParts parts;
    parts.listed.id = listed;
    // The split's copy carries the listed row's goods and the second parcel's serial.
    SqlStatement rows(db, sqliteDialect,
                      "SELECT c.id, c.\"数量\", c.ordercount, c.tid FROM shou l JOIN shou c ON c.\"订单号\"=l.\"订单号\" COLLATE BINARY "
                      "AND c.id<>l.id AND coalesce(c.oid,'')='' AND c.\"付款方式\"='-2' "
                      "AND coalesce(c.num_iid,'')=coalesce(l.num_iid,'') AND coalesce(c.\"规格\",'')=coalesce(l.\"规格\",'') "
                      "WHERE l.id=? ORDER BY c.id");
    rows.bind(1, listed);
    while (rows.step()) parts.copies.push_back({rows.integer(0), rows.integer(1), rows.integer(2) > 1, rows.text(3)});
    if (parts.copies.empty()) return parts;
    SqlStatement quantity(db, sqliteDialect, QByteArray("SELECT \"数量\", tid, ") + isQuantityPart + " FROM shou WHERE id=?");
    quantity.bind(1, listed);
    if (quantity.step()) {
        parts.listed.quantity = quantity.integer(0);
        parts.listed.parcel = quantity.text(1);
        parts.listedGone = quantity.integer(2) != 0;
    }
    return parts;
}

namespace {
double cents(double value) { return std::round(value * 100) / 100; }
}

double shareByUnits(double amount, qint64 units, qint64 ofUnits)
{
    return ofUnits > 0 ? cents(amount * double(units) / double(ofUnits)) : 0.0;
}

double restAfterShares(double amount, double shares) { return cents(amount - shares); }

namespace {

// What every part takes from the row its line was written on (?6): a refund of the line
// marks every part, and the parts stay the same goods as their line, whichever road
// wrote it last.
std::vector<std::pair<const char*, QByteArray>> lineWide()
{
    return {{"退款", "(SELECT \"退款\" FROM shou WHERE id=?6)"},
            {"num_iid", "(SELECT num_iid FROM shou WHERE id=?6)"},
            {"规格", "(SELECT \"规格\" FROM shou WHERE id=?6)"}};
}

bool joinedInParcel(const char* note)
{
    return std::any_of(std::begin(joinedNotes), std::end(joinedNotes), [note](const char* j) { return qstrcmp(j, note) == 0; });
}

// The order's notes the road brought, bound from ?9 on in their order, which reach every
// part; a merged part's (?7) texts its parcel's head joins (joinIntoParcel).
constexpr int firstNote = 9;
std::vector<std::pair<const char*, QByteArray>> notesOf(const BroughtNotes& brought)
{
    std::vector<std::pair<const char*, QByteArray>> notes;
    for (const auto& [note, text] : brought) {
        const QByteArray place = '?' + QByteArray::number(firstNote + int(notes.size()));
        notes.emplace_back(note, joinedInParcel(note) ? "CASE WHEN ?7 THEN \"" + QByteArray(note) + "\" ELSE " + place + " END" : place);
    }
    return notes;
}

void bindNotes(SqlStatement& statement, const BroughtNotes& brought)
{
    for (size_t i = 0; i < brought.size(); ++i) statement.bind(firstNote + int(i), brought[i].second);
}

QByteArray updateOf(const std::vector<std::pair<const char*, QByteArray>>& assignments)
{
    QByteArray sql = "UPDATE shou SET ";
    for (const auto& [column, value] : assignments) sql += '"' + QByteArray(column) + "\"=" + value + ',';
    // A part archived or shipped has its copy renewed with what changed.
    return sql + archiveAgainWhenChanged(assignments) + " WHERE id=?4";
}

// The listed row gone: the line was written on one of its copies, which like the others
// keeps its own units and money.
void carry(TADOConnection& db, const QuantityParts& parts, const BroughtNotes& brought)
{
    std::vector<std::pair<const char*, QByteArray>> assignments = lineWide();
    const std::vector<std::pair<const char*, QByteArray>> notes = notesOf(brought);
    assignments.insert(assignments.end(), notes.begin(), notes.end());
    // ?7 stands only in a note its parcel joins.
    const bool mergedAsked = std::any_of(notes.begin(), notes.end(), [](const auto& note) { return joinedInParcel(note.first); });
    SqlStatement carry(db, sqliteDialect, updateOf(assignments));
    for (const QuantityPart& copy : parts.copies) {
        carry.bind(4, copy.id);
        carry.bind(6, parts.listed.id);
        if (mergedAsked) carry.bind(7, copy.merged);
        bindNotes(carry, brought);
        carry.step();
    }
}

// `rewrite` null: the money each part shows stays.
void share(TADOConnection& db, OrderRewrite* rewrite, const QuantityParts& parts, const BroughtNotes& brought)
{
    if (parts.copies.empty()) return;
    if (parts.listedGone) return carry(db, parts, brought);
    SqlStatement written(db, sqliteDialect, "SELECT \"数量\", \"付款总额\", \"代收金额\", tid, \"订单号\" FROM shou WHERE id=?");
    written.bind(1, parts.listed.id);
    if (!written.step()) return;
    const qint64 quantity = written.integer(0);
    const double paid = written.real(1), collected = written.real(2);
    const QString listedParcel = written.text(3);
    // A part whose label is printed keeps the item text the label shows.
    const PrintedOrder printed(db, written.text(4));
    written.reset();
    qint64 before = parts.listed.quantity;
    for (const QuantityPart& copy : parts.copies) before += copy.quantity;
    if (quantity <= 0 || before <= 0) return;

    // ?5: the line's money is shared; ?7: the part is a row of a parcel, whose head shows
    // the parcel's amounts. There the share is the part's own money, also in a parcel
    // merged before the own columns (the rewrite takes it out of what the parcel's
    // unknown rows bring): the freight and the other charges are the listed row's.
    std::vector<std::pair<const char*, QByteArray>> assignments{
        {"数量", "?1"},
        {"总数量", "?1"},
        {"付款总额", "CASE WHEN ?5 AND NOT ?7 THEN ?2 ELSE \"付款总额\" END"},
        {"代收金额", "CASE WHEN ?5 AND NOT ?7 THEN ?3 ELSE \"代收金额\" END"},
        {"ownpaid", "CASE WHEN ?5 AND ?7 THEN ?2 ELSE ownpaid END"},
        {"owncod", "CASE WHEN ?5 AND ?7 THEN ?3 ELSE owncod END"},
        {"ownpost", "CASE WHEN ?5 AND ?7 THEN coalesce(ownpost,0) ELSE ownpost END"},
        {"ownins", "CASE WHEN ?5 AND ?7 THEN coalesce(ownins,0) ELSE ownins END"},
        {"ownother", "CASE WHEN ?5 AND ?7 THEN coalesce(ownother,0) ELSE ownother END"},
        {"内件信息", "CASE WHEN \"数量\"=?1 OR ?8 THEN \"内件信息\" ELSE '-' END"}};
    for (auto& assignment : lineWide()) assignments.push_back(std::move(assignment));
    for (auto& assignment : notesOf(brought)) assignments.push_back(std::move(assignment));
    SqlStatement share(db, sqliteDialect, updateOf(assignments));
    const auto write = [&](const QuantityPart& part, qint64 units, double paidShare, double collectedShare) {
        share.bind(1, units);
        share.bind(2, paidShare);
        share.bind(3, collectedShare);
        share.bind(4, part.id);
        share.bind(5, rewrite != nullptr);
        share.bind(6, parts.listed.id);
        share.bind(7, part.merged);
        share.bind(8, !printed.writes(part.id, "内件信息"));
        bindNotes(share, brought);
        share.step();
    };
    // Each copy keeps its part of the units, and its part of the money by its units;
    // the listed row holds the rest, so that nothing is lost to rounding.
    qint64 unitsLeft = quantity;
    double paidShares = 0, collectedShares = 0;
    std::vector<bool> weighed;   // by the rewrite, the copy's parcel merged before the own columns
    for (const QuantityPart& copy : parts.copies) {
        const qint64 units = quantity * copy.quantity / before;
        const double paidShare = shareByUnits(paid, units, quantity);
        const double collectedShare = shareByUnits(collected, units, quantity);
        // A copy standing alone is written again as an order of its own; a merged one
        // stays in the parcel the seller put it in, weighed again below.
        if (rewrite && !copy.merged) rewrite->before(copy.id);
        weighed.push_back(rewrite && copy.merged && rewrite->stays(copy.id));
        write(copy, units, paidShare, collectedShare);
        unitsLeft -= units;
        paidShares += paidShare;
        collectedShares += collectedShare;
    }
    write(parts.listed, unitsLeft, restAfterShares(paid, paidShares), restAfterShares(collected, collectedShares));
    // A parcel the listed row leaves or joins is weighed again by the rewrite and the
    // merge pass; one it has no part in shows the copy's new share here.
    if (rewrite)
        for (size_t i = 0; i < parts.copies.size(); ++i)
            if (const QuantityPart& copy = parts.copies[i];
                copy.merged && !weighed[i] && copy.parcel != parts.listed.parcel && copy.parcel != listedParcel)
                showParcelTotals(db, copy.parcel);
}

}

void shareOverQuantityParts(TADOConnection& db, OrderRewrite& rewrite, const QuantityParts& parts,
                            const BroughtNotes& brought)
{
    share(db, &rewrite, parts, brought);
    // A merged part stays in its parcel, whichever road brought the line.
    for (const QuantityPart& copy : parts.copies)
        if (copy.merged) joinIntoParcel(db, copy.id, brought);
}

void shareUnitsOverQuantityParts(TADOConnection& db, const QuantityParts& parts)
{
    share(db, nullptr, parts, {});
}
