#pragma once
// The orders page set by the seller to list the waiting orders of May 2024.
#include <QString>

// The window 2024-05-01 00:00 to 2024-05-31 23:59 and status 等待发货, 查询 with
// `value` in the search field `field` ("全部": no search), then the status tab 全部.
// The list is open in the program's own order.
void listWaitingOrdersOfMay(const QString& field = QStringLiteral("到达省份"),
                            const QString& value = QStringLiteral("全部"));

// The list controls on the window 2024-05-01 17:00 to 2024-05-07 23:59, status
// 等待发货, for the next 查询.
void chooseFirstWeekOfMay();
