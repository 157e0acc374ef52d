/*
 * Writes a page of trades into the table shou, one row per order line, updating the row already
 * stored for a line or inserting a new one. storePage first fetches memos and buyer messages
 * through detail_, then calls writeTrade for the trades inside one transaction. writeTrade builds
 * a column list per line, finds the stored row, and keeps merged parcels and quantity parts in
 * step around the update. A closed trade may then release the orders merged under it. Prepared
 * statements are cached in statements_ by their SQL text, and rows_ counts the rows written.
 */
#include "TradeStore.h"
#include "ArchiveCopy.h"
#include "Gbk.h"
#include "LineIdentity.h"
#include "OrderAnswer.h"
#include "OrderRewrite.h"
#include "ParcelMoney.h"
#include "PrintedOrder.h"
#include "QuantityParts.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include <algorithm>

namespace {
const QString tradeClosed = QStringLiteral("TRADE_CLOSED");

// 退款 by refund_status; a status not listed leaves the column as it is.
std::optional<QString> refundText(const QString& status)
{
    // An empty text and no value differ here: NO_REFUND and CLOSED write an empty 退款 over what the
    // row held, while an unlisted status writes nothing.
    static const QHash<QString, QString> texts{
        {QStringLiteral("NO_REFUND"), QString()},
        {QStringLiteral("WAIT_SELLER_AGREE"), QStringLiteral("已申请")},
        {QStringLiteral("WAIT_BUYER_RETURN_GOODS"), QStringLiteral("已同意")},
        {QStringLiteral("WAIT_SELLER_CONFIRM_GOODS"), QStringLiteral("已退货")},
        {QStringLiteral("SELLER_REFUSE_BUYER"), QStringLiteral("已拒绝")},
        {QStringLiteral("SUCCESS"), QStringLiteral("已退款")},
        {QStringLiteral("CLOSED"), QString()},
    };
    const auto it = texts.find(status);
    if (it == texts.end()) return std::nullopt;
    return *it;
}

bool refunded(const TradeLine& line)
{
    // A line without a status counts as not refunded. Every status other than these two counts as
    // refunded, whether refundText lists it or not.
    const QString status = line.refundStatus.value_or(QStringLiteral("NO_REFUND"));
    return status != QLatin1String("NO_REFUND") && status != QLatin1String("CLOSED");
}

QString orEmpty(const OptText& t) { return t.value_or(QString()); }

QString withoutFirst(QString text, const QString& part)
{
    const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
    if (at >= 0) text.remove(at, part.size());
    return text;
}

// The street address of a trade whose street repeats the province after the town's
// length in bytes: province, city, district and town are cut from it.
struct Street {
    QString text;
    bool recut = false;
};
Street streetOf(const TradeRecord& t)
{
    Street s{orEmpty(t.receiverAddress)};
    if (!t.receiverTown) return s;
    const QString province = orEmpty(t.receiverState);
    const qsizetype n = toGbk(*t.receiverTown).size();
    // A Chinese character takes two bytes in GBK, so six bytes are three characters. With town
    // 莫城街道 n is 8; the street 莫城街道江苏省苏州市常熟市莫城街道1号 has 江苏省 at byte 8, and cutting the first
    // 江苏省苏州市常熟市莫城街道 leaves 莫城街道1号.
    if (toGbk(s.text).mid(n, 6) != toGbk(province).left(6)) return s;
    s.text = withoutFirst(s.text, province + orEmpty(t.receiverCity) + orEmpty(t.receiverDistrict) + *t.receiverTown);
    s.recut = true;
    return s;
}
}

// The index names COLLATE BINARY because SQLite uses an index for a comparison only when their
// collations agree, and the lookups here compare that way. IF NOT EXISTS lets each new store run
// the statement again.
TradeStore::TradeStore(TADOConnection& connection, TradeStoreChoice choice, DetailRequest detail)
    : connection_(connection), choice_(std::move(choice)), detail_(std::move(detail)),
      rewrite_(std::make_unique<OrderRewrite>(connection))
{
    // Trades are found by their own order number, exactly as the relay writes it.
    SqlStatement::run(connection_, "CREATE INDEX IF NOT EXISTS shou_order_number ON shou (订单号 COLLATE BINARY)");
}

TradeStore::~TradeStore() = default;

TradeStore::PageResult TradeStore::storePage(const std::vector<TradeRecord>& trades,
                                             const std::function<void(int)>& rowStarted)
{
    // The relay is asked before the transaction opens, so that no slow answer holds
    // the order database locked.
    PageResult result;
    // details[i] belongs to trades[i]. The first failed answer ends the loop before its trade is
    // added, so what is stored is an unbroken run from the page's start: if the third of five
    // trades fails, two are stored and detailFailed is set.
    std::vector<Details> details;
    details.reserve(trades.size());
    for (const TradeRecord& t : trades) {
        Details d;
        if (t.sellerFlag.value_or(0) > 0) {
            const std::optional<QString> answer = detail_(QStringLiteral("orderfu.jsp"), t.tid);
            if (!answer) break;
            d.memo = readSellerMemo(*answer);
        }
        if (t.hasBuyerMessage.value_or(false)) {
            const std::optional<QString> answer = detail_(QStringLiteral("orderfull.jsp"), t.tid);
            if (!answer) break;
            d.message = readBuyerMessage(*answer);
        }
        details.push_back(std::move(d));
    }
    result.detailFailed = details.size() < trades.size();
    if (details.empty()) return result;

    connection_.BeginTrans();
    try {
        for (size_t i = 0; i < details.size(); ++i) writeTrade(trades[i], details[i], rowStarted);
        connection_.CommitTrans();
    } catch (...) {
        // An exception from any trade undoes the whole page, including trades already written in
        // this call, and then goes on to the caller.
        connection_.RollbackTrans();
        throw;
    }
    result.trades = int(details.size());
    return result;
}

// Columns come in two sets: head holds the trade's own values and goes to the first line, while
// further lines get the contact data and zero amounts. In head a key the trade lacks adds no
// column, so an update leaves the stored value alone.
void TradeStore::writeTrade(const TradeRecord& t, const Details& d, const std::function<void(int)>& rowStarted)
{
    const Street street = streetOf(t);
    const QString province = orEmpty(t.receiverState), city = orEmpty(t.receiverCity),
                  district = orEmpty(t.receiverDistrict), town = orEmpty(t.receiverTown);
    const QString fullAddress = province + city + district + street.text;
    const QString name = orEmpty(t.receiverName), mobile = orEmpty(t.receiverMobile), landline = orEmpty(t.receiverPhone);
    const QString created = orEmpty(t.created), type = orEmpty(t.type);
    const bool cod = type == QLatin1String("cod");
    // Cash on delivery is paid at creation.
    const QString payTime = cod ? created : orEmpty(t.payTime);
    const size_t n = t.lines.size();
    double refundedAmount = 0;
    // Refunds are taken off only when the order has several lines; a single refunded line leaves
    // the payment whole.
    if (n >= 2)
        for (const TradeLine& line : t.lines)
            if (refunded(line)) refundedAmount += line.totalFee.value_or(0);
    // A refunded amount forces 2 even when autoMerge is on. The value is written only for orders
    // of two or more lines.
    const int odlb = refundedAmount > 0 ? 2 : choice_.autoMerge ? 1 : 2;

    Columns head;
    auto put = [&head](const char* column, const QVariant& value) { head.emplace_back(column, value); };
    if (t.buyerNick) {
        put("昵称", *t.buyerNick);
        put("buyer_nick", *t.buyerNick);
    }
    // One fee is enough to write the column; the missing one counts as 0.
    if (t.codFee || t.orderTaxFee) put("其它", t.codFee.value_or(0) + t.orderTaxFee.value_or(0));
    if (t.created) {
        put("creatime", created);
        if (choice_.statusIndex != 0 && choice_.statusText != QLatin1String("货到付款")) put("printime", created);
    }
    // True is stored as -1, as for cod below.
    if (t.hasBuyerMessage) put("message", *t.hasBuyerMessage ? -1 : 0);
    if (d.message) put("买家留言", *d.message);
    if (t.payTime || (cod && t.created)) {
        put("pay_time", payTime);
        put("paytime", payTime);
    }
    if (t.payment) {
        // With a payment of 100 and two lines, one of them refunded with a total fee of 30, the
        // order keeps 70.
        const double paid = *t.payment - refundedAmount;
        put("付款总额", paid);
        if (cod) put("代收金额", paid);
    }
    if (cod) put("cod", -1);
    if (t.postFee) put("运费", *t.postFee);
    if (t.receiverAddress || street.recut) put("详细地址", street.text);
    if (t.receiverCity) put("城市", city);
    if (t.receiverDistrict) put("区", district);
    if (t.receiverMobile) put("手机", mobile);
    if (t.receiverPhone) put("固话", landline);
    if (t.receiverMobile || t.receiverPhone) put("电话", joinedPhones(landline, mobile));
    if (t.receiverName) {
        put("姓名", name);
        put("name", name);
    }
    if (t.receiverState) put("省", province);
    // A recut street changes the full address even when the trade names no province, so it is
    // written in that case too.
    if (t.receiverState || street.recut) put("地址", fullAddress);
    if (t.receiverTown) put("town", town);
    if (t.sellerFlag) put("旗帜", *t.sellerFlag);
    if (d.memo) put("卖家备注", *d.memo);
    if (t.tradeFrom) put("trade_from", *t.tradeFrom);
    if (t.type) put("type", type);
    if (t.yfxFee) put("运费险", *t.yfxFee);

    StoredLines stored(connection_, t.tid);
    const PrintedOrder printed(connection_, t.tid);

    const QString status = lineStatus(t);
    // A trade without lines still gets one row, carrying head and no goods columns; line is null
    // for it.
    for (size_t i = 0; i < std::max<size_t>(n, 1); ++i) {
        const TradeLine* line = n ? &t.lines[i] : nullptr;
        Columns row;
        if (i == 0) {
            row = head;
        } else {
            // Unlike in head, these are written even when the trade lacks them, then as empty
            // texts.
            for (const auto& [column, value] :
                 std::initializer_list<std::pair<const char*, QVariant>>{
                     {"手机", mobile}, {"详细地址", street.text}, {"省", province}, {"buyer_nick", orEmpty(t.buyerNick)},
                     {"paytime", payTime}, {"姓名", name}, {"name", name}, {"固话", landline},
                     {"电话", joinedPhones(landline, mobile)}, {"昵称", orEmpty(t.buyerNick)}, {"地址", fullAddress},
                     {"城市", city}, {"区", district}, {"town", town}, {"pay_time", payTime}, {"creatime", created},
                     {"type", type}})
                row.emplace_back(column, value);
            // An order's money stands on its first line; a further line that headed a
            // parcel before shows that parcel's totals no more.
            for (const char* amount : parcelAmountColumns) row.emplace_back(amount, 0.0);
        }
        // Each row is first set up as part of its own, unmerged order: tid equals 订单号 and orderno
        // counts from 1. For a stored row, the filter before the update may still drop some of
        // these columns.
        row.emplace_back("tid", t.tid);
        row.emplace_back("订单号", t.tid);
        row.emplace_back("店铺", choice_.shop);
        row.emplace_back("gid", 0);
        row.emplace_back("orderno", int(i + 1));
        row.emplace_back("ordercount", 1);
        if (n >= 2) row.emplace_back("odlb", odlb);
        row.emplace_back("内件信息", QStringLiteral("-"));
        row.emplace_back("statu", status);
        if (line) {
            if (line->itemMealName || line->skuPropertiesName) {
                QString variant = orEmpty(line->itemMealName);
                // 套餐一 and 颜色:红 give "套餐一 颜色:红"; the space is added only when the first part is not
                // empty.
                if (line->skuPropertiesName) {
                    if (!variant.isEmpty()) variant += ' ';
                    variant += *line->skuPropertiesName;
                }
                row.emplace_back("规格", variant);
                row.emplace_back("properties", variant);
            }
            if (line->num) {
                row.emplace_back("数量", *line->num);
                row.emplace_back("总数量", *line->num);
            }
            if (line->numIid) row.emplace_back("num_iid", *line->numIid);
            if (line->oid) row.emplace_back("oid", *line->oid);
            // The SKU's own code goes before the item's; an empty SKU code falls back to
            // outer_iid.
            if (line->outerSkuId && !line->outerSkuId->isEmpty()) row.emplace_back("商家编码", *line->outerSkuId);
            else if (line->outerIid) row.emplace_back("商家编码", *line->outerIid);
            if (line->picPath) row.emplace_back("pic", *line->picPath);
            if (line->price) row.emplace_back("单价", *line->price);
            if (line->refundStatus)
                if (const std::optional<QString> refund = refundText(*line->refundStatus)) row.emplace_back("退款", *refund);
            if (line->sellerType)
                row.emplace_back("channel", *line->sellerType == QLatin1String("C") ? QStringLiteral("TB") : QStringLiteral("TM"));
            if (line->title) row.emplace_back("品名", *line->title);
        }
        const StoredLines::Found found =
            stored.take(line ? orEmpty(line->oid) : QString(), line ? orEmpty(line->numIid) : QString(), int(i), int(n));
        if (found.id) {
            const qint64 id = found.id;
            const bool part = found.part;
            // What a line refunded takes off the order's money, as the payment above.
            ParcelAmounts givenBack{};
            // n >= 2 is the same condition as for refundedAmount, and it also guarantees that line
            // is not null here.
            if (n >= 2 && refunded(*line)) {
                givenBack[0] = line->totalFee.value_or(0);
                if (cod) givenBack[4] = givenBack[0];
            }
            const QuantityParts parts = readQuantityParts(connection_, id);
            // The copies of a split row are reported as taken, so that a later line of this trade
            // does not claim one of them.
            for (const QuantityPart& copy : parts.copies) stored.taken(copy.id);
            // The order matters from here on: brought is read from the full row before the filter
            // removes columns, and before() runs ahead of the update that changes the row.
            const BroughtNotes brought = broughtNotes(row);
            const bool leaves = printed.leavesParcel(id);
            if (leaves) rewrite_->before(id, givenBack);
            std::erase_if(row, [&](const auto& column) {
                return !printed.writes(id, column.first) || (part && ownedByQuantityPart(column.first));
            });
            update(id, row);
            // A row that leaves its parcel is handled by the rewrite instead; only one that stays
            // is joined in again.
            if (!leaves) joinIntoParcel(connection_, id, brought);
            shareOverQuantityParts(connection_, *rewrite_, parts, brought);
        } else {
            insert(row);
        }
        ++rows_;
        // The callback gets the running count of this store, not of the page, and is called once
        // the row is written but before the commit.
        if (rowStarted) rowStarted(rows_);
    }
    rewrite_->after();
    // After the rewrite has left the parcel's other rows what they bring without it.
    if (t.status == tradeClosed && choice_.statusIndex == 0)
        releaseClosed(t, joinedAddress(province, city, district, street.text));
}

// Apart from a closed trade, the status comes from the store's choice and not from the trade: with
// statusText 退款中 the rows read 等待发货, whatever t.status holds.
QString TradeStore::lineStatus(const TradeRecord& t) const
{
    if (t.status == tradeClosed) return QStringLiteral("已关闭");
    if (choice_.statusIndex == 0 || choice_.statusText == QLatin1String("退款中") ||
        choice_.statusText == QLatin1String("货到付款"))
        return QStringLiteral("等待发货");
    return choice_.statusText;
}

// Orders merged under a trade that is now closed become the heads of their own orders
// again, each with its own money and goods (its item text made anew by the merge pass).
// Orders merged before the own columns are known only together: two or more of them
// stay one parcel, under the first one's order number, so that none takes the others'
// money as its own.
void TradeStore::releaseClosed(const TradeRecord& t, const QString& address)
{
    // Suppose A is closed and B, C and D were merged under it, with ownpaid set for B only. B
    // becomes its own order. C and D are two orders without ownpaid, so the count is 2 and they
    // stay for the next step; if C were the only one, it would be released as well. Name, phones
    // and address are those of the closed trade.
    SqlStatement& s = statement(
        "UPDATE shou SET gid=0,orderno=1,ordercount=1,\"昵称\"=buyer_nick,tid=\"订单号\",\"姓名\"=?,\"电话\"=?,\"地址\"=?,"
        "\"总数量\"=\"数量\",\"内件信息\"='-'" + ownMoneyAssignments() +
        " WHERE \"订单号\"<>tid COLLATE BINARY AND tid=? COLLATE BINARY AND (ownpaid IS NOT NULL OR "
        "(SELECT count(DISTINCT u.\"订单号\") FROM shou u WHERE u.tid=shou.tid AND u.\"订单号\"<>u.tid COLLATE BINARY "
        "AND u.ownpaid IS NULL)<=1)");
    int index = 0;
    for (const QString& value : {orEmpty(t.receiverName), joinedPhones(orEmpty(t.receiverPhone), orEmpty(t.receiverMobile)),
                                 address, t.tid})
        s.bind(++index, value);
    s.step();
    SqlStatement& first = statement("SELECT \"订单号\" FROM shou WHERE \"订单号\"<>tid COLLATE BINARY AND tid=? COLLATE BINARY "
                                    "ORDER BY orderno, id LIMIT 1");
    first.bind(1, t.tid);
    if (!first.step()) return;
    // In that example C comes first, so C and D both get C's number as tid. The number is copied
    // out before the reset, which ends the read before the same rows are updated.
    const QString parcel = first.text(0);
    first.reset();
    SqlStatement& together =
        statement("UPDATE shou SET tid=? WHERE \"订单号\"<>tid COLLATE BINARY AND tid=? COLLATE BINARY");
    together.bind(1, parcel);
    together.bind(2, t.tid);
    together.step();
}

SqlStatement& TradeStore::statement(const QByteArray& sql)
{
    // The SQL text is the key, so each different set of columns gets its own prepared statement.
    // The lookup adds an empty entry, which is removed again if preparing fails. The returned
    // reference is to the statement object itself, not to the cache entry.
    std::shared_ptr<SqlStatement>& s = statements_[sql];
    if (!s) {
        try {
            s = std::make_shared<SqlStatement>(connection_, sqliteDialect, sql);
        } catch (...) {
            statements_.remove(sql);
            throw;
        }
    }
    return *s;
}

void TradeStore::update(qint64 id, const Columns& columns)
{
    QByteArray sql = "UPDATE shou SET ";
    std::vector<const char*> names;
    for (const auto& c : columns) {
        sql += '"' + QByteArray(c.first) + "\"=?,";
        names.push_back(c.first);
    }
    sql.chop(1);
    // The added assignments must contain no placeholder of their own, since the id is bound
    // directly after the column values.
    if (const QByteArray again = archiveAgainWhenChanged(names); !again.isEmpty()) sql += ',' + again;
    sql += " WHERE id=?";
    SqlStatement& s = statement(sql);
    int index = 0;
    for (const auto& c : columns) s.bind(++index, c.second);
    s.bind(++index, id);
    s.step();
}

void TradeStore::insert(const Columns& columns)
{
    QByteArray sql = "INSERT INTO shou (";
    QByteArray marks;
    // Names and marks grow together, and the values are bound in the same order below. Columns not
    // in the list take the table's defaults.
    for (const auto& c : columns) {
        sql += '"' + QByteArray(c.first) + "\",";
        marks += "?,";
    }
    sql.chop(1);
    marks.chop(1);
    sql += ") VALUES (" + marks + ')';
    SqlStatement& s = statement(sql);
    int index = 0;
    for (const auto& c : columns) s.bind(++index, c.second);
    s.step();
}
