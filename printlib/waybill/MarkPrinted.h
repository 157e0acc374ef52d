#pragma once
// The marks a printed waybill leaves on its order, one rule for the program and the
// print library: 快单打印 and the print time on every row, and the archive state outb
// 1 only where it is still 0, so that rows already copied into the archive (2, 3) are
// not copied a second time.
#include "SysUtils.h"
#include <QString>

class TADOQuery;

// The condition that selects every row of the order `tid` (a merged order's rows together).
QString mergedRows(const QString& tid);
// Marks every row of the order `tid`.
void markMergedRowsPrinted(TADOQuery* statements, const QString& tid, TDateTime when);
// Marks the one row `id`.
void markRowPrinted(TADOQuery* statements, int id, TDateTime when);
