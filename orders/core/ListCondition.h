#pragma once
// The chunks of the order list's statement that do not depend on the window:
// the two heads, the form test, and the conditions of the tab rows and the
// time window. User text reaches these statements only as quoted literals.
#include <QString>

namespace listcond {

// The plain head lists the rows that match; the merged head lists whole orders
// (every row of each tid that matches). The lower-case "where" sits at character
// 20 in the plain head and 55 in the merged one: the form test relies on that.
extern const QString plainHead;
extern const QString mergedHead;

// True when the first lower-case "where" of `text` starts at character 55 or later.
bool isMerged(const QString& text);

// The condition of a status tab (0 " 全部" to 7 "退款中"); empty for an unknown index.
QString statusTabCond(int index);
// The condition of a delivery-note tab (0 未打印, 1 已打印).
QString deliveryNoteTabCond(int index);

// "<field>>='<from> <fh>:<fm>:00' and <field><='<to> <th>:<tm>:59'".
QString timeWindowCond(const QString& field, const QString& fromDate, const QString& fromHour,
                       const QString& fromMinute, const QString& toDate, const QString& toHour,
                       const QString& toMinute);

// " and statu='<status>'", or the cash-on-delivery form for "货到付款".
QString statusCond(const QString& status);

}  // namespace listcond
