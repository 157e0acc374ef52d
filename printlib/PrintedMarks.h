#pragma once
// An order's printed marks as they stand before a print marks it, so that marks set
// ahead of paper can be set back when the paper does not come: its print column
// (快单打印, or 货单打印 for a delivery note), and for a waybill its outb, print time
// and tick, on every row of a merged order.
#include <QString>

class TADOQuery;

struct PrintedMarks {
    qint64 rowKey = 0;
    QString tid;
    bool merged = false;
    bool note = false;
    bool printed = false;
    int outb = 0;
    QString printime;
    int gid = 0;

    // The marks of the current row of `orders`.
    static PrintedMarks of(TADOQuery* orders, bool note);
    // Writes them back: the row through `orders` (moved onto it), a merged order's other
    // rows through `statements`.
    void restore(TADOQuery* orders, TADOQuery* statements) const;
};
