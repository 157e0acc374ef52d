// The three request messages as the services read them: every member in its order,
// the values each channel must not carry, and JSON that stays whole whatever the
// seller typed into a name or an address.
#include "Gbk.h"
#include "ServiceAddress.h"
#include "WaybillMessages.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString u(const QByteArray& gbk) { return fromGbk(gbk); }

WaybillOrderFields anOrder()
{
    WaybillOrderFields f;
    WaybillOrder& o = f.order;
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
    f.town = g("蒋村街道");
    return f;
}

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

WaybillTemplate aTemplate() { return {"a1", 0, "301", {"acct", "pw", "site"}}; }

QJsonObject parse(const QByteArray& gbkJson, int channel)
{
    QString text = u(gbkJson);
    // KDNiao's strings stand in apostrophes; none is left inside a value.
    if (channel == 3) text.replace('\'', '"');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return doc.object();
}

class WaybillMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { setServiceAddressOverride(Service::CloudPrint, "http://cloud.test/"); }
    void TearDown() override { clearServiceAddressOverrides(); }
};

TEST_F(WaybillMessagesTest, EachChannelSendsEveryMemberInItsOrder)
{
    WaybillOrderFields order = anOrder();
    order.order.cod = true;
    order.order.codAmount = "12.5";
    const char* tail =
        "\"template_url\":\"http://cloud.test/cloudprint/template/getStandardTemplate.json?template_id=301\","
        "\"user_id\":12345,\"object_id\":\"1\",\"logistics_services\":{\"SVC-COD\":{\"value\":\"12.5\"}},"
        "\"order_info\":{\"order_channels_type\":\"TB\",\"trade_order_list\":[\"2001\"]},"
        "\"package_info\":{\"id\":\"7\",\"items\":[{\"count\":2,\"name\":\"连衣裙*2\"}]},"
        "\"recipient\":{\"phone\":\"13800000000\",\"name\":\"张三\",\"address\":{\"district\":\"西湖区\","
        "\"province\":\"浙江省\",\"city\":\"杭州市\",\"town\":\"蒋村街道\",\"detail\":\"文三路1号\"}}}]}";
    EXPECT_EQ(u(waybillMessage(1, order, aSender(), aTemplate())),
              QString::fromUtf8("{\"need_encrypt\":false,\"cp_code\":\"YTO\",\"sender\":{\"address\":{\"district\":\"余杭区\","
                                "\"province\":\"浙江省\",\"town\":\"五常街道\",\"city\":\"杭州市\",\"detail\":\"仓库2号\"},"
                                "\"name\":\"李四\",\"mobile\":\"13900000000\",\"phone\":\"0571-88888888\"},"
                                "\"trade_order_info_dtos\":[{") + QString::fromUtf8(tail));

    QString camel = u(waybillMessage(2, order, aSender(), aTemplate()));
    for (const char* key : {"needEncrypt", "cpCode", "tradeOrderInfoDtos", "templateUrl", "userId", "objectId",
                            "logisticsServices", "orderInfo", "orderChannelsType", "tradeOrderList", "packageInfo"})
        EXPECT_TRUE(camel.contains(QString("\"%1\":").arg(key))) << key;
    EXPECT_FALSE(camel.contains("\"need_encrypt\"") || camel.contains("\"trade_order")) << camel.toStdString();

    EXPECT_EQ(u(waybillMessage(3, order, aSender(), aTemplate())),
              QString::fromUtf8(
                  "{'ShipperCode':'YTO','CustomerName':'acct','CustomerPwd':'pw','MonthCode':'pw','SendSite':'site',"
                  "'ExpType':1,'IsNotice':1,'Sender':{'ExpAreaName':'余杭区','ProvinceName':'浙江省','CityName':'杭州市',"
                  "'Address':'仓库2号','Mobile':'13900000000','Tel':'0571-123456789012345','Name':'李四',"
                  "'PostCode':'311100'},'PayType':1,'OrderCode':'YTO0571-12345620017','Receiver':{'Tel':'13800000000',"
                  "'Name':'张三','ExpAreaName':'西湖区','ProvinceName':'浙江省','CityName':'杭州市','Address':'文三路1号',"
                  "'PostCode':'310000'},'Commodity':[{'GoodsName':'连衣裙*2'}],'Quantity':2,'IsReturnPrintTemplate':0}"));
}

TEST_F(WaybillMessagesTest, SenderOverridesEncryptionAndPackageDefaults)
{
    WaybillOrderFields order = anOrder();
    order.sendName = g("王五");
    order.sendPhone = "13700000000123456789012";
    order.order.serial.clear();
    order.order.country = g("滨江区");
    order.order.type = "d2";
    WaybillTemplate cloud = aTemplate();
    cloud.id = "cn123";
    const QJsonObject relay = parse(waybillMessage(1, order, aSender(), cloud), 1);
    const QJsonObject sender = relay["sender"].toObject();
    EXPECT_EQ(sender["name"].toString(), "王五");
    EXPECT_EQ(sender["mobile"].toString(), "13700000000123456789") << "first 20 bytes";
    EXPECT_EQ(sender["phone"].toString(), "");
    EXPECT_TRUE(relay["need_encrypt"].toBool());
    const QJsonObject trade = relay["trade_order_info_dtos"].toArray()[0].toObject();
    EXPECT_EQ(trade["package_info"].toObject()["id"].toString(), "1");
    EXPECT_EQ(trade["recipient"].toObject()["address"].toObject()["district"].toString(), "滨江区");
    EXPECT_FALSE(trade.contains("logistics_services"));

    WaybillTemplate issued = aTemplate();
    issued.zjid = 2;
    EXPECT_TRUE(parse(waybillMessage(2, order, aSender(), issued), 2)["needEncrypt"].toBool());

    const QJsonObject kdn = parse(waybillMessage(3, order, aSender(), aTemplate()), 3);
    EXPECT_EQ(kdn["PayType"].toInt(), 2);
    EXPECT_EQ(kdn["OrderCode"].toString(), "YTO0571-1234562001") << "no serial added";
    EXPECT_EQ(kdn["Receiver"].toObject()["ExpAreaName"].toString(), "滨江区");
}

TEST_F(WaybillMessagesTest, WhatEachChannelCannotCarryIsReplacedOrRemovedAndTheJsonStaysWhole)
{
    struct Case {
        int channel;
        MessageForm form;
        const char* name;      // 姓名
        const char* items;     // 内件信息
        const char* detail;    // 详细地址
        const char* sentName, *sentItems, *sentDetail;
    };
    const Case cases[] = {
        {1, MessageForm::Single, "a+b\"c", "x\"y&z%", "路\"1\\号\t2\r\n3'", "a+b\"c", "x”y＆z％", "路1号\t2\r\n3'"},
        {2, MessageForm::Single, "a+b\"c", "x\"y&z%", "路\"1\\号\t2\r\n3'", "ab\"c", "x”y＆z％", "路1号\t2\r\n3'"},
        {3, MessageForm::Single, "a+b'c", "x'y&z%", "路'1\\号\"2\n", "ab'c", "x‘y＆z％", "路1号\"2\n"},
        {1, MessageForm::Batch, "a+b%c&", "x\"y&z%", "路&1%号", "a+bc", "xyz", "路1号"},
        {3, MessageForm::Batch, "a+b%c&", "x'y&z%", "路'1号", "abc", "xyz", "路1号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << (c.form == MessageForm::Batch ? " batch" : ""));
        WaybillOrderFields order = anOrder();
        order.order.name = g(c.name);
        order.order.items = g(c.items);
        order.order.detail = g(c.detail);
        const QByteArray text = c.form == MessageForm::Single
                                    ? waybillMessage(c.channel, order, aSender(), aTemplate())
                                    : batchOrderMessage(c.channel, batchRequestHead(c.channel, aSender(), aTemplate()),
                                                        order, aSender());
        const QJsonObject m = parse(text, c.channel);
        if (c.channel == 3) {
            const QJsonObject receiver = m["Receiver"].toObject();
            EXPECT_EQ(receiver["Name"].toString(), QString::fromUtf8(c.sentName));
            EXPECT_EQ(receiver["Address"].toString(), QString::fromUtf8(c.sentDetail));
            EXPECT_EQ(m["Commodity"].toArray()[0].toObject()["GoodsName"].toString(), QString::fromUtf8(c.sentItems));
        } else {
            const QJsonObject trade = m[c.channel == 1 ? "trade_order_info_dtos" : "tradeOrderInfoDtos"].toArray()[0].toObject();
            const QJsonObject recipient = trade["recipient"].toObject();
            EXPECT_EQ(recipient["name"].toString(), QString::fromUtf8(c.sentName));
            EXPECT_EQ(recipient["address"].toObject()["detail"].toString(), QString::fromUtf8(c.sentDetail));
            const QJsonObject package = trade[c.channel == 1 ? "package_info" : "packageInfo"].toObject();
            EXPECT_EQ(package["items"].toArray()[0].toObject()["name"].toString(), QString::fromUtf8(c.sentItems));
        }
    }
}

TEST_F(WaybillMessagesTest, ItemNamesAreCutAtByte128WithoutSplittingACharacter)
{
    const QByteArray ascii127 = QByteArray(127, 'a');
    EXPECT_EQ(waybillItemName(ascii127 + g("中") + "b", 1, MessageForm::Single), ascii127);
    EXPECT_EQ(waybillItemName(QByteArray(126, 'a') + g("中") + "b", 1, MessageForm::Single), QByteArray(126, 'a') + g("中"));
    // The full-width replacement comes first and counts its two bytes.
    EXPECT_EQ(waybillItemName(QByteArray(126, 'a') + "%x", 2, MessageForm::Single), QByteArray(126, 'a') + g("％"));
}

TEST_F(WaybillMessagesTest, BatchHeadsCarryTheAccountsOwnSenderAndNoEncryption)
{
    WaybillTemplate cloud = aTemplate();
    cloud.id = "cn9";
    const QByteArray head = batchRequestHead(1, aSender(), cloud);
    EXPECT_TRUE(head.startsWith("{\"need_encrypt\":false,")) << head.constData();
    EXPECT_TRUE(head.endsWith("\"object_id\":\"1\",")) << head.constData();
    const QJsonObject sender = parse(batchOrderMessage(1, head, anOrder(), aSender()), 1)["sender"].toObject();
    EXPECT_EQ(sender.keys(), (QStringList{"address", "name", "phone"}));
    EXPECT_EQ(sender["phone"].toString(), "0571-123456789012345");

    const QByteArray kdnHead = batchRequestHead(3, aSender(), aTemplate());
    EXPECT_TRUE(kdnHead.endsWith("'PostCode':'311100'},")) << kdnHead.constData();
    EXPECT_EQ(parse(batchOrderMessage(3, kdnHead, anOrder(), aSender()), 3)["Sender"].toObject()["Tel"].toString(),
              "0571-88888888");
}

}  // namespace
