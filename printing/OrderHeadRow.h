#pragma once
// A merged order is printed from its first row, which holds the order's waybill data.
#include <QString>

// Puts the order list (Form1->ADOQuery1) on the grid's row and then back on the head
// row of its order; returns that row's id ("" on an empty list).
QString moveToOrderHead();
