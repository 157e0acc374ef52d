#pragma once
// The amounts a parcel's head row adds up over its orders, and beside each the column
// in which a row keeps the money of its own order: the head shows the parcel's total,
// its own column still holds what its order brings. NULL in an own column: not known,
// taken from the amounts shown.
//
// A total the seller typed for an order or a parcel is kept in `typedfor` on its rows,
// with the money of its orders as they stood then: it stays the total of those orders
// while they bring the same money, and gives way to their sum once one of them
// changes. An order joining them later adds its own money to it. A row may carry
// several marks (parcels with typed totals merged), separated by markSeparator.
//
// A total typed over orders whose own money the rows do not know (a parcel merged
// before the own columns) keeps beside it what those orders bring together: the head
// then shows the seller's figure, and that sum is all that is left of their money. An
// order of them written again takes its money out of the sum.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class TDataSet;

inline constexpr const char* parcelAmountColumns[] = {"付款总额", "运费", "运费险", "其它", "代收金额"};
inline constexpr const char* ownMoneyColumns[] = {"ownpaid", "ownpost", "ownins", "ownother", "owncod"};
inline constexpr int parcelAmountCount = 5;
using ParcelAmounts = std::array<double, parcelAmountCount>;
inline constexpr QChar markSeparator = u'\f';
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
// amounts it shows (on its first line) unless its own columns say otherwise. The orders
// of a parcel merged before the own columns are not known one by one: together they
// bring what the parcel's head shows less the money of its known rows, or what the
// marks of the totals typed over them keep, set on the first of their lines (the others
// bring nothing), so that no figure is counted twice. Where a parcel has lost its head
// row, its unknown rows bring what they show. Only lines of the same tid are weighed
// against each other.
void settleOwnMoney(std::vector<ParcelLine>& lines);

// What the settled lines whose own money is not known bring together; none when every
// line's is known.
std::optional<ParcelAmounts> unknownMoney(const std::vector<ParcelLine>& lines);

// Whether a line's money counts: its order has a line not refunded.
std::vector<bool> countingLines(const std::vector<ParcelLine>& lines);

// The orders' money and goods of the lines, in a text that two readings of the same
// parcel give alike whatever the rows' order; a line whose own money is not known
// gives none.
QString moneyBasis(const std::vector<ParcelLine>& lines);

// An order number as a mark names it: the characters that part a mark's texts, its
// entries and their fields are written as %XX, so that no order number can end an
// entry or begin a mark of its own.
QString markedOrder(const QString& order);

// Orders whose money was not known that left a parcel (分单) with their money still in
// the amounts the seller typed none for (`inTyped`): in the typed figure and in what its
// unknown orders bring. An amount the seller types again afterwards no longer holds it,
// while what the unknown orders bring still does (`inUnknown`). The first time such an
// order is written again its money leaves each amount that holds it.
struct GoneOrders {
    QStringList orders;
    std::array<bool, parcelAmountCount> inTyped{};
    std::array<bool, parcelAmountCount> inUnknown{};
};

// The mark for a total typed over the lines; `unknown`: what their orders whose own
// money is not known brought together then, `gone` among them.
QString typedTotalMark(const double (&total)[parcelAmountCount], const std::vector<ParcelLine>& lines,
                       const std::optional<ParcelAmounts>& unknown = {}, const GoneOrders& gone = {});
// The gone orders of the marks of `typedFor`; for a mark typed again as `typedAgain`,
// their money stays in the amounts of it that keep the figure.
GoneOrders goneOrders(const QString& typedFor, const double* typedAgain = nullptr);
// Whether the marks of `typedFor` keep orders gone with their money still in what
// `order` brings: an order whose money was not known, not written again since.
bool keepsGoneMoneyIn(const QString& typedFor, const QString& order);
// The marks of `typedFor` once `order`, whose own money was not known, is written again
// bringing `brought`: a mark that keeps what its unknown orders bring keeps it without
// that order's money, and no longer names it gone.
QString marksWithout(const QString& typedFor, const QString& order, const ParcelAmounts& brought);
// `sums` holds the own money of the lines marked in `counted`; each mark the lines carry
// whose orders are still as they were when it was typed puts its typed total in place of
// those orders' money. Returns the marks that hold, for the rows to keep.
QString applyTypedTotals(const std::vector<ParcelLine>& lines, const std::vector<bool>& counted,
                         double (&sums)[parcelAmountCount]);

// What a parcel of the settled `lines` shows on its head, into `sums`: the own money of
// its lines that count and of those whose own money is not known, or the total the
// seller typed while its orders are as they were then. Returns the marks that hold.
QString parcelTotals(const std::vector<ParcelLine>& lines, double (&sums)[parcelAmountCount]);

// ",付款总额=coalesce(ownpaid,付款总额),...": each amount from the own column where known.
QByteArray ownMoneyAssignments();

// A download or an import writes an order it brings again as an order of its own. A row
// of a parcel shows the parcel's totals (its head) or none (a further row); this
// statement (the row's id bound) makes it show its own order's money first, so that
// the amounts the write leaves out are the order's own, and forgets the own columns:
// what the write brings is the order's money from then on.
QByteArray showOwnMoneySql();

// 地址 and 电话 made from a row's parts, as a download writes them: a further row of a
// parcel keeps neither, and gets them back when it heads a parcel or stands alone.
QString joinedAddress(const QString& province, const QString& city, const QString& district, const QString& street);
QString joinedPhones(const QString& landline, const QString& mobile);
