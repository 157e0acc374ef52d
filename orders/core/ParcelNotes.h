#pragma once
// The buyer's message and the seller's memo of a parcel: its head row shows its orders'
// texts joined, its further rows none, so an order's own text is known only inside that
// join. Whoever writes them, the merge pass or a road bringing an order that stays in its
// parcel, joins them by this one rule.
#include <QString>
#include <QStringList>

// The columns a parcel's head holds its orders' texts in, joined.
inline constexpr const char* joinedNotes[] = {"买家留言", "卖家备注"};

// `texts` in their order, separated by a blank, each once: a text the join already holds
// adds nothing, so an order brought again with the same memo never repeats it, and an
// empty one adds no blank.
QString joinNotes(const QStringList& texts);
