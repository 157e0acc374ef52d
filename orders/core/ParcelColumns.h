#pragma once
// What the rows of a merged parcel hold for the parcel rather than for their own order.
// The merge pass writes these columns from the whole group, its values bound in this
// order: on the head row the parcel's place, totals, messages, buyer IDs and item text,
// with the head order's own recipient; on a further row the parcel's place and item
// text and the head's pay time, no money and no recipient (姓名 "已合并").
#include <string_view>

inline constexpr const char* mergedHeadColumns[] = {
    "ordercount", "orderno", "refound", "内件信息", "快单打印", "gid",     "总数量",  "付款总额", "运费",
    "运费险",     "其它",    "代收金额", "ownpaid", "ownpost",  "ownins",  "ownother", "owncod",   "买家留言",
    "卖家备注",   "昵称",    "姓名",     "tid",     "电话",     "地址",    "typedfor"};
inline constexpr const char* mergedFurtherColumns[] = {
    "ordercount", "orderno",  "refound",  "内件信息", "快单打印", "tid",  "pay_time", "gid",    "姓名",
    "昵称",       "地址",     "电话",     "买家留言", "卖家备注", "总数量", "付款总额", "运费",   "运费险",
    "其它",       "代收金额", "ownpaid",  "ownpost",  "ownins",   "ownother", "owncod", "typedfor"};

// Whether an order brought again that stays in its parcel, with no merge pass after it,
// writes `column` on its row of the parcel (the head row or a further row): only what
// the row holds for its own order. The head's recipient is its own order's, as the merge
// makes it; the head's pay time is the parcel's, which the further rows share.
bool writtenInParcel(std::string_view column, bool head);
