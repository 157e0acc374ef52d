#include "SellerSite.h"
#include "SellerPageText.h"

namespace {
// The order as its detail page shows it: money and recipient as the relay lists them; the
// address line's fourth part is the town, left blank when the trade has none.
DetailOrder detailOf(const FakeTrade& t)
{
    DetailOrder d;
    d.nick = t.nick;
    d.memo = t.memo;
    d.postage = t.postFee;
    d.created = t.created;
    d.paid = t.payTime;
    d.title = t.lines.front().title;
    d.total = t.payment;
    d.addressLine = t.name + QStringLiteral("，86-") + t.mobile + QStringLiteral("，") + t.state + ' ' + t.city + ' ' +
                    t.district + ' ' + t.town + ' ' + t.address + QStringLiteral(" ，");
    for (const FakeTradeLine& line : t.lines)
        d.lines.push_back({line.oid, line.price, QString::number(line.num), QStringLiteral("未发货"), {}, QString()});
    return d;
}
}  // namespace

void serveSellerPages(FakeWebService& site, const std::vector<FakeTrade>& orders)
{
    std::vector<ListedOrder> listed;
    for (const FakeTrade& t : orders) {
        listed.push_back({t.tid, '0', {QStringLiteral("A1")}});
        site.answerFor(QStringLiteral("/trade/detail/trade_order_detail.htm"), "biz_order_id", t.tid.toUtf8(),
                       FakeAnswer::gbk(pageAround(detailText(detailOf(t)), "gbk")));
    }
    site.answer(QStringLiteral("/trade/itemlist/list_sold_items.htm"),
                FakeAnswer::gbk(pageAround(soldListText(listed, QString::number(orders.size())), "gbk")));
}
