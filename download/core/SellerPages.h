#pragma once
// The shop platform's seller pages, read by the web-page order reader: the sold-items
// list page (order ids, their flags, the item values, the list's total) and an order's
// detail page (one row of shou per item line). Pages are GBK bytes; positions count
// bytes, as the platform's markers and offsets are given.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

inline constexpr int maxListedOrders = 15;
inline constexpr int maxItemValues = 150;

struct SoldList {
    bool totalFound = false;
    QString total;
    QStringList orderIds;   // at most maxListedOrders, in page order
    QList<int> flags;       // the flag digit in front of each order, 0 when none
    QStringList itemCodes;  // at most maxItemValues, of all orders together
};

// The list page as the browser shows it; its first 29999 bytes are the page's head.
SoldList readSoldList(const QByteArray& page);

// One line of an order: the columns to write, with their values as text.
struct PageRow {
    QString oid;
    std::vector<std::pair<QString, QString>> values;
};

struct OrderPage {
    bool readable = false;   // false: the postage is no number, this is not the detail page
    QString title;           // the title of the first goods link, every row's 品名
    std::vector<PageRow> rows;
};

// The detail page of `orderId`. Item values are taken from `itemCodes` at `itemPos`,
// which moves on by one per row (past the last value, rows get an empty one).
OrderPage readOrderPage(const QByteArray& page, const QString& orderId, int flag, const QStringList& itemCodes,
                        int& itemPos);
