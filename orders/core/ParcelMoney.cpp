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
    line.ownKnown = line.alone || !field(rows, ownMoneyColumns[0])->IsNull();
    line.quantity = field(rows, "数量")->AsInteger();
    line.typedFor = field(rows, "typedfor")->AsString();
    for (int a = 0; a < parcelAmountCount; ++a) {
        line.amounts[a] = field(rows, parcelAmountColumns[a])->AsFloat();
        if (line.alone) line.own[a] = orderNo <= 1 ? line.amounts[a] : 0.0;
        else if (line.ownKnown) line.own[a] = field(rows, ownMoneyColumns[a])->AsFloat();
        else line.own[a] = line.earlierHead ? 0.0 : line.amounts[a];
    }
    return line;
}

void settleOwnMoney(std::vector<ParcelLine>& lines)
{
    for (ParcelLine& line : lines) {
        if (line.ownKnown || !line.earlierHead) continue;
        for (int a = 0; a < parcelAmountCount; ++a) {
            double own = line.amounts[a];
            for (const ParcelLine& other : lines)
                if (&other != &line && other.tid == line.tid) own -= other.own[a];
            line.own[a] = std::max(own, 0.0);
        }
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
        entries << line.order + QLatin1Char('\t') + (line.refunded ? u'r' : u'-') + (counts[i] ? u'c' : u'-') +
                       QLatin1Char('\t') + QString::number(line.quantity) + QLatin1Char('\t') + amountsText(line.own);
    }
    entries.sort();
    return entries.join(QLatin1Char('\n'));
}

QString typedTotalMark(const double (&total)[parcelAmountCount], const std::vector<ParcelLine>& lines)
{
    return amountsText(total) + QLatin1Char('\n') + moneyBasis(lines);
}

std::optional<std::vector<double>> typedTotal(const QString& mark, const std::vector<ParcelLine>& lines)
{
    const qsizetype end = mark.indexOf(QLatin1Char('\n'));
    if (end < 0 || mark.mid(end + 1) != moneyBasis(lines)) return std::nullopt;
    const QStringList parts = mark.left(end).split(QLatin1Char(','));
    if (parts.size() != parcelAmountCount) return std::nullopt;
    std::vector<double> total;
    for (const QString& part : parts) total.push_back(part.toDouble());
    return total;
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

QByteArray showOwnMoneySql() { return "UPDATE shou SET " + ownMoneyAssignments().mid(1) + " WHERE id=? AND ordercount>1"; }
