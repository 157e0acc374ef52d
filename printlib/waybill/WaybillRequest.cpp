/*
 * Composes the JSON messages that ask for a waybill number, by joining GBK byte strings. Text
 * values go through str, which escapes and quotes them, and member puts the key in front, so
 * objects nest by concatenation and the commas are written by hand. The relay and the gateway
 * share platformRequest and differ there in key spelling alone, while kdnWaybillRequest lays out
 * its own message. Nothing is sent or stored here.
 */
#include "WaybillRequest.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "JsonText.h"

namespace {

enum class Channel { Relay, Link, Kdn };

// Takes raw text only: a value passed twice would be escaped twice, and a finished object would
// turn into a string.
QByteArray str(const QByteArray& value) { return '"' + waybillJsonText(value) + '"'; }

// A number written bare: the account's seller id as digits, anything else as a string.
QByteArray bareNumber(const QByteArray& value)
{
    // An empty id must not count as digits: written bare it would leave nothing after the colon
    // and break the JSON. So 20881 stays bare, while 20a and an empty id are quoted.
    bool digits = !value.isEmpty();
    for (char c : value) digits = digits && c >= '0' && c <= '9';
    return digits ? value : str(value);
}

// The json part goes in unchanged, so it has to be finished JSON already: a result of str, a
// number, or a bracketed object or array.
QByteArray member(const char* key, const QByteArray& json) { return QByteArray("\"") + key + "\":" + json; }

// The limit counts bytes of the raw text. Callers cut before they escape, so an escape sequence is
// never split; an 11-digit mobile passes whole.
QByteArray first20(const QByteArray& text) { return gbk::safeCutKeepingAll(text, 20); }

// The relay and the gateway take one message under two spellings of its keys.
QByteArray platformRequest(const WaybillOrder& o, const WaybillSender& s, const QByteArray& templateUrl, Channel ch)
{
    const bool snake = ch == Channel::Relay;
    auto k = [snake](const char* snakeKey, const char* camelKey) { return snake ? snakeKey : camelKey; };

    const QByteArray sender = "{" + member("address", "{" + member("district", str(s.district)) + "," +
                                                          member("province", str(s.province)) + "," +
                                                          member("town", str(s.town)) + "," +
                                                          member("city", str(s.city)) + "," +
                                                          member("detail", str(s.detail)) + "}") +
                              "," + member("phone", str(first20(s.phone))) + "," + member("name", str(s.name)) + "}";

    // Each piece appended to trade ends in a comma except the recipient, which therefore has to
    // stay last.
    QByteArray trade = "{" + member(k("template_url", "templateUrl"), str(templateUrl)) + "," +
                       member(k("user_id", "userId"), bareNumber(s.sellerId)) + "," +
                       member(k("object_id", "objectId"), str("1")) + ",";
    // Without cash on delivery the whole services member is left out. An amount of 25.50 gives
    // {"SVC-COD":{"value":"25.50"}}.
    if (o.cod)
        trade += member(k("logistics_services", "logisticsServices"),
                        "{" + member("SVC-COD", "{" + member("value", str(o.codAmount)) + "}") + "}") + ",";
    trade += member(k("order_info", "orderInfo"),
                    "{" + member(k("order_channels_type", "orderChannelsType"), str(o.channel)) + "," +
                        member(k("trade_order_list", "tradeOrderList"), "[" + str(o.orderNo) + "]") + "}") + ",";
    // An order without a serial is sent as package 1. The id is a string, the count a bare number.
    trade += member(k("package_info", "packageInfo"),
                    "{" + member("id", str(o.serial.isEmpty() ? QByteArray("1") : o.serial)) + "," +
                        member("items", "[{" + member("count", QByteArray::number(o.quantity)) + "," +
                                            member("name", str(waybillItemText(o.items))) + "}]") + "}") + ",";
    trade += member("recipient", "{" + member("phone", str(first20(o.phone))) + "," + member("name", str(o.name)) + "," +
                                     member("address", "{" + member("district", str(o.district)) + "," +
                                                           member("province", str(o.province)) + "," +
                                                           member("city", str(o.city)) + "," +
                                                           member("detail", str(o.detail)) + "}") + "}");
    trade += "}";

    return "{" + member(k("cp_code", "cpCode"), str(s.carrier)) + "," + member("sender", sender) + "," +
           member(k("trade_order_info_dtos", "tradeOrderInfoDtos"), "[" + trade + "]") + "}";
}

}

QByteArray waybillItemText(const QByteArray& items) { return gbk::safeCutKeepingAll(items, 128); }

QByteArray waybillJsonText(const QByteArray& value)
{
    // KDNiao reads an apostrophe as the end of a string as well.
    return toGbkKeepingAll(jsonEscaped(fromGbkKeepingAll(value)).replace(u'\'', QStringLiteral("\\u0027")));
}

bool isPostalCarrier(const QByteArray& carrier) { return carrier == "YZPY" || carrier == "YZBK" || carrier == "EMS"; }

QByteArray relayWaybillRequest(const WaybillOrder& order, const WaybillSender& sender, const QByteArray& templateUrl)
{
    return platformRequest(order, sender, templateUrl, Channel::Relay);
}

QByteArray linkWaybillRequest(const WaybillOrder& order, const WaybillSender& sender, const QByteArray& templateUrl)
{
    return platformRequest(order, sender, templateUrl, Channel::Link);
}

QByteArray kdnWaybillRequest(const WaybillOrder& o, const WaybillSender& s, const CarrierAccount& a)
{
    const QByteArray sender = "{" + member("ExpAreaName", str(s.district)) + "," + member("ProvinceName", str(s.province)) +
                              "," + member("CityName", str(s.city)) + "," + member("Address", str(s.detail)) + "," +
                              member("Mobile", str(s.mobile)) + "," + member("Tel", str(first20(s.tel))) + "," +
                              member("Name", str(s.name)) + "," + member("PostCode", str(s.postcode)) + "}";
    // A country, when the order has one, takes the place of the district rather than standing
    // beside it.
    const QByteArray receiver = "{" + member("Tel", str(first20(o.phone))) + "," + member("Name", str(o.name)) + "," +
                                member("ExpAreaName", str(o.country.isEmpty() ? o.district : o.country)) + "," +
                                member("ProvinceName", str(o.province)) + "," + member("CityName", str(o.city)) + "," +
                                member("Address", str(o.detail)) + "," + member("PostCode", str(o.postcode)) + "}";
    // OrderCode joins the carrier's first letter, the order number and the serial: YD, 1001 and 3
    // give Y10013. PayType is 2 for type d2 and 1 for any other type, an empty one included.
    return "{" + member("ShipperCode", str(s.carrier)) + "," + member("CustomerName", str(a.customerName)) + "," +
           member("CustomerPwd", str(a.customerPwd)) + "," + member("MonthCode", str(a.customerPwd)) + "," +
           member("SendSite", str(a.sendSite)) + "," + member("ExpType", "1") + "," + member("IsNotice", "1") + "," +
           member("Sender", sender) + "," + member("PayType", o.type == "d2" ? "2" : "1") + "," +
           member("OrderCode", str(s.carrier.left(1) + o.orderNo + o.serial)) + "," + member("Receiver", receiver) +
           "," + member("Commodity", "[{" + member("GoodsName", str(waybillItemText(o.items))) + "}]") + "," +
           member("Quantity", QByteArray::number(o.quantity)) + "," + member("IsReturnPrintTemplate", "0") + "}";
}
