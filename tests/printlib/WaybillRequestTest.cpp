// The waybill-number request messages and their three channels, against fake
// services that record what they were sent.
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "Md5.h"
#include "ServiceAddress.h"
#include "WaybillRequest.h"
#include "WaybillSenders.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Order and sender fields hold GBK bytes, while the literals in this file are UTF-8, so each
// Chinese text passes through here before it goes into a struct.
QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }

// A complete order for the tests to copy and alter. It leaves cod, codAmount, country and type at
// their defaults, so a test that depends on one of them sets it first.
WaybillOrder anOrder()
{
    WaybillOrder o;
    o.district = g("西湖区");
    o.items = g("连衣裙*2");
    o.channel = "TB";
    o.orderNo = "2001";
    o.serial = "7";
    o.quantity = 2;
    o.phone = "13800000000";
    o.name = g("张三");
    o.province = g("浙江省");
    o.city = g("杭州市");
    o.detail = g("文三路1号");
    o.postcode = "310000";
    return o;
}

// A complete sender. The phone is 24 characters long on purpose, so that a cut to 20 shows, and it
// differs from tel, so that a message taking the wrong one of the two is noticed.
WaybillSender aSender()
{
    WaybillSender s;
    s.carrier = "YTO";
    s.district = g("余杭区");
    s.province = g("浙江省");
    s.town = g("五常街道");
    s.city = g("杭州市");
    s.detail = g("仓库2号");
    s.phone = "0571-1234567890123456789";
    s.name = g("李四");
    s.mobile = "13900000000";
    s.tel = "0571-88888888";
    s.postcode = "311100";
    s.sellerId = "12345";
    return s;
}

// QJsonDocument reads only UTF-8, so the GBK message is converted first. A parse error is recorded
// with EXPECT, since ASSERT cannot be used in a function that returns a value. The result is then
// an empty object and later lookups find nothing.
QJsonObject parse(const QByteArray& gbkJson)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(fromGbk(gbkJson).toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << fromGbk(gbkJson).toStdString();
    return doc.object();
}

// The value at a "/"-separated path of keys and array indexes.
QJsonValue at(const QJsonValue& root, const char* path)
{
    QJsonValue v = root;
    for (const QString& step : QString::fromLatin1(path).split('/')) {
        bool index = false;
        const int i = step.toInt(&index);
        // A step that reads as a number indexes an array, any other is an object key:
        // "items/0/count" takes items, its first element, then count. A missing key, an index out
        // of range or a value of the wrong kind gives Undefined, which toString() turns into empty
        // text and toInt() into 0.
        v = index ? v.toArray().at(i) : v.toObject().value(step);
    }
    return v;
}

}

TEST(WaybillRequest, RelayMessageCarriesOrderAndAccountRowInOrder)
{
    WaybillOrder o = anOrder();
    const QByteArray text = relayWaybillRequest(o, aSender(), "http://cloud/getStandardTemplate.json?template_id=301");
    // None of the values used here holds a space, so any space would come from the JSON layout;
    // the message has to be compact.
    EXPECT_FALSE(text.contains(' '));
    const QJsonObject m = parse(text);
    EXPECT_EQ(at(m, "cp_code").toString(), "YTO");
    EXPECT_EQ(at(m, "sender/phone").toString(), "0571-123456789012345");   // first 20
    EXPECT_EQ(at(m, "sender/address/town").toString(), QString::fromUtf8("五常街道"));
    const QJsonObject trade = at(m, "trade_order_info_dtos/0").toObject();
    // The seller id is text in the struct but a JSON number in the message. toInteger() gives 0
    // for a quoted value, so this checks the kind as well as the digits.
    EXPECT_EQ(at(trade, "user_id").toInteger(), 12345);
    EXPECT_EQ(at(trade, "object_id").toString(), "1");
    // The services block appears only for cash on delivery, which the order has not asked for yet.
    EXPECT_FALSE(trade.contains("logistics_services"));
    EXPECT_EQ(at(trade, "order_info/trade_order_list/0").toString(), "2001");
    EXPECT_EQ(at(trade, "package_info/id").toString(), "7");
    EXPECT_EQ(at(trade, "package_info/items/0/count").toInt(), 2);
    EXPECT_EQ(at(trade, "recipient/address/detail").toString(), QString::fromUtf8("文三路1号"));
    // Members in the order the relay expects.
    EXPECT_LT(text.indexOf("\"cp_code\""), text.indexOf("\"sender\""));
    // Order is checked by position in the raw text, because QJsonObject sorts its keys and the
    // parsed message no longer shows how they were written.
    EXPECT_LT(text.indexOf("\"template_url\""), text.indexOf("\"user_id\""));
    EXPECT_LT(text.indexOf("\"package_info\""), text.indexOf("\"recipient\""));

    o.cod = true;
    o.codAmount = "88.5";
    // Without a serial the package id falls back to "1", where the first message carried "7".
    o.serial.clear();
    const QJsonObject cod = at(parse(relayWaybillRequest(o, aSender(), "u")), "trade_order_info_dtos/0").toObject();
    EXPECT_EQ(at(cod, "logistics_services/SVC-COD/value").toString(), "88.5");
    EXPECT_EQ(at(cod, "package_info/id").toString(), "1");
}

TEST(WaybillRequest, LinkMessageUsesCamelCaseKeys)
{
    WaybillOrder o = anOrder();
    o.cod = true;
    const QJsonObject m = parse(linkWaybillRequest(o, aSender(), "u"));
    const QJsonObject trade = at(m, "tradeOrderInfoDtos/0").toObject();
    EXPECT_EQ(at(m, "cpCode").toString(), "YTO");
    // The COD entry is present even though no amount was set; the flag alone brings it in.
    EXPECT_TRUE(at(trade, "logisticsServices/SVC-COD").isObject());
    EXPECT_EQ(at(trade, "orderInfo/orderChannelsType").toString(), "TB");
    EXPECT_EQ(at(trade, "packageInfo/items/0/name").toString(), QString::fromUtf8("连衣裙*2"));
    EXPECT_EQ(at(trade, "userId").toInteger(), 12345);
}

TEST(WaybillRequest, KdnMessageFields)
{
    WaybillOrder o = anOrder();
    // The last digit of the type shows up as PayType: "d2" gives 2 here and "d1" gives 1 below.
    o.type = "d2";
    o.detail = g("文三路\"1\"号");
    // The three account values go, in this order, to CustomerName, MonthCode and SendSite.
    const QJsonObject m = parse(kdnWaybillRequest(o, aSender(), {"acc", "pwd", "site"}));
    EXPECT_EQ(at(m, "ShipperCode").toString(), "YTO");
    EXPECT_EQ(at(m, "CustomerName").toString(), "acc");
    EXPECT_EQ(at(m, "MonthCode").toString(), "pwd");
    EXPECT_EQ(at(m, "SendSite").toString(), "site");
    EXPECT_EQ(at(m, "PayType").toInt(), 2);
    // The order code is "Y", the order number and the serial joined together: "Y" + "2001" + "7".
    EXPECT_EQ(at(m, "OrderCode").toString(), "Y20017");
    // With country empty the area name comes from district. Once country is filled in below, it
    // takes the place of district.
    EXPECT_EQ(at(m, "Receiver/ExpAreaName").toString(), QString::fromUtf8("西湖区"));
    EXPECT_EQ(at(m, "Receiver/Address").toString(), QString::fromUtf8("文三路\"1\"号"));
    EXPECT_EQ(at(m, "Sender/Tel").toString(), "0571-88888888");
    EXPECT_EQ(at(m, "Commodity/0/GoodsName").toString(), QString::fromUtf8("连衣裙*2"));
    EXPECT_EQ(at(m, "Quantity").toInt(), 2);
    EXPECT_EQ(at(m, "IsReturnPrintTemplate").toInt(), 0);
    o.country = g("萧山区");
    o.type = "d1";
    const QJsonObject m2 = parse(kdnWaybillRequest(o, aSender(), {}));
    EXPECT_EQ(at(m2, "Receiver/ExpAreaName").toString(), QString::fromUtf8("萧山区"));
    EXPECT_EQ(at(m2, "PayType").toInt(), 1);
}

// Names and addresses are typed by people: every channel's message stays valid JSON
// and carries each value as it stands.
TEST(WaybillRequest, AwkwardTextsTravelAsTheyStand)
{
    WaybillOrder o = anOrder();
    o.orderNo = g("H2&sess=EVIL&x=");
    o.name = g("O'Neil \"Bob\"\t");
    o.detail = g("路\\1号\r\n2楼 100%+&3+1号");
    o.items = g("上衣+裤子\"%c&d");
    WaybillSender s = aSender();
    // This id is not a number, so it has to travel as an escaped string. Written bare, its quote
    // and brace would end the JSON early.
    s.sellerId = "12\"}";
    // Each row pairs a finished message with the paths where that channel keeps the same four
    // values, so one loop can check all three layouts.
    const struct {
        QByteArray text;
        const char *name, *detail, *items, *trade;   // trade: none on KDNiao (its OrderCode holds it)
    } cases[] = {
        {relayWaybillRequest(o, s, "u"), "trade_order_info_dtos/0/recipient/name",
         "trade_order_info_dtos/0/recipient/address/detail", "trade_order_info_dtos/0/package_info/items/0/name",
         "trade_order_info_dtos/0/order_info/trade_order_list/0"},
        {linkWaybillRequest(o, s, "u"), "tradeOrderInfoDtos/0/recipient/name",
         "tradeOrderInfoDtos/0/recipient/address/detail", "tradeOrderInfoDtos/0/packageInfo/items/0/name",
         "tradeOrderInfoDtos/0/orderInfo/tradeOrderList/0"},
        {kdnWaybillRequest(o, s, {}), "Receiver/Name", "Receiver/Address", "Commodity/0/GoodsName", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject m = parse(c.text);
        EXPECT_EQ(at(m, c.name).toString(), QString::fromUtf8("O'Neil \"Bob\"\t"));
        EXPECT_EQ(at(m, c.detail).toString(), QString::fromUtf8("路\\1号\r\n2楼 100%+&3+1号"));
        EXPECT_EQ(at(m, c.items).toString(), QString::fromUtf8("上衣+裤子\"%c&d"));
        if (c.trade) EXPECT_EQ(at(m, c.trade).toString(), "H2&sess=EVIL&x=");
        else EXPECT_EQ(at(m, "OrderCode").toString(), "YH2&sess=EVIL&x=7");
    }
    EXPECT_EQ(at(parse(cases[0].text), "trade_order_info_dtos/0/user_id").toString(), "12\"}");
}

TEST(WaybillRequest, ItemTextIsCutOnACharacterBoundary)
{
    // The text is 127 + 2 + 71 = 200 bytes. The limit of 128 falls between the two bytes of the
    // Chinese character, so the whole character is dropped and 127 bytes remain.
    const QByteArray ascii127 = QByteArray(127, 'a');
    const QByteArray cut = waybillItemText(ascii127 + g("中") + QByteArray(71, 'b'));
    EXPECT_EQ(cut.size(), 127);
    EXPECT_EQ(waybillItemText(QByteArray(200, 'x')).size(), 128);
    // Short text comes back unchanged, quotes and percent sign included; escaping belongs to the
    // message builders, not to this function.
    EXPECT_EQ(waybillItemText(g("50%&\"off\"")), g("50%&\"off\""));
}

// Points the channels at a local fake server. Google Test builds a new fixture for each test, so
// the recorded requests start empty, but the overrides and the time-out outlive the fixture and
// must be put back in TearDown.
class WaybillChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gateway and Kdniao share one server; the tests tell them apart by request path.
        setServiceAddressOverride(Service::Gateway, service.url("/"));
        setServiceAddressOverride(Service::Kdniao, service.url("/"));
        setServiceAddressOverride(Service::GatewaySecret, "0123456789abcdefABCDEF0123456789");
        setServiceAddressOverride(Service::KdniaoId, "1234567");
        setServiceAddressOverride(Service::KdniaoKey, "5f0e3c1a-2b4d-4e6f-8a9b-0c1d2e3f4a5b");
        // In milliseconds, and well below the 4000 ms delay of the slow answer in the failure
        // test.
        setWaybillRequestTimeout(1500);
    }
    void TearDown() override
    {
        clearServiceAddressOverrides();
        setWaybillRequestTimeout(15000);
    }
    FakeWebService service;
};

TEST_F(WaybillChannels, RelayPostsSessionAndMessage)
{
    service.answer("/waybgeta1.jsp", FakeAnswer::gbk("  \n{\"ok\":1}"));
    const QByteArray request = relayWaybillRequest(anOrder(), aSender(), "u");
    // The relay is given its full URL by the caller, while linkpost and kdnpost find theirs
    // through the service addresses set in SetUp.
    const auto answer = relaypost(service.url("/waybgeta1.jsp"), "SESS1", request);
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "{\"ok\":1}");
    const auto sent = service.requests("/waybgeta1.jsp");
    ASSERT_EQ(sent.size(), 1);
    const auto form = decodedForm(sent[0].body);
    EXPECT_EQ(form.keys(), (QList<QByteArray>{"argu", "sess"}));
    EXPECT_EQ(form["sess"], "SESS1");
    EXPECT_EQ(form["argu"], request);
    EXPECT_TRUE(sent[0].header("Content-Type").contains("charset=gbk"));
}

TEST_F(WaybillChannels, LinkPostsDigestOfTheGbkContent)
{
    service.answer("/gateway/link.do", FakeAnswer::gbk(" {\"success\":\"true\"}\r\n"));
    const QByteArray content = linkWaybillRequest(anOrder(), aSender(), "u");
    const auto answer = linkpost("TOKEN", content, "TMS_WAYBILL_GET");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "{\"success\":\"true\"}");
    const auto sent = service.requests("/gateway/link.do");
    ASSERT_EQ(sent.size(), 1);
    // As the gateway decodes the form: the content in GBK as it was signed.
    const auto fields = decodedForm(sent[0].body);
    EXPECT_EQ(fields["logistic_provider_id"], "TOKEN");
    EXPECT_EQ(fields["msg_type"], "TMS_WAYBILL_GET");
    EXPECT_EQ(fields["logistics_interface"], content);
    // The gateway's own check: Base64 of MD5(content + secret), URL-encoded.
    const QByteArray expected = md5Raw(content + "0123456789abcdefABCDEF0123456789").toBase64();
    EXPECT_EQ(fields["data_digest"], expected);
    // An MD5 is 16 bytes, so its Base64 form always ends in "==". The raw body must show both
    // signs percent-encoded in lower case, with the digest as the last field.
    EXPECT_TRUE(sent[0].body.endsWith("%3d%3d"));
}

TEST_F(WaybillChannels, KdnPostsUtf8WithSignatureAndReadsUtf8Back)
{
    service.answer("/api/Eorderservice",
                   FakeAnswer::utf8(QString::fromUtf8(" {\"LogisticCode\":\"YT1\",\"Reason\":\"成功\"} ")));
    const QByteArray content = kdnWaybillRequest(anOrder(), aSender(), {"a", "b", "c"});
    const auto answer = kdnpost(content, "1007");
    ASSERT_TRUE(answer);
    // The service answers in UTF-8, but kdnpost returns GBK with the outer spaces trimmed, so its
    // callers handle the same encoding as on the other channels.
    EXPECT_EQ(fromGbk(*answer), QString::fromUtf8("{\"LogisticCode\":\"YT1\",\"Reason\":\"成功\"}"));
    const auto sent = service.requests("/api/Eorderservice");
    ASSERT_EQ(sent.size(), 1);
    const auto fields = decodedForm(sent[0].body);
    // Unlike the link channel, this one converts the GBK message to UTF-8 before sending.
    const QByteArray utf8 = fromGbk(content).toUtf8();
    EXPECT_EQ(fields["RequestData"], utf8);
    EXPECT_EQ(fields["EBusinessID"], "1234567");
    EXPECT_EQ(fields["RequestType"], "1007");
    EXPECT_EQ(fields["DataType"], "2");
    EXPECT_TRUE(kdniaoSignatureHolds(fields, "5f0e3c1a-2b4d-4e6f-8a9b-0c1d2e3f4a5b"));
}

// A service that fails is tried once more, then given up within the time-out; what
// does arrive (empty, garbage, cut GBK) is handed on for the readers to judge.
TEST_F(WaybillChannels, FailuresAreRetriedOnceAndBounded)
{
    struct Case {
        const char* name;
        FakeAnswer answer;
        bool arrives;
    };
    FakeAnswer slow = FakeAnswer::gbk("late");
    slow.delayMs = 4000;
    // The garbage row gives its length explicitly, because its zero byte would otherwise end the
    // text. The last row loses one byte, which leaves half of a two-byte character at the end.
    const Case cases[] = {
        {"http 500", FakeAnswer::gbk("oops", 500), false},
        {"slow", slow, false},
        {"empty", FakeAnswer::gbk(""), true},
        {"garbage", {QByteArray("\xff\x00\x81", 3)}, true},
        {"truncated gbk", {g("{\"sortation\":\"杭").chopped(1)}, true},
    };
    for (const Case& c : cases) {
        // A new server for each case starts the request counts at zero. The overrides must follow
        // it, since the previous one is destroyed at the end of its round.
        FakeWebService fake;
        setServiceAddressOverride(Service::Gateway, fake.url("/"));
        setServiceAddressOverride(Service::Kdniao, fake.url("/"));
        fake.answer("/gateway/link.do", c.answer);
        fake.answer("/api/Eorderservice", c.answer);
        fake.answer("/waybgeta1.jsp", c.answer);
        const auto link = linkpost("T", "{}", "TMS_WAYBILL_GET");
        const auto kdn = kdnpost("{}", "1007");
        const auto relay = relaypost(fake.url("/waybgeta1.jsp"), "S", "{}");
        EXPECT_EQ(link.has_value(), c.arrives) << c.name;
        EXPECT_EQ(kdn.has_value(), c.arrives) << c.name;
        EXPECT_EQ(relay.has_value(), c.arrives) << c.name;
        // Two requests mean the first try and its single repeat. An answer that arrives is not
        // asked for again, even when it is empty or unreadable.
        EXPECT_EQ(fake.requests("/gateway/link.do").size(), c.arrives ? 1 : 2) << c.name;
    }
}
