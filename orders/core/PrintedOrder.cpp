#include "PrintedOrder.h"
#include "ParcelColumns.h"
#include "SqlStatement.h"
#include <algorithm>
#include <iterator>

namespace {
// The recipient, the waybill with its routing marks, the item text and the print time as
// the label shows them, and the row's place in its parcel. The print time also counts the
// order's days in the order list.
constexpr const char* keptColumns[] = {
    "姓名",     "name",       "电话",    "手机",     "固话",       "省",     "城市",   "区",         "town",
    "详细地址", "地址",       "邮编",    "国家",     "快递",       "快递单号", "目的地", "目的地编码", "集包地",
    "集包地编码", "收件网点", "收件网点编码", "内件信息", "printime", "tid",   "gid",    "orderno",    "ordercount"};
}

PrintedOrder::PrintedOrder(TADOConnection& db, const QString& orderNumber)
{
    // A parcel is printed as one, its label's number on its head row (a number a file left
    // on a further row is no label of the parcel). The archive state is the order's own
    // within its parcel; a report's finished order stands at 1 without being printed, and
    // is printed only once archived. Each row answers for its own parcel: a part split off
    // (分单, 拆分数量) that waits for its label is no printed order for a part that has one.
    SqlStatement rows(
        db, sqliteDialect,
        "SELECT id, coalesce(ordercount,1)>1, coalesce(gid,0)<2, EXISTS(SELECT 1 FROM shou p WHERE p.tid=shou.tid COLLATE "
        "BINARY AND ((p.\"订单号\"=shou.\"订单号\" COLLATE BINARY AND coalesce(p.outb,0) IN (2,3)) OR "
        "coalesce(p.\"快单打印\",0)<>0 OR (coalesce(p.\"快递单号\",'')<>'' AND coalesce(p.gid,0)<2))) "
        "FROM shou WHERE \"订单号\"=? COLLATE BINARY");
    rows.bind(1, orderNumber);
    while (rows.step())
        rows_.push_back({rows.integer(0), rows.integer(1) != 0, rows.integer(2) != 0, rows.integer(3) != 0});
}

const PrintedOrder::Row* PrintedOrder::row(qint64 id) const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [id](const Row& r) { return r.id == id; });
    return found == rows_.end() ? nullptr : &*found;
}

bool PrintedOrder::printed(qint64 id) const
{
    const Row* r = row(id);
    return r && r->printed;
}

bool shownOnLabel(std::string_view column)
{
    return std::find(std::begin(keptColumns), std::end(keptColumns), column) != std::end(keptColumns);
}

bool PrintedOrder::writes(qint64 id, std::string_view column) const
{
    const Row* r = row(id);
    if (!r || !r->printed) return true;
    if (shownOnLabel(column)) return false;
    return !r->inParcel || writtenInParcel(column, r->head);
}

bool PrintedOrder::leavesParcel(qint64 id) const
{
    const Row* r = row(id);
    return !r || !r->printed || !r->inParcel;
}
