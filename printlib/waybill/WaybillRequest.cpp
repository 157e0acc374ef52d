#include "WaybillRequest.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "JsonText.h"

namespace {

enum class Channel { Relay, Link, Kdn };

// Every value passes the services' own guards (full-width ％ and ＆, no backslash;
// the gateway and KDNiao read "+" as a blank, so it goes too) and is then written as
// a JSON string, so a quote, an apostrophe or a line break in an address cannot
// break the message.
QByteArray str(QByteArray value, Channel channel)
{
    gbk::replaceAll(value, "%", toGbk(QStringLiteral("％")));
    gbk::replaceAll(value, "&", toGbk(QStringLiteral("＆")));
    gbk::removeAll(value, "\\");
    if (channel != Channel::Relay) gbk::removeAll(value, "+");
    // KDNiao reads an apostrophe as the end of a string as well.
    const QString escaped = jsonEscaped(fromGbk(value)).replace(u'\'', QStringLiteral("\\u0027"));
    return '"' + toGbk(escaped) + '"';
}

// A number written bare: the account's seller id as digits, anything else as a string.
QByteArray bareNumber(const QByteArray& value, Channel channel)
{
    bool digits = !value.isEmpty();
    for (char c : value) digits = digits && c >= '0' && c <= '9';
    return digits ? value : str(value, channel);
}

QByteArray member(const char* key, const QByteArray& json) { return QByteArray("\"") + key + "\":" + json; }

QByteArray first20(const QByteArray& text) { return gbk::safeCut(text, 20); }

// The relay and the gateway take one message under two spellings of its keys.
QByteArray platformRequest(const WaybillOrder& o, const WaybillSender& s, const QByteArray& templateUrl, Channel ch)
{
    const bool snake = ch == Channel::Relay;
    auto k = [snake](const char* snakeKey, const char* camelKey) { return snake ? snakeKey : camelKey; };
    auto v = [ch](const QByteArray& value) { return str(value, ch); };

    const QByteArray sender = "{" + member("address", "{" + member("district", v(s.district)) + "," +
                                                          member("province", v(s.province)) + "," +
                                                          member("town", v(s.town)) + "," +
                                                          member("city", v(s.city)) + "," +
                                                          member("detail", v(s.detail)) + "}") +
                              "," + member("phone", v(first20(s.phone))) + "," + member("name", v(s.name)) + "}";

    QByteArray trade = "{" + member(k("template_url", "templateUrl"), v(templateUrl)) + "," +
                       member(k("user_id", "userId"), bareNumber(s.sellerId, ch)) + "," +
                       member(k("object_id", "objectId"), v("1")) + ",";
    if (o.cod)
        trade += member(k("logistics_services", "logisticsServices"),
                        "{" + member("SVC-COD", "{" + member("value", v(o.codAmount)) + "}") + "}") + ",";
    trade += member(k("order_info", "orderInfo"),
                    "{" + member(k("order_channels_type", "orderChannelsType"), v(o.channel)) + "," +
                        member(k("trade_order_list", "tradeOrderList"), "[" + v(o.orderNo) + "]") + "}") + ",";
    trade += member(k("package_info", "packageInfo"),
                    "{" + member("id", v(o.serial.isEmpty() ? QByteArray("1") : o.serial)) + "," +
                        member("items", "[{" + member("count", QByteArray::number(o.quantity)) + "," +
                                            member("name", v(waybillItemText(o.items))) + "}]") + "}") + ",";
    trade += member("recipient", "{" + member("phone", v(first20(o.phone))) + "," + member("name", v(o.name)) + "," +
                                     member("address", "{" + member("district", v(o.district)) + "," +
                                                           member("province", v(o.province)) + "," +
                                                           member("city", v(o.city)) + "," +
                                                           member("detail", v(o.detail)) + "}") + "}");
    trade += "}";

    return "{" + member(k("cp_code", "cpCode"), v(s.carrier)) + "," + member("sender", sender) + "," +
           member(k("trade_order_info_dtos", "tradeOrderInfoDtos"), "[" + trade + "]") + "}";
}

}

QByteArray waybillItemText(const QByteArray& items)
{
    QByteArray text = items;
    gbk::replaceAll(text, "%", toGbk(QStringLiteral("％")));
    gbk::replaceAll(text, "&", toGbk(QStringLiteral("＆")));
    gbk::removeAll(text, "\"");
    return gbk::safeCut(text, 128);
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
    auto v = [](const QByteArray& value) { return str(value, Channel::Kdn); };
    QByteArray address = o.detail;
    gbk::removeAll(address, "\"");
    const QByteArray sender = "{" + member("ExpAreaName", v(s.district)) + "," + member("ProvinceName", v(s.province)) +
                              "," + member("CityName", v(s.city)) + "," + member("Address", v(s.detail)) + "," +
                              member("Mobile", v(s.mobile)) + "," + member("Tel", v(first20(s.tel))) + "," +
                              member("Name", v(s.name)) + "," + member("PostCode", v(s.postcode)) + "}";
    const QByteArray receiver = "{" + member("Tel", v(first20(o.phone))) + "," + member("Name", v(o.name)) + "," +
                                member("ExpAreaName", v(o.country.isEmpty() ? o.district : o.country)) + "," +
                                member("ProvinceName", v(o.province)) + "," + member("CityName", v(o.city)) + "," +
                                member("Address", v(address)) + "," + member("PostCode", v(o.postcode)) + "}";
    return "{" + member("ShipperCode", v(s.carrier)) + "," + member("CustomerName", v(a.customerName)) + "," +
           member("CustomerPwd", v(a.customerPwd)) + "," + member("MonthCode", v(a.customerPwd)) + "," +
           member("SendSite", v(a.sendSite)) + "," + member("ExpType", "1") + "," + member("IsNotice", "1") + "," +
           member("Sender", sender) + "," + member("PayType", o.type == "d2" ? "2" : "1") + "," +
           member("OrderCode", v(s.carrier.left(1) + o.orderNo + o.serial)) + "," + member("Receiver", receiver) +
           "," + member("Commodity", "[{" + member("GoodsName", v(waybillItemText(o.items))) + "}]") + "," +
           member("Quantity", QByteArray::number(o.quantity)) + "," + member("IsReturnPrintTemplate", "0") + "}";
}
