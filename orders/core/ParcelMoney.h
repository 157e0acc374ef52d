#pragma once
// The amounts a parcel's head row adds up over its orders, and beside each the column
// in which a row keeps the money of its own order: the head shows the parcel's total,
// its own column still holds what its order brings. NULL in an own column: not known,
// taken from the amounts shown.
//
// A total the seller typed for a parcel is kept in `typedfor` on its rows, with the
// money of its orders as they stood then: it stays the parcel's total while its orders
// bring the same money, and gives way to their sum once one of them changes.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class TDataSet;

inline constexpr const char* parcelAmountColumns[] = {"付款总额", "运费", "运费险", "其它", "代收金额"};
inline constexpr const char* ownMoneyColumns[] = {"ownpaid", "ownpost", "ownins", "ownother", "owncod"};
inline constexpr int parcelAmountCount = 5;
// What a parcel line is read from.
inline constexpr const char* parcelLineColumns =
    "tid,订单号,ordercount,orderno,退款,数量,付款总额,运费,运费险,其它,代收金额,ownpaid,ownpost,ownins,ownother,owncod,"
    "typedfor";

// One row of a parcel as stored.
struct ParcelLine {
    QString tid, order;
    bool refunded = false;
    bool alone = false;         // an order of its own, not part of a parcel
    bool earlierHead = false;   // the head row of a parcel merged before
    bool ownKnown = false;
    qint64 quantity = 0;
    double amounts[parcelAmountCount] = {};
    double own[parcelAmountCount] = {};
    QString typedFor;
};

// The current row of `rows`, which holds parcelLineColumns.
ParcelLine readParcelLine(TDataSet& rows);

// Fills in the own money the lines do not know: a row standing on its own brings the
// amounts it shows (on its first line); the head of a parcel from before the own
// columns (or whose total was edited before totals were kept) brings its total less
// what its further rows bring. Only lines of the same tid are weighed against each other.
void settleOwnMoney(std::vector<ParcelLine>& lines);

// Whether a line's money counts: its order has a line not refunded.
std::vector<bool> countingLines(const std::vector<ParcelLine>& lines);

// The orders' money and goods of the lines, in a text that two readings of the same
// parcel give alike whatever the rows' order.
QString moneyBasis(const std::vector<ParcelLine>& lines);

// The mark for a total typed over the lines, and the total a mark keeps for these lines
// (none when their orders have changed since it was typed).
QString typedTotalMark(const double (&total)[parcelAmountCount], const std::vector<ParcelLine>& lines);
std::optional<std::vector<double>> typedTotal(const QString& mark, const std::vector<ParcelLine>& lines);

// ",付款总额=coalesce(ownpaid,付款总额),...": each amount from the own column where known.
QByteArray ownMoneyAssignments();

// A download or an import writes an order it brings again as an order of its own. A row
// of a parcel shows the parcel's totals (its head) or none (a further row); this
// statement (the row's id bound) makes it show its own order's money first, so that
// the amounts the write leaves out are the order's own.
QByteArray showOwnMoneySql();

// 地址 and 电话 made from a row's parts, as a download writes them: a further row of a
// parcel keeps neither, and gets them back when it heads a parcel or stands alone.
QString joinedAddress(const QString& province, const QString& city, const QString& district, const QString& street);
QString joinedPhones(const QString& landline, const QString& mobile);
