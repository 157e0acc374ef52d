#pragma once
// An order's printed marks as they stand before a print marks it, so that marks set
// ahead of paper can be set back when the paper does not come: on each row the print
// marks (the head row, and every row of a merged order), its own print column
// (快单打印, or 货单打印 for a delivery note), and for a waybill its own outb and print
// time, with the head row's tick.
#include "SysUtils.h"
#include <QList>
#include <QString>
#include <optional>

class TADOQuery;

struct PrintedMarks {
    struct Row {
        qint64 id = 0;
        bool printed = false;
        std::optional<int> outb;   // none in rows of older installs
        bool timed = false;        // printime holds a time
        TDateTime printime;
    };
    qint64 rowKey = 0;
    bool note = false;
    int gid = 0;
    Row head;
    QList<Row> further;   // a merged order's other rows

    // The marks of the current row of `orders`, and of its merged order's other rows,
    // read through `statements`.
    static PrintedMarks of(TADOQuery* orders, TADOQuery* statements, bool note);
    // Writes them back, each row its own: the head row through `orders` (moved onto
    // it), the further rows through `statements`.
    void restore(TADOQuery* orders, TADOQuery* statements) const;
};
