#pragma once
// One source row of a mapped import made into an order row: the mapped cells, then
// what an order row needs besides (cash on delivery, mobile and landline, the
// recipient carried from the row above, quantities, times, status, order number).
#include "OrderRows.h"
#include <QStringList>
#include <functional>

class MappedRowBuilder {
public:
    // `mapping`: the shou column of each source column, empty when it is not imported
    // (a column past the end of the list is not imported either). `refuses`: whether
    // a column cannot take a value (a text in a numeric column).
    MappedRowBuilder(QStringList mapping, QString channel, std::function<bool(const QString&, const QString&)> refuses);

    // Splits 地址 into its divisions, or composes it from them, and fills the street
    // fallback and the district key; none by default.
    std::function<void(OrderValues&)> normaliseAddress;

    // The order row of `cells`, counted as row `count` of the import, at `seconds`
    // (since 1970, program time) and tick count `tickMs`. False for a row without any
    // non-empty cell: it ends the import.
    bool build(const QStringList& cells, int count, qint64 seconds, quint64 tickMs, OrderValues& row);

private:
    void phones(OrderValues& row);

    QStringList mapping_;
    QString channel_;
    std::function<bool(const QString&, const QString&)> refuses_;
    QString carryName_, carryAddress_, carryMobile_, carryLandline_;
};

// The order number of an imported row that brings none: the seconds, the row count's
// last three digits and the tick count's last two.
QString generatedOrderNumber(qint64 seconds, int count, quint64 tickMs);
