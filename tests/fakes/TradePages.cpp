/*
 * Builds order-list JSON by joining strings, from trades filled in by hand or derived by
 * generatedTrades from a running number. tradePage writes each trade through tradeJson, which
 * writes its lines through lineJson. Nothing is random or shared, so the same numbers give the
 * same trades on every call.
 */
#include "TradePages.h"
#include "JsonText.h"

namespace {
QString quoted(const QString& text) { return '"' + jsonEscaped(text) + '"'; }

// The value must be finished JSON: text goes through quoted first, while numbers, booleans and
// nested objects are passed as they are. The trailing comma is left for the caller to cut.
void add(QString& json, const char* key, const QString& value)
{
    json += quoted(QString::fromLatin1(key)) + ':' + value + ',';
}

QString lineJson(const FakeTradeLine& l)
{
    QString json = QStringLiteral("{");
    if (!l.meal.isEmpty()) add(json, "item_meal_name", quoted(l.meal));
    add(json, "num", QString::number(l.num));
    add(json, "num_iid", QString::number(l.numIid));
    add(json, "oid", quoted(l.oid));
    add(json, "outer_iid", quoted(l.outerIid));
    add(json, "outer_sku_id", quoted(l.outerSkuId));
    add(json, "pic_path", quoted(QStringLiteral("https://img.example/") + l.oid + QStringLiteral(".jpg")));
    add(json, "price", quoted(l.price));
    add(json, "refund_status", quoted(l.refund));
    add(json, "seller_type", quoted(l.sellerType));
    if (!l.sku.isEmpty()) add(json, "sku_properties_name", quoted(l.sku));
    add(json, "title", quoted(l.title));
    add(json, "total_fee", quoted(l.totalFee));
    json.chop(1);
    return json + '}';
}

QString tradeJson(const FakeTrade& t)
{
    QString json = QStringLiteral("{");
    add(json, "buyer_nick", quoted(t.nick));
    if (!t.codFee.isEmpty()) add(json, "cod_fee", quoted(t.codFee));
    add(json, "created", quoted(t.created));
    add(json, "has_buyer_message", t.hasMessage ? QStringLiteral("true") : QStringLiteral("false"));
    QString lines;
    for (const FakeTradeLine& l : t.lines) lines += lineJson(l) + ',';
    // Without lines there is no comma to cut; chop leaves an empty string alone, and the array
    // comes out as [].
    lines.chop(1);
    add(json, "orders", QStringLiteral("{\"order\":[") + lines + QStringLiteral("]}"));
    add(json, "pay_time", quoted(t.payTime));
    add(json, "payment", quoted(t.payment));
    add(json, "post_fee", quoted(t.postFee));
    add(json, "receiver_address", quoted(t.address));
    add(json, "receiver_city", quoted(t.city));
    add(json, "receiver_district", quoted(t.district));
    add(json, "receiver_mobile", quoted(t.mobile));
    add(json, "receiver_name", quoted(t.name));
    add(json, "receiver_phone", quoted(t.phone));
    add(json, "receiver_state", quoted(t.state));
    if (!t.town.isEmpty()) add(json, "receiver_town", quoted(t.town));
    add(json, "seller_flag", QString::number(t.sellerFlag));
    add(json, "status", quoted(t.status));
    add(json, "tid", quoted(t.tid));
    add(json, "trade_from", quoted(QStringLiteral("WAP,JHS")));
    add(json, "type", quoted(t.type));
    if (!t.yfxFee.isEmpty()) add(json, "yfx_fee", quoted(t.yfxFee));
    json.chop(1);
    return json + '}';
}
}

FakeTrade fakeTrade(const QString& tid, int lines)
{
    FakeTrade t;
    t.tid = tid;
    for (int i = 1; i <= lines; ++i) {
        FakeTradeLine l;
        l.oid = tid + '-' + QString::number(i);
        l.title = QStringLiteral("商品%1").arg(i);
        l.numIid = 520000000000LL + i;
        t.lines.push_back(l);
    }
    return t;
}

QString tradePage(const std::vector<FakeTrade>& trades, bool hasNext)
{
    QString list;
    for (const FakeTrade& t : trades) list += tradeJson(t) + ',';
    list.chop(1);
    // total_results counts the trades of this page alone, also when has_next is true.
    return QStringLiteral("{\"trades_sold_get_response\":{\"has_next\":") +
           (hasNext ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(",\"total_results\":") +
           QString::number(trades.size()) + QStringLiteral(",\"trades\":{\"trade\":[") + list + QStringLiteral("]}}}");
}

std::vector<FakeTrade> generatedTrades(int first, int count)
{
    std::vector<FakeTrade> trades;
    trades.reserve(count);
    for (int i = first; i < first + count; ++i) {
        // Multiples of 5 get four lines, other multiples of 3 get three, and of the rest odd
        // numbers get three and even ones one: 10 gives 4, 9 and 7 give 3, 8 gives 1.
        FakeTrade t = fakeTrade(QString::number(3900000000000LL + i), 1 + (i * 7 % 5 == 0 ? 3 : i % 3 == 0 ? 2 : i % 2 * 2));
        t.nick = QStringLiteral("买家%1").arg(i);
        // Name, mobile and address repeat together every 4000 trades, so 1 and 4001 are one
        // recipient under two nicks.
        t.name = QStringLiteral("收件人%1").arg(i % 4000);
        t.mobile = QStringLiteral("138%1").arg(10000000 + i % 4000);
        t.address = QStringLiteral("文三路%1号").arg(i % 4000);
        // Day and hour both follow i % 7, so times do not simply rise with i: 10 gives 2024-05-04
        // 20:10:00, 14 gives 2024-05-01 17:14:00.
        t.payTime = QStringLiteral("2024-05-%1 %2:%3:00")
                        .arg(1 + i % 7, 2, 10, QLatin1Char('0'))
                        .arg(17 + i % 7, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'));
        t.created = t.payTime;
        if (i % 20 == 3) t.type = QStringLiteral("cod");
        // The size test guards lines[1]: trade 4 has one line and is passed over, trade 29 has
        // three and its second is refunded.
        if (i % 25 == 4 && t.lines.size() > 1) {
            t.lines[1].refund = QStringLiteral("SUCCESS");
        }
        // Codes overlap between neighbours: SKU8 is on the second line of trade 7 and the first of
        // trade 8.
        for (size_t k = 0; k < t.lines.size(); ++k) t.lines[k].outerIid = QStringLiteral("SKU%1").arg(i % 300 + int(k));
        trades.push_back(t);
    }
    return trades;
}
