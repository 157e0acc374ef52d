/*
 * Turns a parsed JSON page into TradeRecord values in one pass over the tree. readTrades starts
 * walk, which goes down through objects and hands an array's object elements to readTrade, and
 * that calls readLine for the sub-orders. Most fields pass through read with a converter fitting
 * their type, so a value of the wrong type ends as an empty optional instead of an error. No state
 * outlives a call; the one result vector is passed down and appended to.
 */
#include "TradeRecords.h"
#include <cmath>

namespace {
// The length comes from the distance between the two pointers, so a zero byte inside the text does
// not cut it short. Callers check isString first.
QString utf8(const Json::Value& v)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    v.getString(&begin, &end);
    return QString::fromUtf8(begin, end - begin);
}

// Texts come as JSON strings; a number or a boolean in their place is taken as it reads.
OptText text(const Json::Value& v)
{
    if (v.isString()) return utf8(v);
    if (v.isBool()) return QString::fromLatin1(v.asBool() ? "true" : "false");
    if (v.isIntegral()) return QString::fromStdString(v.asString());
    if (v.isDouble()) return QString::number(v.asDouble(), 'g', 15);
    return std::nullopt;
}

// Amounts come as decimal texts; a JSON number is taken too. Anything else is absent.
OptNumber number(const Json::Value& v)
{
    if (v.isNumeric() && !v.isBool()) {
        const double d = v.asDouble();
        if (std::isfinite(d)) return d;
        return std::nullopt;
    }
    if (!v.isString()) return std::nullopt;
    bool ok = false;
    const double d = utf8(v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<qint64> whole(const Json::Value& v)
{
    const OptNumber d = number(v);
    // Up to 9e15, which is below 2^53, a double holds whole numbers exactly and fits qint64.
    // llround takes halves away from zero: "2.5" gives 3.
    if (!d || std::fabs(*d) > 9e15) return std::nullopt;
    return qint64(std::llround(*d));
}

std::optional<bool> flag(const Json::Value& v)
{
    if (v.isBool()) return v.asBool();
    // Only the exact text counts: "True" or "1" reads as false, not as absent.
    if (v.isString()) return utf8(v) == QLatin1String("true");
    if (v.isNumeric()) return v.asDouble() != 0;
    return std::nullopt;
}

// Null when the key is missing. A JSON null is found, but the converters return nothing for it, so
// both end as absent.
const Json::Value* member(const Json::Value& object, const char* name)
{
    return object.find(name, name + std::char_traits<char>::length(name));
}

template <class T>
void read(const Json::Value& object, const char* name, T& target, std::optional<typename T::value_type> (*conv)(const Json::Value&))
{
    if (const Json::Value* v = member(object, name)) target = conv(*v);
}

TradeLine readLine(const Json::Value& o)
{
    TradeLine l;
    read(o, "item_meal_name", l.itemMealName, text);
    read(o, "num", l.num, whole);
    // A numeric id goes through a double and is printed with up to 15 significant digits:
    // 520813250866 becomes that same text, without an exponent.
    if (const Json::Value* v = member(o, "num_iid"))
        l.numIid = v->isNumeric() && !v->isBool() ? QString::number(v->asDouble(), 'g', 15) : text(*v);
    read(o, "oid", l.oid, text);
    read(o, "outer_iid", l.outerIid, text);
    read(o, "outer_sku_id", l.outerSkuId, text);
    read(o, "pic_path", l.picPath, text);
    read(o, "price", l.price, number);
    read(o, "refund_status", l.refundStatus, text);
    read(o, "seller_type", l.sellerType, text);
    read(o, "sku_properties_name", l.skuPropertiesName, text);
    read(o, "title", l.title, text);
    read(o, "total_fee", l.totalFee, number);
    return l;
}

void readTrade(const Json::Value& o, std::vector<TradeRecord>& trades)
{
    const Json::Value* tid = member(o, "tid");
    const OptText id = tid ? text(*tid) : std::nullopt;
    if (!id || id->isEmpty()) return;   // nothing to find or store it by
    TradeRecord t;
    t.tid = *id;
    read(o, "buyer_nick", t.buyerNick, text);
    read(o, "cod_fee", t.codFee, number);
    read(o, "created", t.created, text);
    read(o, "has_buyer_message", t.hasBuyerMessage, flag);
    read(o, "order_tax_fee", t.orderTaxFee, number);
    read(o, "pay_time", t.payTime, text);
    read(o, "payment", t.payment, number);
    read(o, "post_fee", t.postFee, number);
    read(o, "receiver_address", t.receiverAddress, text);
    read(o, "receiver_city", t.receiverCity, text);
    read(o, "receiver_district", t.receiverDistrict, text);
    read(o, "receiver_mobile", t.receiverMobile, text);
    read(o, "receiver_name", t.receiverName, text);
    read(o, "receiver_phone", t.receiverPhone, text);
    read(o, "receiver_state", t.receiverState, text);
    read(o, "receiver_town", t.receiverTown, text);
    read(o, "seller_flag", t.sellerFlag, whole);
    read(o, "status", t.status, text);
    read(o, "trade_from", t.tradeFrom, text);
    read(o, "type", t.type, text);
    read(o, "yfx_fee", t.yfxFee, number);
    const Json::Value* container = nullptr;
    // If {"orders":{"order":[a,b]}} is the only object member, container is the value of orders,
    // its first member is the array, and a and b become two lines. Without such a member the trade
    // is still kept, with no lines.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it->isObject()) container = &*it;
    if (container && !container->empty()) {
        const Json::Value& list = *container->begin();
        if (list.isArray())
            for (const Json::Value& line : list)
                if (line.isObject()) t.lines.push_back(readLine(line));
    }
    trades.push_back(std::move(t));
}

void walk(const Json::Value& v, std::vector<TradeRecord>& trades)
{
    if (v.isObject()) {
        for (const Json::Value& m : v) walk(m, trades);
    } else if (v.isArray()) {
        // Arrays end the descent: a trade's own sub-order array is left to readTrade and not taken
        // for another list of trades.
        for (const Json::Value& trade : v)
            if (trade.isObject()) readTrade(trade, trades);
    }
}
}

std::vector<TradeRecord> readTrades(const Json::Value& page)
{
    std::vector<TradeRecord> trades;
    walk(page, trades);
    return trades;
}
