#pragma once
// The order list's date and time conditions, as a user sets them before 查询, and
// its tabs as a user clicks them.
#include <QString>

class TTabControl;

// Lists the orders paid from `from` 00:00 to `to` 23:59 (dates as "2024-05-01").
void choosePaidBetween(const QString& from, const QString& to);

// A mouse click on tab `index`: the tab's change handler runs as for the seller.
void clickTab(TTabControl* tabs, int index);
