#include "OrderRewrite.h"
#include "ParcelMoney.h"
#include "ArchiveCopy.h"
#include "SqlStatement.h"
#include "StoredParcel.h"
#include <algorithm>
#include <cmath>

// A parcel of unknown rows that an order being written again leaves.
struct OrderRewrite::Left {
    QString tid;
    ParcelAmounts unknown{};                  // what its unknown rows bring together
    bool orderUnknown = false;                // the order's own money was among them
    QString order;
    ParcelAmounts givenBack{};                // by its lines refunded since it was merged
    std::array<bool, parcelAmountCount> takes{true, true, true, true, true};   // the amounts that hold its money
    std::array<bool, parcelAmountCount> inTyped{true, true, true, true, true};  // of them, those a typed figure holds
    bool gone = false;                        // the order left it with 分单, its money still in it
    std::vector<qint64> ids;                  // the order's rows written again
    std::vector<qint64> staying;              // the order's rows that stay in it, their money now known
};

namespace {
bool unknown(const ParcelLine& line) { return !line.ownKnown; }
}

OrderRewrite::OrderRewrite(TADOConnection& connection) : connection_(connection) {}
OrderRewrite::~OrderRewrite() = default;

SqlStatement& OrderRewrite::statement(const QByteArray& sql)
{
    std::unique_ptr<SqlStatement>& s = statements_[sql];
    if (!s) s = std::make_unique<SqlStatement>(connection_, sqliteDialect, sql);
    return *s;
}

// The parcel as it stood before the order's first row in it was written again.
OrderRewrite::Left& OrderRewrite::leftOf(const QString& tid)
{
    const auto found = std::find_if(left_.begin(), left_.end(), [&](const auto& l) { return l->tid == tid; });
    if (found != left_.end()) return **found;
    auto left = std::make_unique<Left>();
    left->tid = tid;
    std::vector<ParcelLine> lines;
    for (StoredLine& l : storedParcel(connection_, tid)) lines.push_back(std::move(l.line));
    left->unknown = unknownMoney(lines).value_or(ParcelAmounts{});
    return *left_.emplace_back(std::move(left));
}

void OrderRewrite::before(qint64 id, const ParcelAmounts& refunded)
{
    SqlStatement& row =
        statement("SELECT tid, ordercount, ownpaid IS NULL, \"订单号\", coalesce(\"退款\",'')='', typedfor FROM shou "
                  "WHERE id=?");
    row.bind(1, id);
    if (row.step()) {
        const QString tid = row.text(0);
        const bool parcel = row.integer(1) > 1, rowUnknown = row.integer(2) != 0;
        const QString order = row.text(3);
        const bool refundedSince = row.integer(4) != 0;
        // A lone order still showing the money of orders split off from its parcel: what
        // it brings now leaves the sum its marks keep of its money and theirs.
        const bool holdsGoneMoney = !parcel && keepsGoneMoneyIn(row.text(5), order);
        row.reset();
        const auto leaves = [&](const QString& from, bool unknownThere, const GoneOrders& gone = {}) {
            Left& left = leftOf(from);
            left.ids.push_back(id);
            left.orderUnknown = left.orderUnknown || unknownThere;
            left.order = order;
            if (!gone.orders.isEmpty()) {
                left.takes = gone.inUnknown;
                left.inTyped = gone.inTyped;
                left.gone = true;
            }
            if (refundedSince)
                for (int a = 0; a < parcelAmountCount; ++a) left.givenBack[size_t(a)] += refunded[size_t(a)];
        };
        // The parcels an order split off left with its money in them, wherever its rows are now.
        std::map<QString, GoneOrders> goneFrom;
        SqlStatement& marks = statement("SELECT tid, typedfor FROM shou WHERE orderno=1 AND instr(typedfor, ?)>0");
        marks.bind(1, markedOrder(order));
        while (marks.step())
            if (GoneOrders gone = goneOrders(marks.text(1)); gone.orders.contains(markedOrder(order)))
                goneFrom.emplace(marks.text(0), gone);
        if ((parcel || holdsGoneMoney) && !goneFrom.count(tid)) leaves(tid, rowUnknown || holdsGoneMoney);
        for (const auto& [from, gone] : goneFrom) leaves(from, true, gone);
    }
    SqlStatement& own = statement(showOwnMoneySql());
    own.bind(1, id);
    own.step();
}

bool OrderRewrite::stays(qint64 id)
{
    SqlStatement& row =
        statement("SELECT tid, \"订单号\" FROM shou WHERE id=? AND ordercount>1 AND ownpaid IS NULL");
    row.bind(1, id);
    if (!row.step()) return false;
    const QString tid = row.text(0), order = row.text(1);
    row.reset();
    Left& left = leftOf(tid);
    left.orderUnknown = true;
    left.order = order;
    left.staying.push_back(id);
    return true;
}

// The marks of the totals typed over the parcel's unknown orders keep what those
// orders bring: the order's money leaves that sum on every row that carries them.
void OrderRewrite::takeOutOfMarks(const Left& left, const ParcelAmounts& taken)
{
    QByteArray rows = "SELECT id, typedfor FROM shou WHERE typedfor<>'' AND (tid=?";
    for (size_t i = 0; i < left.ids.size(); ++i) rows += " OR id=?";
    rows += ')';
    SqlStatement& read = statement(rows);
    read.bind(1, left.tid);
    for (size_t i = 0; i < left.ids.size(); ++i) read.bind(int(i) + 2, left.ids[i]);
    std::vector<std::pair<qint64, QString>> changed;
    while (read.step()) {
        const QString marks = read.text(1), without = marksWithout(marks, left.order, taken);
        if (without != marks) changed.emplace_back(read.integer(0), without);
    }
    for (const auto& [id, marks] : changed) {
        SqlStatement& write = statement("UPDATE shou SET typedfor=? WHERE id=?");
        write.bind(1, marks);
        write.bind(2, id);
        write.step();
    }
}

// The unknown orders a split-off order left have come down to one order of its own
// before it came again: that order still holds the split-off order's money in what it
// brings, and shows it unless the seller typed a figure for it since.
void OrderRewrite::takeOutOfLoneOrder(const std::vector<StoredLine>& rest, const Left& left, const ParcelAmounts& taken)
{
    const auto head = std::find_if(rest.begin(), rest.end(), [](const StoredLine& l) { return l.head; });
    if (head == rest.end() || !head->line.alone || !keepsGoneMoneyIn(head->line.typedFor, head->line.order)) return;
    std::vector<std::pair<const char*, QByteArray>> assignments;
    for (int a = 0; a < parcelAmountCount; ++a) {
        assignments.emplace_back(parcelAmountColumns[a], "max(\"" + QByteArray(parcelAmountColumns[a]) + "\"-?" + QByteArray::number(2 * a + 1) + ",0)");
        assignments.emplace_back(ownMoneyColumns[a], "max(" + QByteArray(ownMoneyColumns[a]) + "-?" + QByteArray::number(2 * a + 2) + ",0)");
    }
    QByteArray sql = "UPDATE shou SET ";
    for (const auto& [column, value] : assignments) sql += '"' + QByteArray(column) + "\"=" + value + ',';
    // The money the copy of an archived or shipped order shows changes with it.
    sql += archiveAgainWhenChanged(assignments);
    SqlStatement& s = statement(sql + " WHERE id=?");
    for (int a = 0; a < parcelAmountCount; ++a) {
        const double by = left.takes[size_t(a)] ? taken[size_t(a)] : 0.0;
        const bool showsOwn = std::abs(head->line.amounts[a] - head->line.own[a]) < 0.005;
        s.bind(2 * a + 1, showsOwn || left.inTyped[size_t(a)] ? by : 0.0);
        s.bind(2 * a + 2, by);
    }
    s.bind(2 * parcelAmountCount + 1, head->id);
    s.step();
}

// The head of the rows that stay shows their money: `shown` holds what their unknown
// rows bring; a total the seller typed over them holds while they are as marked, less
// the money of an order gone from them that has now come.
void OrderRewrite::headTotal(const std::vector<StoredLine>& rest, const StoredLine& carrier, double (&shown)[parcelAmountCount])
{
    // The unknown rows' money rests on the head, or where the head's own is known (a
    // row of an order written again that stays in the parcel) on the first unknown row.
    const auto firstUnknown = std::find_if(rest.begin(), rest.end(), [](const StoredLine& l) { return unknown(l.line); });
    const StoredLine* bearer = unknown(carrier.line) ? &carrier : &*firstUnknown;
    double unknownSum[parcelAmountCount];
    std::copy_n(shown, parcelAmountCount, unknownSum);
    std::vector<ParcelLine> lines;
    for (const StoredLine& l : rest) {
        ParcelLine line = l.line;
        SqlStatement& marks = statement("SELECT coalesce(typedfor,'') FROM shou WHERE id=?");
        marks.bind(1, l.id);
        if (marks.step()) line.typedFor = marks.text(0);
        marks.reset();
        if (&l == bearer) std::copy_n(unknownSum, parcelAmountCount, line.own);
        else if (unknown(line)) std::fill_n(line.own, parcelAmountCount, 0.0);
        else
            for (int a = 0; a < parcelAmountCount; ++a) shown[a] += line.own[a];
        lines.push_back(std::move(line));
    }
    applyTypedTotals(lines, std::vector<bool>(lines.size(), true), shown);
}

void OrderRewrite::after()
{
    QByteArray set = "UPDATE shou SET ";
    for (const char* amount : parcelAmountColumns) set += '"' + QByteArray(amount) + "\"=?,";
    set += archiveAgainWhenChanged(std::vector<const char*>(std::begin(parcelAmountColumns), std::end(parcelAmountColumns)));
    set += " WHERE id=?";
    QByteArray brought = "SELECT ";
    for (const char* amount : parcelAmountColumns) brought += "\"" + QByteArray(amount) + "\",";
    brought.chop(1);
    brought += " FROM shou WHERE id=?";
    QByteArray ownBrought = "SELECT ";
    for (const char* own : ownMoneyColumns) ownBrought += "coalesce(" + QByteArray(own) + ",0),";
    ownBrought.chop(1);
    ownBrought += " FROM shou WHERE id=?";

    for (const std::unique_ptr<Left>& left : left_) {
        // What the unknown rows that stay bring: their money less the order's, when the
        // order was one of them. The order brought them what it brings now and what its
        // lines refunded since gave back.
        // The rows that stay, read before the marks forget the order.
        std::vector<StoredLine> rest;
        for (StoredLine& l : storedParcel(connection_, left->tid))
            if (std::find(left->ids.begin(), left->ids.end(), l.id) == left->ids.end()) rest.push_back(std::move(l));
        ParcelAmounts taken{};
        if (left->orderUnknown) {
            taken = left->givenBack;
            // The rows written again bring what they show; those that stay, their own.
            const auto add = [&](const std::vector<qint64>& ids, const QByteArray& sql) {
                for (qint64 id : ids) {
                    SqlStatement& s = statement(sql);
                    s.bind(1, id);
                    if (!s.step()) continue;
                    for (int a = 0; a < parcelAmountCount; ++a) taken[size_t(a)] += s.real(a);
                    s.reset();
                }
            };
            add(left->ids, brought);
            add(left->staying, ownBrought);
            takeOutOfMarks(*left, taken);
        }
        double staying[parcelAmountCount];
        for (int a = 0; a < parcelAmountCount; ++a)
            staying[a] = std::max(left->unknown[size_t(a)] - (left->takes[size_t(a)] ? taken[size_t(a)] : 0.0), 0.0);

        const auto firstUnknown = std::find_if(rest.begin(), rest.end(), [](const StoredLine& l) { return unknown(l.line); });
        if (firstUnknown == rest.end()) {
            if (left->gone) takeOutOfLoneOrder(rest, *left, taken);
            // Rows of the order that stay are all that is left: the head shows their money.
            else if (!left->staying.empty()) showParcelTotals(connection_, left->tid);
            continue;
        }
        // The head shows its rows' total; without a head, the first unknown row shows
        // what the unknown rows bring.
        const auto head = std::find_if(rest.begin(), rest.end(), [](const StoredLine& l) { return l.line.earlierHead; });
        const StoredLine& carrier = head != rest.end() ? *head : *firstUnknown;
        for (const StoredLine& l : rest) {
            double shown[parcelAmountCount] = {};
            if (&l == &carrier) {
                std::copy_n(staying, parcelAmountCount, shown);
                if (l.line.earlierHead) headTotal(rest, carrier, shown);
            } else if (!unknown(l.line) || std::equal(l.line.amounts, l.line.amounts + parcelAmountCount, shown)) {
                continue;
            }
            SqlStatement& s = statement(set);
            for (int a = 0; a < parcelAmountCount; ++a) s.bind(a + 1, shown[a]);
            s.bind(parcelAmountCount + 1, l.id);
            s.step();
        }
    }
    left_.clear();
}
