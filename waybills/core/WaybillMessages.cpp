/*
 * Writes the request JSON for three channels by joining byte strings. Each request is a head with
 * the sender and template, left open at its end, plus an order part that closes it; waybillMessage
 * joins both at once, while a batch builds its head once and puts it before each order part. A
 * Writer carries the channel and form through the helpers and so settles quotes and member
 * spelling. The read functions fill the input structs from the dataset's current row;
 * writePostalPostcode changes the order row, so it has to run before that row is read if its
 * changes are to be seen.
 */
#include "WaybillMessages.h"
#include "ADODB.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "JetSql.h"
#include "JsonText.h"
#include "ServiceAddress.h"

namespace {

// Turns a UTF-8 literal into GBK so it can be compared with column bytes, which are GBK too.
QByteArray fullWidth(const char* text) { return toGbk(QString::fromUtf8(text)); }

// Holds the per-request choices, so the builders below name members and values without testing for
// quotes. Only str and bare take raw values; member and key expect a value that is already JSON
// text.
struct Writer {
    int channel;
    MessageForm form;

    // Every value as it stands, escaped inside the channel's quotes; KDNiao's strings
    // stand in apostrophes.
    QByteArray str(const QByteArray& value) const
    {
        const char quote = channel == 3 ? '\'' : '"';
        return quote + waybillJsonText(value) + quote;
    }
    QByteArray key(const char* name) const { return channel == 3 ? QByteArray("'") + name + "':" : QByteArray("\"") + name + "\":"; }
    // Relay and gateway spell the same member two ways.
    QByteArray key(const char* snake, const char* camel) const { return key(channel == 1 ? snake : camel); }
    QByteArray member(const char* name, const QByteArray& value) const { return key(name) + value; }
    QByteArray member(const char* snake, const char* camel, const QByteArray& value) const { return key(snake, camel) + value; }
    // A number sent bare; a value that is no number goes as a string, so the text stays JSON.
    QByteArray bare(const QByteArray& value) const
    {
        // An empty value starts as no number and is sent as an empty string; 123 goes bare, while
        // 12a or -5 goes in quotes.
        bool digits = !value.isEmpty();
        for (char c : value) digits = digits && c >= '0' && c <= '9';
        return digits ? value : str(value);
    }
};

// The limit counts bytes, not characters: a Chinese character takes two in GBK.
QByteArray first(const QByteArray& text, int bytes) { return gbk::safeCutKeepingAll(text, bytes); }

// A filled country takes the place of the district, in the platform and the KDNiao messages alike.
QByteArray recipientDistrict(const WaybillOrder& o) { return o.country.isEmpty() ? o.district : o.country; }

QByteArray templateUrl(const Writer& w, const WaybillTemplate& t)
{
    // Only the relay's parcels use the fixed template; parcels on the gateway keep the template's
    // own did.
    const QByteArray id = w.form == MessageForm::Parcel && w.channel == 1 ? QByteArray("301") : t.did;
    return toGbk(ServiceAddress(Service::CloudPrint)) + "cloudprint/template/getStandardTemplate.json?template_id=" + id;
}

QByteArray senderAddress(const Writer& w, const WaybillSender& s)
{
    return "{" + w.member("district", w.str(s.district)) + "," + w.member("province", w.str(s.province)) + "," +
           w.member("town", w.str(s.town)) + "," + w.member("city", w.str(s.city)) + "," +
           w.member("detail", w.str(s.detail)) + "}";
}

// Relay and gateway: from the start up to object_id and its comma.
QByteArray platformHead(const Writer& w, const QByteArray& needEncrypt, const QByteArray& sender,
                        const WaybillSender& s, const WaybillTemplate& t)
{
    // Leaves the outer object, the order array and its single element open after a trailing comma.
    // platformOrderPart closes all three with its final brackets, so neither half is valid JSON
    // alone.
    return "{" + w.member("need_encrypt", "needEncrypt", needEncrypt) + "," + w.member("cp_code", "cpCode", w.str(s.carrier)) +
           "," + w.member("sender", sender) + "," + w.key("trade_order_info_dtos", "tradeOrderInfoDtos") + "[{" +
           w.member("template_url", "templateUrl", w.str(templateUrl(w, t))) + "," +
           w.member("user_id", "userId", w.bare(s.sellerId)) + "," + w.member("object_id", "objectId", w.str("1")) + ",";
}

// Relay and gateway: from logistics_services to the end.
QByteArray platformOrderPart(const Writer& w, const WaybillOrderFields& f)
{
    const WaybillOrder& o = f.order;
    QByteArray part;
    // The service name SVC-COD is the same in both spellings. An amount of 50 gives
    // {"SVC-COD":{"value":"50"}}; without cash on delivery the whole member is left out.
    if (o.cod)
        part += w.member("logistics_services", "logisticsServices",
                         "{" + w.member("SVC-COD", "{" + w.member("value", w.str(o.codAmount)) + "}") + "}") + ",";
    part += w.member("order_info", "orderInfo",
                     "{" + w.member("order_channels_type", "orderChannelsType", w.str(o.channel)) + "," +
                         w.member("trade_order_list", "tradeOrderList", "[" + w.str(o.orderNo) + "]") + "}") + ",";
    // An order without a serial gets package id 1. All goods go as one item whose name is the
    // joined item text, with the order's quantity as a bare number.
    part += w.member("package_info", "packageInfo",
                     "{" + w.member("id", w.str(o.serial.isEmpty() ? QByteArray("1") : o.serial)) + "," +
                         w.member("items", "[{" + w.member("count", QByteArray::number(o.quantity)) + "," +
                                               w.member("name", w.str(waybillItemText(o.items))) + "}]") +
                         "}") + ",";
    part += w.member("recipient", "{" + w.member("phone", w.str(first(o.phone, 20))) + "," + w.member("name", w.str(o.name)) +
                                      "," + w.member("address", "{" + w.member("district", w.str(recipientDistrict(o))) + "," +
                                                                    w.member("province", w.str(o.province)) + "," +
                                                                    w.member("city", w.str(o.city)) + "," +
                                                                    w.member("town", w.str(f.town)) + "," +
                                                                    w.member("detail", w.str(o.detail)) + "}") + "}");
    return part + "}]}";
}

// KDNiao: from the start up to the Sender object and its comma. tel: 电话, or 固话 in a batch.
QByteArray kdnHead(const Writer& w, const WaybillSender& s, const WaybillTemplate& t, const QByteArray& tel)
{
    const CarrierAccount& a = t.account;
    const QByteArray sender = "{" + w.member("ExpAreaName", w.str(s.district)) + "," + w.member("ProvinceName", w.str(s.province)) +
                              "," + w.member("CityName", w.str(s.city)) + "," + w.member("Address", w.str(s.detail)) + "," +
                              w.member("Mobile", w.str(s.mobile)) + "," + w.member("Tel", w.str(first(tel, 20))) + "," +
                              w.member("Name", w.str(s.name)) + "," + w.member("PostCode", w.str(s.postcode)) + "}";
    // Only the outer object stays open here, after the comma behind Sender; kdnOrderPart closes
    // it. ExpType and IsNotice go as bare numbers.
    return "{" + w.member("ShipperCode", w.str(s.carrier)) + "," + w.member("CustomerName", w.str(a.customerName)) + "," +
           w.member("CustomerPwd", w.str(a.customerPwd)) + "," + w.member("MonthCode", w.str(a.customerPwd)) + "," +
           w.member("SendSite", w.str(a.sendSite)) + "," + w.member("ExpType", "1") + "," + w.member("IsNotice", "1") + "," +
           w.member("Sender", sender) + ",";
}

// KDNiao: from PayType to the end.
QByteArray kdnOrderPart(const Writer& w, const WaybillOrderFields& f, const WaybillSender& s)
{
    const WaybillOrder& o = f.order;
    // The comma before PostCode belongs to the optional piece, so leaving it out for a parcel
    // still gives a well-formed object. The other forms send the member even when the postcode is
    // empty.
    const QByteArray receiver = "{" + w.member("Tel", w.str(first(o.phone, 20))) + "," + w.member("Name", w.str(o.name)) + "," +
                                w.member("ExpAreaName", w.str(recipientDistrict(o))) + "," +
                                w.member("ProvinceName", w.str(o.province)) + "," + w.member("CityName", w.str(o.city)) + "," +
                                w.member("Address", w.str(o.detail)) +
                                (w.form == MessageForm::Parcel ? QByteArray() : "," + w.member("PostCode", w.str(o.postcode))) +
                                "}";
    // PayType is 2 for order type d2 and 1 for every other type. OrderCode ends with the order
    // number and the serial: order 77 with serial 2 ends in 772, so a different serial gives the
    // same order a different code.
    return w.member("PayType", o.type == "d2" ? "2" : "1") + "," +
           w.member("OrderCode", w.str(gbk::cut(s.carrier, 1, 3) + first(s.phone, 11) + o.orderNo + o.serial)) + "," +
           w.member("Receiver", receiver) + "," +
           w.member("Commodity", "[{" + w.member("GoodsName", w.str(waybillItemText(o.items))) + "}]") + "," +
           w.member("Quantity", QByteArray::number(o.quantity)) + "," + w.member("IsReturnPrintTemplate", "0") + "}";
}

// Goes through the keeping conversion, so a character GBK lacks survives into the message.
QByteArray col(TDataSet* row, const char* name) { return toGbkKeepingAll(row->FieldByName(QString::fromUtf8(name))->AsString()); }

}  // namespace

// The sender as a batch head and a parcel carry it: no mobile, no per-order sender.
QByteArray accountSender(const Writer& w, const WaybillSender& s)
{
    return "{" + w.member("address", senderAddress(w, s)) + "," + w.member("phone", w.str(first(s.phone, 20))) + "," +
           w.member("name", w.str(s.name)) + "}";
}

QByteArray waybillMessage(int channel, const WaybillOrderFields& f, const WaybillSender& s, const WaybillTemplate& t,
                          MessageForm form)
{
    const Writer w{channel, form};
    // The order's own sender name and phone play no part on this channel; the account's sender is
    // used.
    if (channel == 3) return kdnHead(w, s, t, s.phone) + kdnOrderPart(w, f, s);
    const bool encrypt = t.id.contains("cn") || t.zjid > 0;
    if (form == MessageForm::Parcel) return platformHead(w, encrypt ? "true" : "false", accountSender(w, s), s, t) + platformOrderPart(w, f);
    // The account's mobile and landline are the defaults. An order's own sender phone replaces the
    // mobile and empties the landline, so the account's number does not go out beside it; the
    // sender name is replaced independently.
    QByteArray mobile = first(s.mobile, 20), phone = first(s.tel, 20);
    if (!f.sendPhone.isEmpty()) {
        mobile = first(f.sendPhone, 20);
        phone.clear();
    }
    const QByteArray sender = "{" + w.member("address", senderAddress(w, s)) + "," +
                              w.member("name", w.str(f.sendName.isEmpty() ? s.name : f.sendName)) + "," +
                              w.member("mobile", w.str(mobile)) + "," + w.member("phone", w.str(phone)) + "}";
    return platformHead(w, encrypt ? "true" : "false", sender, s, t) + platformOrderPart(w, f);
}

QByteArray batchRequestHead(int channel, const WaybillSender& s, const WaybillTemplate& t)
{
    const Writer w{channel, MessageForm::Batch};
    if (channel == 3) return kdnHead(w, s, t, s.tel);
    return platformHead(w, "false", accountSender(w, s), s, t);
}

QByteArray batchOrderMessage(int channel, const QByteArray& head, const WaybillOrderFields& f, const WaybillSender& s)
{
    const Writer w{channel, MessageForm::Batch};
    // The head must come from batchRequestHead for the same channel, as the order part closes the
    // brackets it left open. It is copied, not changed, so one head serves the whole batch.
    return head + (channel == 3 ? kdnOrderPart(w, f, s) : platformOrderPart(w, f));
}

WaybillOrderFields readWaybillOrderFields(TDataSet* q)
{
    return {readWaybillOrder(q), col(q, "town"), col(q, "sendname"), col(q, "sendphone")};
}

WaybillTemplate readWaybillTemplate(TDataSet* q)
{
    // Values are matched to members by position, so this order must follow the declarations of
    // WaybillTemplate and CarrierAccount.
    return {col(q, "id"), q->FieldByName(QStringLiteral("zjid"))->AsInteger(), col(q, "did"),
            CarrierAccount{col(q, "typtext1"), col(q, "typtext2"), col(q, "typtext3")}};
}

int writePostalPostcode(TDataSet* order, TADOQuery* regions)
{
    const QString province = order->FieldByName(QStringLiteral("省"))->AsString();
    const QString city = order->FieldByName(QStringLiteral("城市"))->AsString();
    regions->Close();
    // The province must match exactly, but the city may stand anywhere in 城市, so 杭州 also finds a
    // row for 杭州市.
    regions->SQL()->SetText(QStringLiteral("select 邮编,地区 from code where 省份=") + jet::quoteLiteral(province) +
                            QStringLiteral(" and 城市") + jet::likeText(city, jet::LikeMatch::Contains));
    regions->Open();
    QByteArray code = "100000";
    int index = 0;
    if (!regions->IsEmpty()) {
        // Only the openings of the district names are compared, so a different ending need not
        // prevent a match.
        const QByteArray district = gbk::cut(col(order, "区"), 1, 4);
        regions->First();
        // Kept before the walk moves the query on, as the fallback for a district without a
        // postcode.
        const QByteArray firstCode = col(regions, "邮编");
        // Counts the rows passed over: a match in the third row gives 2.
        while (!regions->Eof() && gbk::cut(col(regions, "地区"), 1, 4) != district) {
            ++index;
            regions->Next();
        }
        // At the end of the rows there is no current row to read, so the code stays empty and the
        // city's first one is used. A matching row with a blank postcode falls back the same way.
        code = regions->Eof() ? QByteArray() : col(regions, "邮编");
        if (code.isEmpty()) code = firstCode;
    }
    order->Edit();
    order->FieldByName(QStringLiteral("邮编"))->SetAsString(fromGbkKeepingAll(code));
    const QByteArray detail = col(order, "详细地址");
    const QByteArray head = code.left(3);
    // For 310000 the address counts as carrying the postcode if it holds "，310", "(310" or 310000.
    // An empty code is contained in any text, so nothing is appended then. 详细地址 alone decides for
    // both address columns.
    if (!detail.contains(fullWidth("，") + head) && !detail.contains("(" + head) && !detail.contains(code)) {
        order->FieldByName(QStringLiteral("详细地址"))->SetAsString(fromGbkKeepingAll(detail + " " + code));
        order->FieldByName(QStringLiteral("地址"))->SetAsString(fromGbkKeepingAll(col(order, "地址") + " " + code));
    }
    order->Post();
    return index;
}
