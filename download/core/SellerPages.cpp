#include "SellerPages.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include <algorithm>
#include <optional>

namespace {

// A marker in the page's code page.
QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }

// Position of the first byte of m, 1-based; 0 when absent.
qsizetype find(const QByteArray& t, const QByteArray& m) { return gbk::bytePos(t, m); }

// t becomes its text from find(m) + n on; an absent m loses the first n - 1 bytes.
void cutAt(QByteArray& t, const QByteArray& m, qsizetype n) { t = gbk::from(t, find(t, m) + n); }

// The bytes before the first c; empty when c is absent.
QByteArray upTo(const QByteArray& t, const QByteArray& c)
{
    const qsizetype i = t.indexOf(c);
    return i < 0 ? QByteArray() : t.left(i);
}

QString text(const QByteArray& bytes) { return fromGbk(bytes); }

const QByteArray orderMarker = "},\\\"id\\\"";      // }," BS DQ "id" BS DQ
const QByteArray subOrderMarker = "],\\\"id\\\"";   // ]," BS DQ "id" BS DQ
const QByteArray tagEnd = "\">";

// A line of an order cannot be read twice: each takes its own sub-order marker. This
// bounds what a page with thousands of them writes.
constexpr int maxLinesPerOrder = 200;

// ---------------- The state table ----------------

void addState(PageRow& row, const QByteArray& state, const QByteArray& detailText, const QString& created)
{
    auto put = [&](const char* column, const QString& value) { row.values.emplace_back(QString::fromUtf8(column), value); };
    const QString s = text(state);
    if (s != QStringLiteral("未发货") && s != QStringLiteral("未付款") && s != QStringLiteral("已取消"))
        put("printime", created);
    if (s == QStringLiteral("未发货")) {
        put("statu", QStringLiteral("等待发货"));
    } else if (s == QStringLiteral("已确认收货")) {
        put("statu", QStringLiteral("已成功"));
        // 1, not "archived": the history's transfer still has to copy the order.
        put("outb", QStringLiteral("1"));
    } else if (s == QStringLiteral("退款中")) {
        put("statu", QStringLiteral("等待发货"));
        put("退款", QStringLiteral("已申请"));
    } else if (s == QStringLiteral("未确认收货")) {
        put("statu", QStringLiteral("已发货"));
    } else if (s == QStringLiteral("未付款")) {
        put("statu", QStringLiteral("待付款"));
    } else if (s == QStringLiteral("已取消")) {
        put("statu", QStringLiteral("已关闭"));
    } else if (s.isEmpty()) {
        QByteArray t = detailText;
        cutAt(t, "text", 7);
        const QString refund = text(upTo(t, "\""));
        if (refund == QStringLiteral("退款中")) put("退款", QStringLiteral("已申请"));
        else if (refund == QStringLiteral("退款成功")) put("退款", QStringLiteral("已退款"));
        else if (refund == QStringLiteral("退款关闭")) put("退款", QString());
        put("statu", QStringLiteral("等待发货"));
    }
}

// ---------------- The address line ----------------

// Field n (1-based): the text before the nth "，", after the one before it; empty when
// the nth is missing. `start` gets the field's offset.
QByteArray field(const QByteArray& line, int n, qsizetype* start = nullptr)
{
    static const QByteArray comma = g("，");
    qsizetype from = 0;
    for (int i = 1; i <= n; ++i) {
        const qsizetype at = line.indexOf(comma, from);
        if (at < 0) {
            if (start) *start = line.size();
            return QByteArray();
        }
        if (i == n) {
            if (start) *start = from;
            return line.mid(from, at - from);
        }
        from = at + comma.size();
    }
    return QByteArray();
}

// Token k (1-based) of the text, tokens ending in a single blank; empty when no blank follows.
QByteArray token(const QByteArray& t, int k)
{
    qsizetype from = 0;
    for (int i = 1; i <= k; ++i) {
        const qsizetype at = t.indexOf(' ', from);
        if (at < 0) return QByteArray();
        if (i == k) return t.mid(from, at - from);
        from = at + 1;
    }
    return QByteArray();
}

void addAddress(PageRow& row, const QByteArray& line)
{
    auto put = [&](const char* column, const QByteArray& value) { row.values.emplace_back(QString::fromUtf8(column), text(value)); };
    const QByteArray recipient = field(line, 1);
    put("姓名", recipient);
    put("name", recipient);
    QByteArray phone = field(line, 2);
    if (phone.startsWith("86-")) phone = phone.mid(3);
    QByteArray mobile, landline;
    const QByteArray third = field(line, 3);
    qsizetype addressStart = 0;
    QByteArray address;
    if (third.startsWith('8') || third.startsWith('0') || third.size() < 2) {
        mobile = phone;
        landline = third.startsWith("86-") ? third.mid(3) : third;
        phone = landline + ' ' + mobile;
        address = field(line, 4, &addressStart);
    } else {
        address = field(line, 3, &addressStart);
        (phone.startsWith('1') ? mobile : landline) = phone;
    }
    put("电话", phone);
    put("手机", mobile);
    put("固话", landline);
    put("地址", address);
    const QByteArray rest = line.mid(addressStart);
    put("省", token(rest, 1));
    put("城市", token(rest, 2));
    const QByteArray district = token(rest, 3);
    const QString d = text(district);
    if (d.contains(QStringLiteral("镇")) || d.contains(QStringLiteral("街道")) || d.contains(QStringLiteral("乡")) ||
        d.contains(QStringLiteral("农场"))) {
        put("town", district);
        put("区", QByteArray());
        put("详细地址", token(rest, 4));
    } else {
        put("区", district);
        put("town", token(rest, 4));
        put("详细地址", token(rest, 5));
    }
}

// The part of the goods text that belongs to the current line: up to the next goods
// link. The rest is left for the next line.
QByteArray takeLineGoods(QByteArray& goods)
{
    static const QByteArray goodsLink = g("宝贝详情") + '"';
    const qsizetype next = goods.indexOf(goodsLink, 1);
    QByteArray line = next < 0 ? goods : goods.left(next);
    goods = next < 0 ? QByteArray() : goods.mid(next);
    return line;
}

// The variant names of a line, run together; nothing when it shows none.
std::optional<QByteArray> variantNamesOf(QByteArray lineGoods)
{
    static const QByteArray name = "sku-mod__name";
    if (find(lineGoods, name) == 0) return std::nullopt;
    QByteArray variant;
    while (const qsizetype at = find(lineGoods, name)) {
        lineGoods = gbk::from(lineGoods, at + 13);
        for (int i = 0; i < 4; ++i) cutAt(lineGoods, tagEnd, 2);
        variant += upTo(lineGoods, "<");
    }
    return variant;
}

}

SoldList readSoldList(const QByteArray& page)
{
    SoldList list;
    QByteArray t = gbk::from(page, 30000);
    if (const qsizetype total = find(t, "\"totalNumber")) {
        list.totalFound = true;
        list.total = text(upTo(gbk::from(t, total + 15), ","));
    }
    for (;;) {
        const qsizetype p = find(t, orderMarker);
        if (p == 0 || list.orderIds.size() == maxListedOrders) break;
        t = gbk::from(t, p - 1);
        const char flag = t.isEmpty() ? 0 : t[0];
        list.flags << (flag >= '0' && flag <= '9' ? flag - '0' : 0);
        t = gbk::from(t, 13);
        list.orderIds << text(upTo(t, "\\"));
        const qsizetype next = find(t, orderMarker);
        QByteArray block = next > 0 ? t.left(next) : t;
        while (const qsizetype info = find(block, "itemInfo")) {
            block = gbk::from(block, info + 10);
            QByteArray code;
            // A block without a value gives an empty one, so the values after it keep their places.
            const qsizetype nextInfo = find(block, "itemInfo");
            const qsizetype value = find(block, "\"value");
            if (value > 0 && (nextInfo == 0 || value < nextInfo)) {
                block = gbk::from(block, value + 11);
                code = upTo(block, "\\");
            }
            if (list.itemCodes.size() < maxItemValues) list.itemCodes << text(code);
        }
    }
    return list;
}

OrderPage readOrderPage(const QByteArray& page, const QString& orderId, int flag, const QStringList& itemCodes,
                        int& itemPos)
{
    OrderPage order;
    QByteArray detailText = page;
    // Nick, and the head of the page with the seller's memo and the buyer's message.
    QByteArray head = detailText.left(find(detailText, g(">昵称")) + 9);
    cutAt(detailText, g(">昵称"), 9);
    cutAt(detailText, tagEnd, 2);
    const QByteArray nick = upTo(detailText, "<");
    bool hasMemo = false, hasMessage = false;
    QByteArray memo, message;
    if (const QByteArray memoMark = "$1.0.$1.$1\">"; find(head, memoMark) > 0) {
        QByteArray h = head;
        cutAt(h, memoMark, 12);
        memo = upTo(h, "<");
        hasMemo = true;
    }
    if (find(head, g("留言：")) > 0) {
        cutAt(head, g("留言："), 5);
        cutAt(head, tagEnd, 2);
        message = upTo(head, "<");
        hasMessage = true;
    }
    head = detailText;

    cutAt(detailText, ">(", 2);
    cutAt(detailText, ":", 1);
    bool postageOk = false;
    const double postage = text(upTo(detailText, "<")).trimmed().toDouble(&postageOk);
    if (!postageOk) return order;
    order.readable = true;
    detailText = head;

    cutAt(detailText, g(">创建"), 9);
    cutAt(detailText, ">20", 1);
    const QString created = text(upTo(detailText, "<"));
    cutAt(detailText, g(">付款"), 9);
    QString paid = created;
    if (find(detailText, ">20") > 0) {
        cutAt(detailText, ">20", 1);
        paid = text(upTo(detailText, "<"));
    }
    cutAt(detailText, g("宝贝详情") + '"', 9);
    cutAt(detailText, "_id", 1);
    cutAt(detailText, ">", 1);
    order.title = text(upTo(detailText, "<"));
    QByteArray goods = detailText.left(find(detailText, g("收款<")));
    detailText = detailText.left(find(detailText, "payInfo"));
    const QByteArray base = detailText;
    QByteArray totalText = base;
    cutAt(totalText, g("收款<"), 5);
    cutAt(totalText, "<strong", 7);
    cutAt(totalText, tagEnd, 2);
    // The order's total stands on its first line, as a download writes it: the merge
    // pass adds up every line's.
    const QString total = text(upTo(totalText, "<"));

    for (int k = 1; k <= maxLinesPerOrder; ++k) {
        PageRow row;
        auto put = [&](const char* column, const QString& value) { row.values.emplace_back(QString::fromUtf8(column), value); };
        if (k == 1) {
            put("旗帜", QString::number(flag));
            if (hasMemo) put("卖家备注", text(memo));
            if (hasMessage) put("买家留言", text(message));
            put("运费", QString::number(postage, 'g', 15));
        }
        put("付款总额", k == 1 ? total : QStringLiteral("0"));
        put("tid", orderId);
        put("订单号", orderId);
        put("orderno", QString::number(k));
        put("ordercount", QStringLiteral("1"));
        put("channel", QStringLiteral("TB"));
        put("creatime", created);
        put("paytime", paid);
        put("pay_time", paid);
        put("gid", QStringLiteral("0"));

        cutAt(detailText, "priceInfo", 14);
        put("单价", text(upTo(detailText, "\\")));
        cutAt(detailText, "\"quantity", 14);
        const QString quantity = text(upTo(detailText, "\\"));
        put("数量", quantity);
        put("总数量", quantity);
        cutAt(detailText, subOrderMarker, 9);
        row.oid = text(upTo(detailText, ","));
        put("oid", row.oid);
        if (row.oid != orderId) put("odlb", QStringLiteral("2"));

        // Each line's state and names are read from its own part of the goods text, so
        // a line that shows no names does not take those of the line after it.
        const QByteArray lineGoods = takeLineGoods(goods);
        addState(row, upTo(gbk::from(lineGoods, find(lineGoods, "2.$0.$0\">") + 9), "<"), detailText, created);
        if (const std::optional<QByteArray> variant = variantNamesOf(lineGoods)) {
            put("properties", text(*variant));
            put("规格", text(*variant));
        }

        cutAt(detailText, "\"pic\\\"", 9);
        QByteArray picture = detailText.left(std::max<qsizetype>(0, find(detailText, "\\\"") - 9));
        picture.replace("\\", "");
        put("pic", QStringLiteral("http:") + text(picture));
        put("品名", order.title);
        put("内件信息", QStringLiteral("-"));
        const bool more = find(detailText, subOrderMarker) > 0;
        const QByteArray rest = detailText;

        QByteArray t = base;
        cutAt(t, g(">收货地址"), 9);
        cutAt(t, tagEnd, 2);
        cutAt(t, tagEnd, 2);
        put("昵称", text(nick));
        put("buyer_nick", text(nick));
        addAddress(row, upTo(t, "<"));
        put("商家编码", itemPos >= 0 && itemPos < itemCodes.size() ? itemCodes[itemPos] : QString());
        ++itemPos;
        order.rows.push_back(std::move(row));
        if (!more) break;
        detailText = rest;
    }
    return order;
}
