/*
 * Builds the text of seller pages by joining markers and values in a fixed order. soldListText and
 * detailText give the bare text, with backslash-escaped JSON in it, and pageAround wraps such a
 * text in a document. Values go in as given, without escaping, so the caller must pass them in the
 * form the page would hold.
 */
#include "SellerPageText.h"

QString soldListText(const std::vector<ListedOrder>& orders, const QString& total)
{
    QString head = QStringLiteral("<title>已卖出的宝贝</title> tb-beacon-aplus ");
    // A dot is one byte in GBK and UTF-8 alike, so the total and the orders start past 30000 bytes
    // in either encoding.
    head += QString(30000, QLatin1Char('.'));
    QString body;
    if (!total.isEmpty()) body += QStringLiteral("\"totalNumber\\\":") + total + QStringLiteral(",");
    for (const ListedOrder& o : orders) {
        // The flag is written straight after a 1: flag '3' gives 13.
        body += QStringLiteral("{\\\"x\\\":1") + QLatin1Char(o.flag) + QStringLiteral("},\\\"id\\\":\\\"") + o.id +
                QStringLiteral("\\\",");
        for (const QString& value : o.itemValues)
            body += value.isEmpty() ? QStringLiteral("\\\"itemInfo\\\":{\\\"title\\\":\\\"t\\\"},")
                                    : QStringLiteral("\\\"itemInfo\\\":{\\\"value\\\":\\\"") + value +
                                          QStringLiteral("\\\"},");
    }
    return head + body + QStringLiteral("]");
}

QString detailText(const DetailOrder& o)
{
    QString t;
    if (!o.memo.isEmpty()) t += QStringLiteral("<div r=\"$1.0.$1.$1\">") + o.memo + QStringLiteral("</div>");
    if (!o.message.isEmpty()) t += QStringLiteral("<b>买家留言：</b><i class=\"m\">") + o.message + QStringLiteral("</i>");
    t += QStringLiteral("<dt>昵称：</dt><dd class=\"n\">") + o.nick + QStringLiteral("</dd>");
    t += QStringLiteral("<span>(运费:") + o.postage + QStringLiteral("</span>");
    t += QStringLiteral("<dt>创建时间</dt><dd>") + o.created + QStringLiteral("</dd>");
    t += QStringLiteral("<dt>付款时间</dt><dd>") + (o.paid.isEmpty() ? QStringLiteral("-") : o.paid) +
         QStringLiteral("</dd>");
    // Each line is written in two places: goods collects its HTML, placed before the total, and
    // lines its escaped JSON, placed after the address.
    QString goods, lines;
    for (size_t k = 0; k < o.lines.size(); ++k) {
        const DetailLine& l = o.lines[k];
        // Only the first line shows the order's title. The item id is 9 followed by the index: 90,
        // 91, and 910 for the eleventh line.
        goods += QStringLiteral("<a title=\"宝贝详情\" data-item_id=\"9") + QString::number(k) + QStringLiteral("\">") +
                 (k == 0 ? o.title : QStringLiteral("别的标题")) + QStringLiteral("</a>");
        goods += QStringLiteral("<s r=\"2.$0.$0\">") + l.state + QStringLiteral("</s>");
        for (const QString& name : l.variant)
            goods += QStringLiteral("<span class=\"sku-mod__name\"><i class=\"a\"><i class=\"b\"><i class=\"c\">") + name +
                     QStringLiteral("</i></i></i></span>");
        lines += QStringLiteral("\\\"priceInfo\\\":\\\"") + l.price + QStringLiteral("\\\",\\\"quantity\\\":\\\"") +
                 l.quantity + QStringLiteral("\\\",\\\"sub\\\":[1],\\\"id\\\":") + l.oid +
                 QStringLiteral(",\\\"pic\\\":\\\"") + l.picture + QStringLiteral("\\\",");
    }
    t += goods;
    t += QStringLiteral("<dt>实收款</dt><dd><strong class=\"t\">") + o.total + QStringLiteral("</strong></dd>");
    t += QStringLiteral("<dt>收货地址</dt><dd class=\"a\"><span class=\"v\">") + o.addressLine +
         QStringLiteral("</span></dd>");
    t += lines;
    t += QStringLiteral("payInfo");
    return t;
}

// The charset is only declared here; the caller must encode the result to match. A "</script>"
// inside the text would end the block early.
QString pageAround(const QString& text, const char* charset)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"") + QString::fromLatin1(charset) +
           QStringLiteral("\"></head><body><script type=\"text/plain\">") + text + QStringLiteral("</script></body></html>");
}
