#pragma once
// An order that a download or an import writes again over the rows it has stored: each
// row is written as a line of an order of its own, showing its own order's money, and
// the merge pass makes the parcels again.
//
// The orders of a parcel merged before the own-money columns are not known one by one:
// their money together is what the parcel's head shows less its known rows
// (ParcelMoney.h). When one of them is written again, the rows that stay keep that money
// less what the order now brings, so that the order's money is never counted twice: in
// the parcel it left and again on its own. An order that brings the same money leaves
// the parcel exactly its other orders' money. Where the seller typed a total over the
// parcel, its mark keeps what the unknown orders bring (ParcelMoney.h), and the order's
// money leaves that sum.
#include "ParcelMoney.h"
#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

class SqlStatement;
struct StoredLine;
class TADOConnection;

class OrderRewrite {
public:
    explicit OrderRewrite(TADOConnection& connection);
    ~OrderRewrite();
    OrderRewrite(const OrderRewrite&) = delete;
    OrderRewrite& operator=(const OrderRewrite&) = delete;

    // Before the stored row `id` of the order is written again; `refunded`: what the line
    // written over it gives back of the order's money when it is refunded.
    void before(qint64 id, const ParcelAmounts& refunded = {});
    // Before a row of the order that stays in its parcel (a merged copy of a quantity
    // split) has its share written as its own money. In a parcel whose rows' money is
    // known only together, that share belongs to the order: it leaves that sum with the
    // order's other rows. Returns whether after() weighs the row's parcel again.
    bool stays(qint64 id);
    // After every row of the order has been written.
    void after();

private:
    struct Left;
    SqlStatement& statement(const QByteArray& sql);
    Left& leftOf(const QString& tid);
    void takeOutOfMarks(const Left& left, const ParcelAmounts& taken);
    void headTotal(const std::vector<StoredLine>& rest, const StoredLine& carrier, double (&shown)[parcelAmountCount]);
    void takeOutOfLoneOrder(const std::vector<StoredLine>& rest, const Left& left, const ParcelAmounts& taken);

    TADOConnection& connection_;
    std::map<QByteArray, std::unique_ptr<SqlStatement>> statements_;
    std::vector<std::unique_ptr<Left>> left_;
};
