#include "ParcelMoney.h"
#include "TDataSet.h"
#include "TField.h"
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {
TField* field(TDataSet& rows, const char* column) { return rows.FieldByName(QString::fromUtf8(column)); }

// Exact: a mark is compared with a text made again from the same stored numbers.
QString number(double value) { return QString::number(value == 0 ? 0.0 : value, 'g', 17); }

// An order's money in a mark where its rows did not know it (merged before the own
// columns): the figure settled for them is only a share of what the head showed.
const QString unknownMoney = QStringLiteral("?");

// An order number as a mark names it: the characters that part a mark's texts, its
// entries and their fields are written as %XX, so that no order number can end an
// entry or begin a mark of its own.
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

QString amountsText(const double* amounts)
{
    QStringList parts;
    for (int a = 0; a < parcelAmountCount; ++a) parts << number(amounts[a]);
    return parts.join(QLatin1Char(','));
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
    line.ownKnown = line.alone || ownStored;
    line.quantity = field(rows, "数量")->AsInteger();
    line.typedFor = field(rows, "typedfor")->AsString();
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
        ParcelLine* carrier = nullptr;
        for (ParcelLine& line : lines) {
            if (line.tid != head.tid) continue;
            if (line.ownKnown) {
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
                       (line.ownKnown ? amountsText(line.own) : unknownMoney);
    }
    entries.sort();
    return entries.join(QLatin1Char('\n'));
}

QString typedTotalMark(const double (&total)[parcelAmountCount], const std::vector<ParcelLine>& lines)
{
    return amountsText(total) + QLatin1Char('\n') + moneyBasis(lines);
}

QString applyTypedTotals(const std::vector<ParcelLine>& lines, const std::vector<bool>& counted,
                         double (&sums)[parcelAmountCount])
{
    QStringList marks, applied;
    for (const ParcelLine& line : lines)
        for (const QString& mark : line.typedFor.split(markSeparator, Qt::SkipEmptyParts))
            if (!marks.contains(mark)) marks << mark;
    QSet<QString> covered;
    for (const QString& mark : std::as_const(marks)) {
        const qsizetype end = mark.indexOf(QLatin1Char('\n'));
        const QStringList parts = mark.left(end).split(QLatin1Char(','));
        if (end < 0 || parts.size() != parcelAmountCount) continue;
        QSet<QString> orders, unknownThen;
        for (const QString& entry : mark.mid(end + 1).split(QLatin1Char('\n'))) {
            const QString order = entry.section(QLatin1Char('\t'), 0, 0);
            orders.insert(order);
            if (entry.section(QLatin1Char('\t'), 3) == unknownMoney) unknownThen.insert(order);
        }
        if (orders.intersects(covered)) continue;
        // The mark holds while the lines of its orders bring what they brought when it
        // was typed; lines of other orders add their own money to it. Of an order whose
        // money was not known then, only its goods and refunds can tell a change.
        std::vector<ParcelLine> asMarked;
        std::vector<size_t> at;
        for (size_t i = 0; i < lines.size(); ++i)
            if (orders.contains(markedOrder(lines[i].order))) {
                asMarked.push_back(lines[i]);
                if (unknownThen.contains(lines[i].order)) asMarked.back().ownKnown = false;
                at.push_back(i);
            }
        if (moneyBasis(asMarked) != mark.mid(end + 1)) continue;
        for (int a = 0; a < parcelAmountCount; ++a) {
            for (size_t i : at)
                if (counted[i]) sums[a] -= lines[i].own[a];
            sums[a] += parts[a].toDouble();
        }
        covered.unite(orders);
        applied << mark;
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
