#pragma once
// The order list's date and time conditions, as a user sets them before 查询.
#include <QString>

// Lists the orders paid from `from` 00:00 to `to` 23:59 (dates as "2024-05-01").
void choosePaidBetween(const QString& from, const QString& to);
