// The three request messages as the services read them: every member in its order,
// and every value as the seller typed it, in JSON that stays whole.
#include "Gbk.h"
#include "GbkHolds.h"
#include "ServiceAddress.h"
#include "WaybillMessages.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Messages are built from GBK fields and returned as GBK, so the literals go in through g and
// results come back through u for comparison.
QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString u(const QByteArray& gbk) { return fromGbk(gbk); }

// The base order that tests copy and alter. Cash on delivery, sender overrides, country and type
// are not set here, so a test that leaves them alone sees the defaults. The town belongs to the
// outer fields, not to the inner order.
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

// phone and tel differ so that a test can see which one a message took. phone has 24 characters,
// enough to show the cut to 20, which leaves 0571-123456789012345.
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

// Unaltered, this gives need_encrypt false on channel 1. Tests switch encryption on through id or
// zjid.
WaybillTemplate aTemplate() { return {"a1", 0, "301", {"acct", "pw", "site"}}; }

// On channel 3 a bare apostrophe inside a value would become a stray double quote here and break
// the parse, so the NoError check also covers KDNiao's quoting. After a failed parse the returned
// object is empty, and the caller's own comparisons fail too.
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
    // The template URL is built from this address, so it is fixed for the exact comparisons below.
    void SetUp() override { setServiceAddressOverride(Service::CloudPrint, "http://cloud.test/"); }
    void TearDown() override { clearServiceAddressOverrides(); }
};

// Whole strings are compared on channels 1 and 3, because a parsed QJsonObject no longer shows the
// order of the members. Channel 2 is checked only for its camel-case names.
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
    // The sender's "phone" is taken from tel here, not from the sender's phone field. The order's
    // serial 7 becomes the package id.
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

    // OrderCode joins the carrier, the first 11 bytes of the sender's phone, the order number and
    // the serial: YTO + 0571-123456 + 2001 + 7. Tel is the phone cut to 20 bytes. Cash on delivery
    // is set on this order, yet this message carries no member for it, and the town is left out as
    // well.
    EXPECT_EQ(u(waybillMessage(3, order, aSender(), aTemplate())),
              QString::fromUtf8(
                  "{'ShipperCode':'YTO','CustomerName':'acct','CustomerPwd':'pw','MonthCode':'pw','SendSite':'site',"
                  "'ExpType':1,'IsNotice':1,'Sender':{'ExpAreaName':'余杭区','ProvinceName':'浙江省','CityName':'杭州市',"
                  "'Address':'仓库2号','Mobile':'13900000000','Tel':'0571-123456789012345','Name':'李四',"
                  "'PostCode':'311100'},'PayType':1,'OrderCode':'YTO0571-12345620017','Receiver':{'Tel':'13800000000',"
                  "'Name':'张三','ExpAreaName':'西湖区','ProvinceName':'浙江省','CityName':'杭州市','Address':'文三路1号',"
                  "'PostCode':'310000'},'Commodity':[{'GoodsName':'连衣裙*2'}],'Quantity':2,'IsReturnPrintTemplate':0}"));
}

// An order's own sender name and phone replace those of the account, and its phone goes to
// "mobile" while "phone" is sent empty. A country set on the order takes the place of the
// district.
TEST_F(WaybillMessagesTest, SenderOverridesEncryptionAndPackageDefaults)
{
    WaybillOrderFields order = anOrder();
    order.sendName = g("王五");
    order.sendPhone = "13700000000123456789012";
    // Without a serial the package id falls back to 1, and KDNiao's order code ends with the order
    // number.
    order.order.serial.clear();
    order.order.country = g("滨江区");
    order.order.type = "d2";
    WaybillTemplate cloud = aTemplate();
    // On channel 1 this id is enough to turn encryption on, with zjid left at 0.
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
    // On channel 2 it is zjid that turns encryption on, with the id unchanged.
    issued.zjid = 2;
    EXPECT_TRUE(parse(waybillMessage(2, order, aSender(), issued), 2)["needEncrypt"].toBool());

    // The order code still uses the account's phone, although the order names a sender phone of
    // its own. The type d2 gives PayType 2 in place of 1.
    const QJsonObject kdn = parse(waybillMessage(3, order, aSender(), aTemplate()), 3);
    EXPECT_EQ(kdn["PayType"].toInt(), 2);
    EXPECT_EQ(kdn["OrderCode"].toString(), "YTO0571-1234562001") << "no serial added";
    EXPECT_EQ(kdn["Receiver"].toObject()["ExpAreaName"].toString(), "滨江区");
}

TEST_F(WaybillMessagesTest, EveryValueTravelsAsItStandsAndTheJsonStaysWhole)
{
    // The separators of the forms and of JSON, line ends, the apostrophe KDNiao quotes
    // with and a long value: each message carries them all, on every channel and form.
    const QString name = QStringLiteral("a+b\"c&d=e%41;f,g\\h'") + QString(300, u'长');
    // Well below the 128-byte limit on item names, so it has to come back whole.
    const QString items = QStringLiteral("上衣+裤子 \"50%&off\"\t'x'");
    // The line end inside the value must be escaped, since raw control characters make a JSON
    // string invalid. Escaping also keeps it apart from raw line ends, which waybgetk turns into
    // ';'.
    const QString detail = QStringLiteral("路\"1\\号\t2\r\n3'+1号&sess=EVIL&x=");
    for (const int channel : {1, 2, 3})
        for (const MessageForm form : {MessageForm::Single, MessageForm::Batch, MessageForm::Parcel}) {
            SCOPED_TRACE(testing::Message() << "channel " << channel << " form " << int(form));
            WaybillOrderFields order = anOrder();
            order.order.orderNo = g("H2&sess=EVIL&x=");
            order.order.name = toGbk(name);
            order.order.items = toGbk(items);
            order.order.detail = toGbk(detail);
            // A batch message is put together from a head and one order, so it takes a path of its
            // own. The other two forms differ only in the argument to waybillMessage.
            const QByteArray text = form == MessageForm::Batch
                                        ? batchOrderMessage(channel, batchRequestHead(channel, aSender(), aTemplate()),
                                                            order, aSender())
                                        : waybillMessage(channel, order, aSender(), aTemplate(), form);
            const QJsonObject m = parse(text, channel);
            if (channel == 3) {
                const QJsonObject receiver = m["Receiver"].toObject();
                EXPECT_EQ(receiver["Name"].toString(), name);
                EXPECT_EQ(receiver["Address"].toString(), detail);
                EXPECT_EQ(m["Commodity"].toArray()[0].toObject()["GoodsName"].toString(), items);
                // Only contained, because the carrier and phone stand before the order number and
                // the serial after it.
                EXPECT_TRUE(m["OrderCode"].toString().contains("H2&sess=EVIL&x="));
            } else {
                const QJsonObject trade = m[channel == 1 ? "trade_order_info_dtos" : "tradeOrderInfoDtos"].toArray()[0].toObject();
                const QJsonObject recipient = trade["recipient"].toObject();
                EXPECT_EQ(recipient["name"].toString(), name);
                EXPECT_EQ(recipient["address"].toObject()["detail"].toString(), detail);
                const QJsonObject package = trade[channel == 1 ? "package_info" : "packageInfo"].toObject();
                EXPECT_EQ(package["items"].toArray()[0].toObject()["name"].toString(), items);
                const QJsonObject info = trade[channel == 1 ? "order_info" : "orderInfo"].toObject();
                EXPECT_EQ(info[channel == 1 ? "trade_order_list" : "tradeOrderList"].toArray()[0].toString(), "H2&sess=EVIL&x=");
            }
            // Every character used here exists in GBK, so escaping must not have brought in
            // anything that GBK cannot hold.
            EXPECT_TRUE(plainGbk(text));
        }
}

TEST_F(WaybillMessagesTest, ACharacterGbkLacksIsKeptSoTheGbkRoadsCanTellAndKdniaoGetsItWhole)
{
    WaybillOrderFields order = anOrder();
    // GBK has no code for this character. The message must fail plainGbk, so that a GBK sender can
    // notice it, and still give the character back through fromGbkKeepingAll.
    order.order.orderNo = toGbkKeepingAll(QStringLiteral("H4😀"));
    for (const int channel : {1, 2, 3}) {
        SCOPED_TRACE(channel);
        const QByteArray text = waybillMessage(channel, order, aSender(), aTemplate());
        EXPECT_FALSE(plainGbk(text));
        EXPECT_TRUE(fromGbkKeepingAll(text).contains(QStringLiteral("H4😀")));
    }
}

// 中 takes two bytes in GBK. After 127 letters it would end at byte 129, so it is dropped whole,
// and the b behind it is not moved up although it would fit. After 126 letters it ends exactly at
// 128 and stays. Characters such as % and & count as one byte each, not by their escaped length.
TEST_F(WaybillMessagesTest, ItemNamesAreCutAtByte128WithoutSplittingACharacter)
{
    const QByteArray ascii127 = QByteArray(127, 'a');
    EXPECT_EQ(waybillItemText(ascii127 + g("中") + "b"), ascii127);
    EXPECT_EQ(waybillItemText(QByteArray(126, 'a') + g("中") + "b"), QByteArray(126, 'a') + g("中"));
    EXPECT_EQ(waybillItemText(QByteArray(126, 'a') + "%&x"), QByteArray(126, 'a') + "%&");
}

TEST_F(WaybillMessagesTest, BatchHeadsCarryTheAccountsOwnSenderAndNoEncryption)
{
    WaybillTemplate cloud = aTemplate();
    cloud.id = "cn9";
    // The cn id would turn encryption on in a single message on channel 1; a batch head stays at
    // false.
    const QByteArray head = batchRequestHead(1, aSender(), cloud);
    EXPECT_TRUE(head.startsWith("{\"need_encrypt\":false,")) << head.constData();
    // The head is an unfinished object ending in a comma. It parses only once batchOrderMessage
    // has added the order and closed it.
    EXPECT_TRUE(head.endsWith("\"object_id\":\"1\",")) << head.constData();
    const QJsonObject sender = parse(batchOrderMessage(1, head, anOrder(), aSender()), 1)["sender"].toObject();
    // There is no "mobile" here, and "phone" holds the sender's phone cut to 20 bytes, where the
    // single message sends tel.
    EXPECT_EQ(sender.keys(), (QStringList{"address", "name", "phone"}));
    EXPECT_EQ(sender["phone"].toString(), "0571-123456789012345");

    const QByteArray kdnHead = batchRequestHead(3, aSender(), aTemplate());
    EXPECT_TRUE(kdnHead.endsWith("'PostCode':'311100'},")) << kdnHead.constData();
    // The other way round from the single KDNiao message: the batch head takes Tel from tel, not
    // from the shortened phone.
    EXPECT_EQ(parse(batchOrderMessage(3, kdnHead, anOrder(), aSender()), 3)["Sender"].toObject()["Tel"].toString(),
              "0571-88888888");
}

}  // namespace
