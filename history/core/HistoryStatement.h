#pragma once
// The statements of the history page's filters over the archive's head rows. The
// seller's values enter as quoted literals, and a typed %, _ or \ is looked for as
// itself, so no value can change what a statement does.
#include <QString>

namespace history {

// "select * from shou where gid<2 and " followed by the condition of `field` for the
// trimmed `value`, exact or fuzzy; `flagIndex` is the value's place in the value list
// (旗帜 only). Empty when the field is none the page offers or a number field has no value.
QString fieldStatement(const QString& field, const QString& value, bool exact, int flagIndex);

// The all-field search over buyer, phone, recipient, item text and waybill number. The
// search box names the buyer by its account (buyer_nick), the field filter by 昵称.
QString searchStatement(const QString& text, bool exact, bool byAccount);

// What the page lists: the rows of `filterStatement` (one of the above; empty for every
// head row) within the time window `timeCond`, the latest printed first.
QString pageStatement(const QString& filterStatement, const QString& timeCond);

}  // namespace history
