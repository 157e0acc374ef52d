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
    SqlStatement rows(db, sqliteDialect,
                      "SELECT id, coalesce(ordercount,1)>1, coalesce(gid,0)<2 FROM shou WHERE \"订单号\"=? COLLATE BINARY");
    rows.bind(1, orderNumber);
    while (rows.step()) rows_.push_back({rows.integer(0), rows.integer(1) != 0, rows.integer(2) != 0});
    // A parcel is printed as one, its label's number on its head row (a number a file left
    // on a further row is no label of the parcel). The archive state is the order's own;
    // a report's finished order stands at 1 without being printed, and is printed only
    // once archived.
    SqlStatement printed(db, sqliteDialect,
                         "SELECT count(*) FROM shou WHERE (\"订单号\"=?1 COLLATE BINARY AND coalesce(outb,0) IN (2,3)) OR "
                         "(tid IN (SELECT tid FROM shou WHERE \"订单号\"=?1 COLLATE BINARY) AND (coalesce(\"快单打印\",0)<>0 OR "
                         "(coalesce(\"快递单号\",'')<>'' AND coalesce(gid,0)<2)))");
    printed.bind(1, orderNumber);
    printed_ = !rows_.empty() && printed.step() && printed.integer(0) > 0;
}

const PrintedOrder::Row* PrintedOrder::row(qint64 id) const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [id](const Row& r) { return r.id == id; });
    return found == rows_.end() ? nullptr : &*found;
}

bool PrintedOrder::writes(qint64 id, std::string_view column) const
{
    const Row* r = row(id);
    if (!printed_ || !r) return true;
    if (std::find(std::begin(keptColumns), std::end(keptColumns), column) != std::end(keptColumns)) return false;
    return !r->inParcel || writtenInParcel(column, r->head);
}

bool PrintedOrder::leavesParcel(qint64 id) const
{
    const Row* r = row(id);
    return !printed_ || !r || !r->inParcel;
}
