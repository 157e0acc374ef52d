#pragma once
// Which stored row of an order a line brought again is. Each road keys a line its own
// way: the download and the web-page reader by the shop's line id, the order report,
// which has none, by the order number for an order of one line. An order of one line
// is that line on every road, so that an order brought by both is stored once; and a
// row the report keyed by the order number stays the order's first line once the order
// has more, as the money stands on the first line.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

// The order's stored rows (id, line key), in the order they were stored; `taken`: the
// rows other lines of the order went to (empty: none). The row of the line's key, else,
// for an order of one line, its first row not taken whatever key it holds, else, for
// the first line (`line` 0) of an order of several, its row keyed by `orderNumber`.
std::optional<size_t> storedLineOf(const std::vector<std::pair<qint64, QString>>& rows, const std::vector<bool>& taken,
                                   const QString& orderNumber, const QString& oid, int line, int lineCount);

class TADOConnection;

// The stored rows of one order, read once, given out to the lines of the order brought
// again one by one, each row to one line at most. A line goes to its stored row
// (storedLineOf), else to a stored row that has no line key yet. A copy the quantity
// split made is a part of its line, not a row without one: it is given out only where
// the line's listed row is gone (purged after its part shipped), and then keeps its own
// units, money and identity (`part`).
class StoredLines {
public:
    StoredLines(TADOConnection& db, const QString& orderNumber);

    struct Found {
        qint64 id = 0;   // 0: no stored row, the line is new
        bool part = false;
    };
    // The row of line `line` of `lineCount` with the shop's line id `oid` and goods `goods`.
    Found take(const QString& oid, const QString& goods, int line, int lineCount);
    // Row `id` is written by the line given out last (its quantity parts).
    void taken(qint64 id);

private:
    struct Row {
        qint64 id = 0;
        QString oid;
        bool quantityPart = false;
        QString goods;   // num_iid
    };
    QString orderNumber_;
    std::vector<Row> rows_;
    std::vector<bool> taken_;
};
