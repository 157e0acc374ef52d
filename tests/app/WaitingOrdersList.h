#pragma once
// Lists of waiting orders of May 2024 on the orders page.
#include <QString>

// The list members for the whole month (status tab 全部): `head` (a listcond head)
// and, when `search` is not empty, that condition on shou. The caller adds what its
// list needs after it and reopens the list.
void setWaitingOrdersOfMay(const QString& head, const QString& search);

// The list controls on the window 2024-05-01 17:00 to 2024-05-07 23:59, status
// 等待发货, newest payment first, for the next 查询.
void chooseFirstWeekOfMay();
