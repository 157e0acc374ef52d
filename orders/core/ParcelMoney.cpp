#include "ParcelMoney.h"
#include "TDataSet.h"
#include "TField.h"
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
TField* field(TDataSet& rows, const char* column) { return rows.FieldByName(QString::fromUtf8(column)); }

// Exact: a mark is compared with a text made again from the same stored numbers.
QString number(double value) { return QString::number(value == 0 ? 0.0 : value, 'g', 17); }

// An order's money in a mark where its rows did not know it (merged before the own
// columns): the figure settled for them is only a share of what the head showed.
const QString unknownEntry = QStringLiteral("?");

}

QString markedOrder(const QString& order)
{
    QString marked;
    marked.reserve(order.size());
    for (const QChar c : order) {
        if (c == u'%' || c == u'\t' || c == u'\n' || c == u'\r' || c == markSeparator)
            marked += QLatin1Char('%') + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            marked += c;
    }
    return marked;
}

namespace {

QString amountsText(const double* amounts)
{
    QStringList parts;
    for (int a = 0; a < parcelAmountCount; ++a) parts << number(amounts[a]);
    return parts.join(QLatin1Char(','));
}

std::optional<ParcelAmounts> readAmounts(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != parcelAmountCount) return std::nullopt;
    ParcelAmounts amounts;
    for (int a = 0; a < parcelAmountCount; ++a) amounts[size_t(a)] = parts[a].toDouble();
    return amounts;
}

// A total that gave way to its orders' money while orders gone from it still had their
// money in what its unknown orders bring: it is kept for them alone, never again shown.
const QChar lapsedSign = u'~';
const QChar writtenSign = u'=';

// A mark as stored: the typed total (after lapsedSign when it gave way), after a ';'
// what its unknown orders brought together (a mark of an earlier build keeps none),
// after a tab a sign per amount (t: the gone orders' money is in the typed total and
// in that sum, u: in that sum alone, -: in neither), the orders gone (GoneOrders) and,
// after writtenSign, its unknown orders written again since, then a line per line of
// its orders.
struct Mark {
    QString typedText, basis;
    ParcelAmounts typed{};
    std::optional<ParcelAmounts> unknown;
    QSet<QString> orders, unknownThen;   // as the entries name them
    GoneOrders gone;                     // as the mark names them
    QStringList writtenAgain;            // of unknownThen, while orders are gone
    bool lapsed = false;

    // Whether the gone orders' money is still in what `order` brings.
    bool goneMoneyIn(const QString& order) const
    {
        return unknown && !gone.orders.isEmpty() && unknownThen.contains(markedOrder(order)) &&
               !writtenAgain.contains(markedOrder(order));
    }

    // The mark whatever its unknown orders have since taken out of their sum.
    QString identity() const { return (lapsed ? QString(lapsedSign) : QString()) + typedText + QLatin1Char('\n') + basis; }
    QString text() const
    {
        QString first = (lapsed ? QString(lapsedSign) : QString()) + typedText;
        if (unknown) first += QLatin1Char(';') + amountsText(unknown->data());
        if (unknown && !gone.orders.isEmpty()) {
            first += QLatin1Char('\t');
            for (int a = 0; a < parcelAmountCount; ++a)
                first += gone.inTyped[size_t(a)] ? u't' : gone.inUnknown[size_t(a)] ? u'u' : u'-';
            for (const QString& order : gone.orders) first += QLatin1Char('\t') + order;
            for (const QString& order : writtenAgain) first += QLatin1Char('\t') + writtenSign + order;
        }
        return first + QLatin1Char('\n') + basis;
    }
};

std::optional<Mark> readMark(const QString& text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0) return std::nullopt;
    Mark mark;
    const QStringList head = text.left(end).split(QLatin1Char('\t'));
    const QString& first = head[0];
    if (head.size() >= 3 && head[1].size() == parcelAmountCount) {
        for (int a = 0; a < parcelAmountCount; ++a) {
            mark.gone.inTyped[size_t(a)] = head[1][a] == u't';
            mark.gone.inUnknown[size_t(a)] = head[1][a] == u't' || head[1][a] == u'u';
        }
        for (const QString& order : head.mid(2))
            (order.startsWith(writtenSign) ? mark.writtenAgain : mark.gone.orders) << order.mid(order.startsWith(writtenSign) ? 1 : 0);
    }
    mark.lapsed = first.startsWith(lapsedSign);
    mark.typedText = first.section(QLatin1Char(';'), 0, 0).mid(mark.lapsed ? 1 : 0);
    const std::optional<ParcelAmounts> typed = readAmounts(mark.typedText);
    if (!typed) return std::nullopt;
    mark.typed = *typed;
    if (first.contains(QLatin1Char(';'))) mark.unknown = readAmounts(first.section(QLatin1Char(';'), 1));
    mark.basis = text.mid(end + 1);
    for (const QString& entry : mark.basis.split(QLatin1Char('\n'))) {
        const QString order = entry.section(QLatin1Char('\t'), 0, 0);
        mark.orders.insert(order);
        if (entry.section(QLatin1Char('\t'), 3) == unknownEntry) mark.unknownThen.insert(order);
    }
    return mark;
}

// The marks a row carries, each once whatever its unknown orders took out since.
std::vector<Mark> readMarks(const QString& typedFor)
{
    std::vector<Mark> marks;
    for (const QString& text : typedFor.split(markSeparator, Qt::SkipEmptyParts))
        if (std::optional<Mark> mark = readMark(text))
            if (std::none_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.identity() == mark->identity(); }))
                marks.push_back(std::move(*mark));
    return marks;
}

// What the marks on a parcel's head keep of its unknown orders' money, when they speak
// for every unknown line of the parcel. A mark of an earlier build keeps none: the
// typed figure on the head is then all that is left of their money.
std::optional<ParcelAmounts> keptUnknownMoney(const ParcelLine& head, const std::vector<ParcelLine>& lines)
{
    ParcelAmounts kept{};
    QSet<QString> spokenFor;
    for (const Mark& mark : readMarks(head.typedFor)) {
        if (!mark.unknown) continue;
        for (int a = 0; a < parcelAmountCount; ++a) kept[size_t(a)] += (*mark.unknown)[size_t(a)];
        spokenFor.unite(mark.unknownThen);
    }
    if (spokenFor.isEmpty()) return std::nullopt;
    for (const ParcelLine& line : lines)
        if (line.tid == head.tid && !line.ownKnown && !spokenFor.contains(markedOrder(line.order))) return std::nullopt;
    return kept;
}
}

ParcelLine readParcelLine(TDataSet& rows)
{
    ParcelLine line;
    line.tid = field(rows, "tid")->AsString();
    line.order = field(rows, "订单号")->AsString();
    line.refunded = !field(rows, "退款")->AsString().isEmpty();
    const int orderCount = field(rows, "ordercount")->AsInteger();
    const int orderNo = field(rows, "orderno")->AsInteger();
    line.alone = orderCount <= 1;
    line.earlierHead = !line.alone && orderNo == 1;
    const bool ownStored = !field(rows, ownMoneyColumns[0])->IsNull();
    line.quantity = field(rows, "数量")->AsInteger();
    line.typedFor = field(rows, "typedfor")->AsString();
    // An order standing alone whose marks keep the money of orders split off from its
    // parcel, not come again since, shows theirs with its own: its own is not known.
    line.ownKnown = ownStored || (line.alone && !keepsGoneMoneyIn(line.typedFor, line.order));
    for (int a = 0; a < parcelAmountCount; ++a) {
        line.amounts[a] = field(rows, parcelAmountColumns[a])->AsFloat();
        if (ownStored) line.own[a] = field(rows, ownMoneyColumns[a])->AsFloat();
        else if (line.alone) line.own[a] = orderNo <= 1 ? line.amounts[a] : 0.0;
        else line.own[a] = line.earlierHead ? 0.0 : line.amounts[a];
    }
    return line;
}

void settleOwnMoney(std::vector<ParcelLine>& lines)
{
    for (ParcelLine& head : lines) {
        if (!head.earlierHead) continue;
        double unknown[parcelAmountCount];
        std::copy_n(head.amounts, parcelAmountCount, unknown);
        const std::optional<ParcelAmounts> kept = keptUnknownMoney(head, lines);
        if (kept) std::copy_n(kept->data(), parcelAmountCount, unknown);
        ParcelLine* carrier = nullptr;
        for (ParcelLine& line : lines) {
            if (line.tid != head.tid) continue;
            if (line.ownKnown) {
                if (!kept)
                    for (int a = 0; a < parcelAmountCount; ++a) unknown[a] -= line.own[a];
            } else if (!carrier) {
                carrier = &line;
            } else {
                std::fill_n(line.own, parcelAmountCount, 0.0);
            }
        }
        if (carrier)
            for (int a = 0; a < parcelAmountCount; ++a) carrier->own[a] = std::max(unknown[a], 0.0);
    }
}

std::optional<ParcelAmounts> unknownMoney(const std::vector<ParcelLine>& lines)
{
    std::optional<ParcelAmounts> sum;
    for (const ParcelLine& line : lines) {
        if (line.ownKnown) continue;
        if (!sum) sum.emplace();
        for (int a = 0; a < parcelAmountCount; ++a) (*sum)[size_t(a)] += line.own[a];
    }
    return sum;
}

std::vector<bool> countingLines(const std::vector<ParcelLine>& lines)
{
    QSet<QString> liveOrders;
    for (const ParcelLine& line : lines)
        if (!line.refunded) liveOrders.insert(line.order);
    std::vector<bool> counts;
    for (const ParcelLine& line : lines) counts.push_back(!line.refunded || liveOrders.contains(line.order));
    return counts;
}

QString moneyBasis(const std::vector<ParcelLine>& lines)
{
    const std::vector<bool> counts = countingLines(lines);
    QStringList entries;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ParcelLine& line = lines[i];
        entries << markedOrder(line.order) + QLatin1Char('\t') + (line.refunded ? u'r' : u'-') + (counts[i] ? u'c' : u'-') +
                       QLatin1Char('\t') + QString::number(line.quantity) + QLatin1Char('\t') +
                       (line.ownKnown ? amountsText(line.own) : unknownEntry);
    }
    entries.sort();
    return entries.join(QLatin1Char('\n'));
}

QString typedTotalMark(const double (&total)[parcelAmountCount], const std::vector<ParcelLine>& lines,
                       const std::optional<ParcelAmounts>& unknown, const GoneOrders& gone)
{
    Mark mark;
    mark.typedText = amountsText(total);
    mark.basis = moneyBasis(lines);
    if (std::any_of(lines.begin(), lines.end(), [](const ParcelLine& l) { return !l.ownKnown; })) mark.unknown = unknown;
    mark.gone = gone;
    return mark.text();
}

GoneOrders goneOrders(const QString& typedFor, const double* typedAgain)
{
    GoneOrders gone;
    for (const Mark& mark : readMarks(typedFor)) {
        for (const QString& order : mark.gone.orders)
            if (!gone.orders.contains(order)) gone.orders << order;
        for (int a = 0; a < parcelAmountCount; ++a) {
            gone.inTyped[size_t(a)] = gone.inTyped[size_t(a)] || (mark.gone.inTyped[size_t(a)] && (!typedAgain || std::abs(mark.typed[size_t(a)] - typedAgain[a]) < 0.005));
            gone.inUnknown[size_t(a)] = gone.inUnknown[size_t(a)] || mark.gone.inUnknown[size_t(a)];
        }
    }
    return gone;
}

bool keepsGoneMoneyIn(const QString& typedFor, const QString& order)
{
    const std::vector<Mark> marks = readMarks(typedFor);
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.goneMoneyIn(order); });
}

QString marksWithout(const QString& typedFor, const QString& order, const ParcelAmounts& brought)
{
    QStringList marks;
    for (const QString& text : typedFor.split(markSeparator, Qt::SkipEmptyParts)) {
        std::optional<Mark> mark = readMark(text);
        const bool gone = mark && mark->gone.orders.removeAll(markedOrder(order)) > 0;
        if (mark && mark->unknown && (gone || mark->unknownThen.contains(markedOrder(order)))) {
            for (int a = 0; a < parcelAmountCount; ++a) {
                if (gone && !mark->gone.inUnknown[size_t(a)]) continue;
                (*mark->unknown)[size_t(a)] = std::max((*mark->unknown)[size_t(a)] - brought[size_t(a)], 0.0);
                if (gone && mark->gone.inTyped[size_t(a)])
                    mark->typed[size_t(a)] = std::max(mark->typed[size_t(a)] - brought[size_t(a)], 0.0);
            }
            mark->typedText = amountsText(mark->typed.data());
            // An order written again brings its own money: none of the gone orders' is left in it.
            if (!gone && !mark->gone.orders.isEmpty() && !mark->writtenAgain.contains(markedOrder(order)))
                mark->writtenAgain << markedOrder(order);
            if (mark->gone.orders.isEmpty()) mark->writtenAgain.clear();
            if (mark->lapsed && mark->gone.orders.isEmpty()) continue;
            marks << mark->text();
        } else {
            marks << text;
        }
    }
    return marks.join(markSeparator);
}

QString parcelTotals(const std::vector<ParcelLine>& lines, double (&sums)[parcelAmountCount])
{
    const std::vector<bool> counts = countingLines(lines);
    std::vector<bool> counted(lines.size());
    std::fill_n(sums, parcelAmountCount, 0.0);
    for (size_t k = 0; k < lines.size(); ++k) {
        counted[k] = counts[k] || !lines[k].ownKnown;
        if (counted[k])
            for (int a = 0; a < parcelAmountCount; ++a) sums[a] += lines[k].own[a];
    }
    return applyTypedTotals(lines, counted, sums);
}

QString applyTypedTotals(const std::vector<ParcelLine>& lines, const std::vector<bool>& counted,
                         double (&sums)[parcelAmountCount])
{
    QString typedFor;
    for (const ParcelLine& line : lines) typedFor += line.typedFor + markSeparator;
    QStringList applied;
    QSet<QString> covered;
    std::vector<Mark> lapsed;
    for (Mark& mark : readMarks(typedFor)) {
        // Orders gone with their money still in what the unknown orders bring take it
        // out when they come again, whatever became of the total.
        const bool keepsGone =
            std::any_of(lines.begin(), lines.end(), [&](const ParcelLine& l) { return mark.goneMoneyIn(l.order); });
        if (keepsGone) lapsed.push_back(mark);
        if (mark.lapsed || mark.orders.intersects(covered)) continue;
        // The mark holds while the lines of its orders bring what they brought when it
        // was typed; lines of other orders add their own money to it. Of an order whose
        // money was not known then, only its goods and refunds can tell a change.
        std::vector<ParcelLine> asMarked;
        std::vector<size_t> at;
        for (size_t i = 0; i < lines.size(); ++i)
            if (mark.orders.contains(markedOrder(lines[i].order))) {
                asMarked.push_back(lines[i]);
                if (mark.unknownThen.contains(markedOrder(lines[i].order))) asMarked.back().ownKnown = false;
                at.push_back(i);
            }
        if (moneyBasis(asMarked) != mark.basis) continue;
        for (int a = 0; a < parcelAmountCount; ++a) {
            for (size_t i : at)
                if (counted[i]) sums[a] -= lines[i].own[a];
            sums[a] += mark.typed[size_t(a)];
        }
        covered.unite(mark.orders);
        applied << mark.text();
        if (keepsGone) lapsed.pop_back();
    }
    for (Mark& mark : lapsed) {
        mark.lapsed = true;
        // What the rows show from now on, which a figure typed again is compared with.
        mark.typed = {sums[0], sums[1], sums[2], sums[3], sums[4]};
        mark.typedText = amountsText(sums);
        applied << mark.text();
    }
    return applied.join(markSeparator);
}

QString joinedAddress(const QString& province, const QString& city, const QString& district, const QString& street)
{
    QString region = province;
    const qsizetype at = city.isEmpty() ? -1 : region.indexOf(city);
    if (at >= 0) region.remove(at, city.size());
    return region + city + district + street;
}

QString joinedPhones(const QString& landline, const QString& mobile) { return (landline + ' ' + mobile).trimmed(); }

QByteArray ownMoneyAssignments()
{
    QByteArray set;
    for (int a = 0; a < parcelAmountCount; ++a)
        set += ",\"" + QByteArray(parcelAmountColumns[a]) + "\"=coalesce(" + ownMoneyColumns[a] + ",\"" +
               parcelAmountColumns[a] + "\")";
    return set;
}

QByteArray showOwnMoneySql()
{
    QByteArray sql = "UPDATE shou SET " + ownMoneyAssignments().mid(1);
    for (const char* own : ownMoneyColumns) sql += QByteArray(",") + own + "=NULL";
    return sql + " WHERE id=?";
}
