#pragma once
// What the rows of a merged parcel hold for the parcel rather than for their own order.
// The merge pass writes these columns from the whole group, its values bound in this
// order: on the head row the parcel's place, totals, messages, buyer IDs and item text,
// with the head order's own recipient; on a further row the parcel's place and item
// text and the head's pay time, no money and no recipient (姓名 "已合并").
#include <QString>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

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

// The recipient a row holds for its own order: `name`, which no merge overwrites, and the
// phones and address the row shows, or, on a further row that shows none, those its
// order brought (固话 and 手机; 省, 城市, 区 and 详细地址). `column` reads a column of the row.
struct OwnRecipient {
    QString name, phones, address;
    bool operator==(const OwnRecipient&) const = default;
};
OwnRecipient ownRecipient(const std::function<QString(const char*)>& column);
// The columns a row holds its own order's recipient in, which the merge compares,
// holding `recipient` (phones and address whole, as one mobile and one street), so that
// ownRecipient reads it back on a further row.
std::vector<std::pair<const char*, QString>> ownRecipientColumns(const OwnRecipient& recipient);
