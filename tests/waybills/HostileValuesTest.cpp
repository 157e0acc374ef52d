// Number requests carry the order's own values: every separator of the forms and of
// JSON, line ends, a long value and a character GBK lacks, in the trade id, the
// recipient's name, the address and the goods, on 获取单号 for one order and for a
// batch over each channel, and on 更新. The fakes decode each request as their service
// does; a value either arrives as the seller wrote it, or its order is not sent, keeps
// its marks and is named.
#include "Base64.h"
#include "FormBody.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "GbkHolds.h"
#include "OrderNames.h"
#include "IniFiles.h"
#include "Md5.h"
#include "MemTableEh.h"
#include "NumberFixture.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm12.h"
#include "RelayForm.h"
#include "ReportFiles.h"
#include "TForm14.h"
#include "TForm27.h"
#include "TMyThread.h"
#include "TestTime.h"
#include "WaitingOrdersList.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace {

const QByteArray secret = "0123456789abcdef0123456789abcdef";

struct Hostile {
    const char* what;
    QString value;
    bool gbk = true;   // GBK holds it
};

const QList<Hostile>& hostileValues()
{
    static const QList<Hostile> values{
        {"amp", QStringLiteral("H2&sess=EVIL&x=")},
        {"plus", QStringLiteral("上衣+裤子 3+1号")},
        {"percent", QStringLiteral("50%41%")},
        {"separators", QStringLiteral("a,b;c=d")},
        {"quote", QStringLiteral("王\"小\"二")},
        {"backslash", QStringLiteral("C:\\路\\1")},
        {"tab", QStringLiteral("a\tb")},
        {"lineEnds", QStringLiteral("1号\r\n2楼\n3")},
        {"apostrophe", QStringLiteral("O'Neil")},
        {"long", QStringLiteral("长") + QString(299, u'长')},
        {"emoji", QStringLiteral("H4😀"), false},
        // Characters GBK lacks whose GB18030 form has two bytes, not four.
        {"gb18030TwoBytes", QStringLiteral("H5\u01F9\u3447\uFE10"), false},
        // The goods' 128th byte falls inside a character GBK lacks.
        {"emojiAtTheCut", QString(63, u'长') + QStringLiteral("a😀b"), false},
    };
    return values;
}

enum class Field { TradeId, Name, Address, Goods };
const Field fields[] = {Field::TradeId, Field::Name, Field::Address, Field::Goods};
const char* fieldName(Field f)
{
    switch (f) {
    case Field::TradeId: return "trade id";
    case Field::Name: return "name";
    case Field::Address: return "address";
    case Field::Goods: return "goods";
    }
    return "";
}

// One order per value and field; its phone tells its request apart.
struct HostileOrder {
    Hostile hostile;
    Field field;
    QString tid;
    QString phone;
};

std::vector<HostileOrder> hostileOrders()
{
    std::vector<HostileOrder> orders;
    int n = 1;
    for (const Hostile& h : hostileValues())
        for (Field f : fields) {
            const OrderLine base = waitingOrder(n);
            orders.push_back({h, f, f == Field::TradeId ? h.value : base.tid, base.mobile});
            ++n;
        }
    return orders;
}

std::vector<OrderLine> linesOf(const std::vector<HostileOrder>& orders)
{
    std::vector<OrderLine> lines;
    for (size_t i = 0; i < orders.size(); ++i) {
        OrderLine o = waitingOrder(int(i) + 1);
        const HostileOrder& h = orders[i];
        switch (h.field) {
        case Field::TradeId: o.tid = h.hostile.value; break;
        case Field::Name: o.name = h.hostile.value; break;
        case Field::Address: o.extra[QStringLiteral("详细地址")] = h.hostile.value; break;
        case Field::Goods: o.items = h.hostile.value; break;
        }
        lines.push_back(o);
    }
    return lines;
}

// What the order's request must carry: the value, the goods as their whole characters
// within the first 128 bytes (a character GBK lacks counts its four bytes).
QString expectedValue(const HostileOrder& h)
{
    if (h.field != Field::Goods) return h.hostile.value;
    QString cut;
    qsizetype bytes = 0;
    for (const char32_t c : h.hostile.value.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        bytes += toGbkKeepingAll(character).size();
        if (bytes > 128) break;
        cut += character;
    }
    return cut;
}

// A request as its service reads it: the message's members we look at.
struct ReadRequest {
    QString phone, tradeId, name, address, goods;
};

QJsonValue at(QJsonValue v, const char* path)
{
    for (const QString& step : QString::fromLatin1(path).split('/')) {
        bool index = false;
        const int i = step.toInt(&index);
        v = index ? v.toArray().at(i) : v.toObject().value(step);
    }
    return v;
}

ReadRequest readRequest(const QByteArray& body, const QString& numbo)
{
    const auto form = decodedForm(body);
    if (numbo == QStringLiteral("KT")) {
        EXPECT_TRUE(kdniaoSignatureHolds(form, ServiceSetting(Service::KdniaoKey).toLatin1()));
        QString data = QString::fromUtf8(form["RequestData"]);
        const QJsonObject m = json(data.replace('\'', '"'));
        // OrderCode: 3 bytes of the carrier, 11 of the account's phone, the trade id, the serial.
        return {at(m, "Receiver/Tel").toString(), at(m, "OrderCode").toString().mid(3 + 11),
                at(m, "Receiver/Name").toString(), at(m, "Receiver/Address").toString(),
                at(m, "Commodity/0/GoodsName").toString()};
    }
    const bool relay = numbo.isEmpty();
    const QByteArray content = form[relay ? "argu" : "logistics_interface"];
    if (!relay) {
        // The gateway's check: the digest of the content as it decoded it.
        EXPECT_EQ(form["data_digest"], base64Encode(md5Raw(content + secret)).left(24));
    }
    const QJsonObject m = json(fromGbk(content));
    const QJsonValue trade = at(m, relay ? "trade_order_info_dtos/0" : "tradeOrderInfoDtos/0");
    return {at(trade, "recipient/phone").toString(),
            at(trade, relay ? "order_info/trade_order_list/0" : "orderInfo/tradeOrderList/0").toString(),
            at(trade, "recipient/name").toString(), at(trade, "recipient/address/detail").toString(),
            at(trade, relay ? "package_info/items/0/name" : "packageInfo/items/0/name").toString()};
}

QString fieldOf(const ReadRequest& r, Field f)
{
    switch (f) {
    case Field::TradeId: return r.tradeId;
    case Field::Name: return r.name;
    case Field::Address: return r.address;
    case Field::Goods: return r.goods;
    }
    return {};
}

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what; }

struct Road {
    const char* numbo;
    const char* path;
    bool gbk;   // the service reads GBK: a character GBK lacks cannot reach it
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.path; }

// Whether the order's request goes out: what it carries of the value reaches the service
// as it stands (the goods' cut may leave a character GBK lacks behind).
bool reaches(const Road& road, const HostileOrder& h) { return !road.gbk || gbkHolds(expectedValue(h)); }

}  // namespace

class HostileValuesTest : public NumberWindowTest {
protected:
    void startWith(const std::vector<OrderLine>& lines, const QString& numbo, const QString& sql = QString())
    {
        installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
        TIniFile(file(QStringLiteral("services.ini")))
            .WriteString(QStringLiteral("services"), QStringLiteral("gatewaysecret"), QString::fromLatin1(secret));
        start(lines, numbo, sql);
    }
    FakeWebService& service(const QString& numbo) { return numbo.isEmpty() ? relay : numbo == "OT" ? gateway : kdniao; }

    // Every request the service received since `from`, by the recipient's phone.
    QMap<QString, ReadRequest> received(const Road& road, qsizetype from)
    {
        QMap<QString, ReadRequest> byPhone;
        const QString numbo = QString::fromLatin1(road.numbo);
        for (const FakeRequest& r : service(numbo).requests(QString::fromLatin1(road.path)).mid(from)) {
            const ReadRequest read = readRequest(r.body, numbo);
            EXPECT_FALSE(byPhone.contains(read.phone)) << "one request per order";
            byPhone[read.phone] = read;
        }
        return byPhone;
    }

    // Each order sent carries its value exactly and has its number; each held back was
    // not sent, keeps no number and is named.
    void expectExactOrHeldBack(const Road& road, const std::vector<HostileOrder>& orders,
                               const QMap<QString, ReadRequest>& sent, const QString& told)
    {
        for (const HostileOrder& h : orders) {
            SCOPED_TRACE(testing::Message() << h.hostile.what << " in the " << fieldName(h.field));
            const bool travels = reaches(road, h);
            const QString number = queryValue(QStringLiteral("order.dba"),
                                              QStringLiteral("select 快递单号 from shou where 手机='%1'").arg(h.phone));
            if (!travels) {
                EXPECT_FALSE(sent.contains(h.phone));
                EXPECT_EQ(number, "");
                EXPECT_TRUE((told + QLatin1Char('\n')).contains(QLatin1Char('\n') + h.tid + QLatin1Char('\n'))) << qPrintable(told);
                continue;
            }
            ASSERT_TRUE(sent.contains(h.phone));
            EXPECT_EQ(fieldOf(sent[h.phone], h.field), expectedValue(h));
            EXPECT_EQ(number, "N-1");
        }
    }
};

class HostileRoadTest : public HostileValuesTest, public testing::WithParamInterface<Road> {};

TEST_P(HostileRoadTest, OneOrderAndABatchSendEachValueAsItStandsOrHoldTheOrderBack)
{
    const Road& road = GetParam();
    const QString numbo = QString::fromLatin1(road.numbo);
    const std::vector<HostileOrder> orders = hostileOrders();
    startWith(linesOf(orders), numbo);
    service(numbo).answer(QString::fromLatin1(road.path),
                          numbo.isEmpty() ? relayNumber("N-1") : numbo == "OT" ? linkNumber("N-1") : kdnNumber("N-1"));

    // 获取单号 on each order in turn.
    QString toldOne;
    for (const HostileOrder& h : orders) {
        SCOPED_TRACE(testing::Message() << h.hostile.what << " in the " << fieldName(h.field));
        const bool travels = reaches(road, h);
        selectOrder(h.tid);
        script.ClearLog();
        if (!travels) script.Answer(IDOK);
        Form12->Show();
        pressGetNumber();
        if (travels) EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join('|'));
        else EXPECT_EQ(script.Texts(), QStringList{heldBackOrdersText({h.tid})});
        if (!travels) toldOne += script.Texts().join(QLatin1Char('\n')) + QLatin1Char('\n');
        EXPECT_EQ(Form1->numberFetchResult, travels ? 0 : 1);
    }
    expectExactOrHeldBack(road, orders, received(road, 0), toldOne);

    // The same orders ticked, numbered again by one batch run.
    const qsizetype before = service(numbo).requests(QString::fromLatin1(road.path)).size();
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1, 快递单号=''"));
    Form1->reopenList();
    script.ClearLog();
    if (road.gbk) script.Answer(IDOK);
    Form12->Show();
    pressGetNumber();
    runBatch();
    const QString told = script.Texts().join(QLatin1Char('\n'));
    if (road.gbk) EXPECT_TRUE(told.startsWith(heldBackOrdersText({}))) << qPrintable(told);
    else EXPECT_TRUE(told.isEmpty()) << qPrintable(told);
    expectExactOrHeldBack(road, orders, received(road, before), told);
}

INSTANTIATE_TEST_SUITE_P(Channels, HostileRoadTest,
                         testing::Values(Road{"", "/waybgeta1.jsp", true}, Road{"OT", "/gateway/link.do", true},
                                         Road{"KT", "/api/Eorderservice", false}),
                         [](const auto& info) { return std::string(*info.param.numbo ? info.param.numbo : "relay"); });

// 更新 over the gateway: goods and addresses holding "+" and the rest of the form's
// separators reach it as they were signed; a value GBK lacks is named, not sent, and
// the pickup is not blamed.
TEST_F(HostileValuesTest, TheGatewayUpdateCarriesEveryValueItSignedOrNamesTheField)
{
    OrderLine o = waitingOrder(1);
    o.waybill = QStringLiteral("ZT1");
    o.carrier = QStringLiteral("中通热敏");
    startWith({o}, QStringLiteral("OT"));
    gateway.answer("/gateway/link.do", FakeAnswer::utf8("{\"success\":\"true\"}"));
    const struct {
        const char* column;
        const char* path;   // in the update message
    } columns[] = {{"内件信息", "packageInfo/items/0/name"}, {"详细地址", "recipient/address/detail"},
                   {"姓名", "recipient/name"}};
    for (const auto& c : columns)
        for (const Hostile& h : hostileValues()) {
            SCOPED_TRACE(testing::Message() << h.what << " in " << c.column);
            execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 内件信息='商品1', 详细地址='文三路1号', 姓名='收件人1',"
                                                                " %1='%2' where tid='T001'")
                                                     .arg(QString::fromUtf8(c.column), QString(h.value).replace('\'', "''")));
            Form1->reopenList();
            selectOrder(QStringLiteral("T001"));
            const qsizetype before = gateway.requests("/gateway/link.do").size();
            script.ClearLog();
            script.Answer(IDOK);
            Form1->N12->Click();
            const QList<FakeRequest> sent = gateway.requests("/gateway/link.do").mid(before);
            if (!h.gbk) {
                EXPECT_TRUE(sent.isEmpty());
                EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("更新失败!以下内容含有无法原样发送的字符，请修改后重试：\n") +
                                                      QString::fromUtf8(c.column)});
                continue;
            }
            EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("电子面单信息已同步更新！")});
            ASSERT_EQ(sent.size(), 1);
            const auto form = decodedForm(sent[0].body);
            EXPECT_EQ(form["msg_type"], "TMS_WAYBILL_UPDATE");
            EXPECT_EQ(form["data_digest"], base64Encode(md5Raw(form["logistics_interface"] + secret)).left(24));
            const int cut = std::string(c.column) == "内件信息" ? 100 : 1 << 20;
            EXPECT_EQ(at(json(fromGbk(form["logistics_interface"])), c.path).toString(),
                      fromGbk(gbk::safeCut(toGbk(h.value), cut)));
        }
}

// Orders brought in by the shop's report files, as the seller imports them, then
// numbered by a batch: each request carries the trade id, name, address and goods the
// import stored.
TEST_P(HostileRoadTest, ImportedOrdersAreRequestedWithTheValuesTheImportStored)
{
    const Road& road = GetParam();
    const QString numbo = QString::fromLatin1(road.numbo);
    startWith({}, numbo);
    ReportOrderRow a;
    a.number = QStringLiteral("H2&sess=EVIL&x=");
    a.recipient = QStringLiteral("张+三%41");
    a.address = QStringLiteral("浙江省 杭州市 西湖区 文三路3+1号&x=;a");
    a.title = QStringLiteral("上衣+裤子 50%&off");
    a.mobile = QStringLiteral("'13800000001");
    a.landline = QStringLiteral("null");
    ReportOrderRow b = a;
    b.number = QStringLiteral("H3+%41=;");
    b.mobile = QStringLiteral("'13800000002");
    QFile orders(file(QStringLiteral("orders.csv"))), items(file(QStringLiteral("items.csv")));
    ASSERT_TRUE(orders.open(QIODevice::WriteOnly));
    orders.write(orderReport({a, b}));
    orders.close();
    ASSERT_TRUE(items.open(QIODevice::WriteOnly));
    items.write(itemReport({{a.number}, {b.number}}));
    items.close();
    Form1->CheckBox47->SetChecked(false);
    auto* worker = new TMyThread(true, QStringLiteral("已导入订单数量："), Form14->Label1,
                                 {ImportMode::Reports, orders.fileName(), items.fileName()});
    worker->Resume();
    const QDeadlineTimer deadline(ceilingMs(120000));
    while ((TMyThread::running() || Form1->mergeThread) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(TMyThread::running());
    Form14->Hide();
    ASSERT_EQ(queryValue(QStringLiteral("order.dba"),
                         QStringLiteral("select count(*) from shou where 订单号 in ('H2&sess=EVIL&x=', 'H3+%41=;')")),
              "2");

    service(numbo).answer(QString::fromLatin1(road.path),
                          numbo.isEmpty() ? relayNumber("N-1") : numbo == "OT" ? linkNumber("N-1") : kdnNumber("N-1"));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1"));
    listWaitingOrdersOfMay();
    script.ClearLog();
    Form12->Show();
    pressGetNumber();
    runBatch();
    EXPECT_TRUE(script.Texts().isEmpty()) << qPrintable(script.Texts().join('|'));

    const QMap<QString, ReadRequest> sent = received(road, 0);
    ASSERT_EQ(sent.size(), 2);
    for (const QString& number : {a.number, b.number}) {
        SCOPED_TRACE(number.toStdString());
        const QStringList stored =
            queryValue(QStringLiteral("order.dba"),
                       QStringLiteral("select 电话||char(1)||订单号||char(1)||姓名||char(1)||详细地址||char(1)||内件信息||char(1)||"
                                      "快递单号 from shou where 订单号='%1' and orderno=1")
                           .arg(number))
                .split(QChar(1));
        ASSERT_EQ(stored.size(), 6);
        ASSERT_TRUE(sent.contains(stored[0])) << qPrintable(stored[0]);
        const ReadRequest& r = sent[stored[0]];
        EXPECT_EQ((QStringList{r.phone, r.tradeId, r.name, r.address, r.goods, "N-1"}), stored);
        EXPECT_EQ(stored[2], QStringLiteral("张+三%41"));
        EXPECT_TRUE(stored[3].contains(QStringLiteral("3+1号&x=;a"))) << qPrintable(stored[3]);
    }
}

// The seller's own e-waybill account row with the form's and JSON's separators in its
// name and address, and a phone whose eleventh byte starts a Chinese character (the
// e-order service's OrderCode takes the phone's first 11 bytes before the trade id): one
// order and a batch send the sender as it stands and the trade id whole.
TEST_P(HostileRoadTest, TheSellersOwnAccountValuesTravelAsTheyStand)
{
    const Road& road = GetParam();
    const QString numbo = QString::fromLatin1(road.numbo);
    const QString name = QStringLiteral("李&四+%41\"'"), address = QStringLiteral("仓库2号&x=;a\\b+c");
    startWith({waitingOrder(1), waitingOrder(2)}, numbo,
              QStringLiteral("update tuser set 姓名='%1', 详址='%2', 电话='0571-88881转2' where 用户名='acct'")
                  .arg(QString(name).replace('\'', "''"), address));
    service(numbo).answer(QString::fromLatin1(road.path),
                          numbo.isEmpty() ? relayNumber("N-1") : numbo == "OT" ? linkNumber("N-1") : kdnNumber("N-1"));
    selectOrder(QStringLiteral("T001"));
    Form12->Show();
    pressGetNumber();
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1, 快递单号=''"));
    Form1->reopenList();
    Form12->Show();
    pressGetNumber();
    runBatch();
    EXPECT_TRUE(script.Texts().isEmpty()) << qPrintable(script.Texts().join('|'));

    const QList<FakeRequest> sent = service(numbo).requests(QString::fromLatin1(road.path));
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i == 0 ? "one order" : "batch");
        const auto form = decodedForm(sent[i].body);
        QJsonObject m;
        if (numbo == QStringLiteral("KT")) {
            QString data = QString::fromUtf8(form["RequestData"]);
            m = json(data.replace('\'', '"'));
            EXPECT_EQ(at(m, "Sender/Name").toString(), name);
            EXPECT_EQ(at(m, "Sender/Address").toString(), address);
            EXPECT_EQ(at(m, "OrderCode").toString(), QStringLiteral("ZTO0571-88881T00") + QString::number(i < 2 ? 1 : 2));
            continue;
        }
        m = json(fromGbk(form[numbo.isEmpty() ? "argu" : "logistics_interface"]));
        EXPECT_EQ(at(m, "sender/name").toString(), name);
        EXPECT_EQ(at(m, "sender/address/detail").toString(), address);
    }
}

// A gateway code stored by an older run (the grant now refuses one GBK cannot carry):
// every separator of the form and a 4,000-character code reach the gateway as stored
// on 获取单号, the batch and 一单多包; a code holding a character GBK lacks is refused
// naming 电子面单授权码, once, on those roads, on 更新 and on the subscription query, and
// nothing is sent or written.
class StoredCodeTest : public HostileValuesTest, public testing::WithParamInterface<Hostile> {};

TEST_P(StoredCodeTest, AStoredGatewayCodeTravelsAsStoredOrIsRefusedOnEveryRoad)
{
    const Hostile& code = GetParam();
    OrderLine numbered = waitingOrder(3);
    numbered.waybill = QStringLiteral("ZT3");
    numbered.carrier = QStringLiteral("中通热敏");
    startWith({waitingOrder(1), waitingOrder(2), numbered}, QStringLiteral("OT"),
              QStringLiteral("update tuser set sesst='%1'").arg(QString(code.value).replace('\'', "''")));
    gateway.answer("/gateway/link.do", linkNumber("N-1"));
    const QString refusal = untravellableMessage(QStringLiteral("电子面单授权码"));

    const struct {
        const char* road;
        std::function<void()> take;
        QStringList numbered;      // the orders a travelling code numbers
        QStringList toldWhenSent;
    } roads[] = {
        {"获取单号", [&] { selectOrder(QStringLiteral("T001")); Form12->Show(); pressGetNumber(); }, {"T001"}, {}},
        {"batch",
         [&] {
             execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1 where tid in ('T001','T002')"));
             Form1->reopenList();
             selectOrder(QStringLiteral("T003"));
             Form12->Show();
             pressGetNumber();
             runBatch();
         },
         {"T001", "T002"}, {}},
        {"一单多包",
         [&] {
             selectOrder(QStringLiteral("T001"));
             Form1->N30->Click();
             Form27->Edit1->SetText(QStringLiteral("2"));
             QTest::mouseClick(Form27->BitBtn1->Widget(), Qt::LeftButton);
             QApplication::processEvents();
         },
         {"T001"}, {}},
        {"更新", [&] { selectOrder(QStringLiteral("T003")); Form1->N12->Click(); }, {}, {QStringLiteral("电子面单信息已同步更新！")}},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=0, 快递单号='' where tid<>'T003'"));
        Form1->reopenList();
        const qsizetype before = gateway.requests("/gateway/link.do").size();
        script.ClearLog();
        script.Answer(IDOK);
        r.take();
        const QList<FakeRequest> sent = gateway.requests("/gateway/link.do").mid(before);
        if (!code.gbk) {
            EXPECT_EQ(script.Texts(), QStringList{refusal});
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(queryValue(QStringLiteral("order.dba"), QStringLiteral("select group_concat(快递单号,'|') from shou")), "||ZT3");
            continue;
        }
        EXPECT_EQ(script.Texts(), r.toldWhenSent);
        EXPECT_FALSE(sent.isEmpty());
        for (const FakeRequest& request : sent) {
            const auto form = decodedForm(request.body);
            EXPECT_EQ(fromGbk(form["logistic_provider_id"]), code.value);
            EXPECT_EQ(form.size(), 4) << "no field of the code's own";
        }
        for (const QString& tid : r.numbered) EXPECT_FALSE(orderValue(tid, "快递单号").isEmpty()) << qPrintable(tid);
    }

    if (code.gbk) return;
    // The subscription query asks nothing under a code it cannot send, and says so once.
    script.ClearLog();
    script.Answer(IDOK);
    Form1->N3Click(Form1);
    EXPECT_EQ(script.Texts(), QStringList{refusal});
    EXPECT_TRUE(gateway.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Codes, StoredCodeTest,
                         testing::Values(Hostile{"separators", QStringLiteral("C1&msg_type=EVIL&x=%41+;")},
                                         Hostile{"quotesAndLineEnds", QStringLiteral("a=b,c;d\"e\\f\tg'h\r\ni")},
                                         Hostile{"long", QStringLiteral("莫") + QString(3999, u'L')},
                                         Hostile{"emoji", QStringLiteral("E😀X"), false},
                                         Hostile{"gb18030TwoBytes", QStringLiteral("E\u01F9X"), false}),
                         [](const auto& info) { return std::string(info.param.what); });
