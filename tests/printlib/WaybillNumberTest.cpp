// A waybill number requested for an order of a fresh order database: the request
// goes where the template and the shop say, and the order is written only when a
// number came back.
#include "ADODB.h"
#include "DialogScript.h"
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "NumberServiceMessage.h"
#include "OrderNames.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "TestPaths.h"
#include "WaybillNumber.h"
#include "WaybillSenders.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test works on its own copy of the shipped order database, reduced to a shop, a sender
// account, one template and one order, with a fake server behind all three service addresses. A
// test sets the answer, calls request(), then checks both what the server received and what cell()
// reads back from the table.
class WaybillNumberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.path() + "/order.dba";
        ASSERT_TRUE(QFile::copy(shippedDir() + "order.dba", file));
        // The copy takes over the permissions of the shipped file, which may be read-only, and the
        // tests have to write to it.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        db.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file +
                               ";Jet OLEDB:Database Password=");
        db.Open();
        for (TADOQuery* q : {&orders, &templates, &shops, &statements, &postcodes}) q->SetConnection(&db);
        // Two rows replace the shipped ones. Row 1 is the shop printed for (SESS1, TOKEN1, STO)
        // and row 2, with 密码 '1', the account that gives sender and carrier (SESS2, TOKEN2, YTO).
        // All their values differ, so a request shows which row each value was taken from.
        exec("delete from tuser");
        exec("insert into tuser (用户名,type,sess,sesst,密码,快递,姓名,省,城市,区县,街道,详址,电话,seller_id) values "
             "('shop1','TB','SESS1','TOKEN1','0','STO','店主','浙江省','杭州市','西湖区','','','','1')");
        exec("insert into tuser (用户名,type,sess,sesst,密码,快递,姓名,省,城市,区县,街道,详址,电话,手机,seller_id) values "
             "('acct','TB','SESS2','TOKEN2','1','YTO','仓管','浙江省','杭州市','余杭区','五常','仓库','0571','139','88')");
        exec("delete from report");
        exec("insert into report (name,id,group,numbo,typtext1,typtext2,typtext3,sort,visible) values "
             "('圆通热敏','yto1','热敏','','acc','pwd','site',1,0)");
        addOrder("T1", 1, 1);
        freshService();
        // Keeps a request that gets no answer from holding up the run. The setting outlives the
        // test, so TearDown puts 15000 back.
        setWaybillRequestTimeout(1000);
    }
    void TearDown() override
    {
        // The overrides outlive the fixture too, and would send later tests to a server that is
        // gone.
        clearServiceAddressOverrides();
        setWaybillRequestTimeout(15000);
    }

    // A service that has answered nothing yet, each number service under its own base
    // as services.ini gives them.
    void freshService()
    {
        // The new server knows no answers and has recorded no requests, so answers must be set
        // after this call. Its address may differ from the old one's, which is why the overrides
        // are set again each time.
        service = std::make_unique<FakeWebService>();
        for (const char* key : {Service::Relay, Service::Gateway, Service::Kdniao})
            setServiceAddressOverride(key, service->url(QStringLiteral("/%1/").arg(key)));
    }
    void exec(const QString& sql)
    {
        statements.SQL()->SetText(sql);
        statements.ExecSQL();
    }
    void addOrder(const QString& tid, int ordercount, int weight)
    {
        // The first arg() fills both places of %1, so tid T1 also gets the order number NOT1. 内件信息
        // is left empty and gid is 1, which is what request() selects by.
        exec(QString("insert into shou (tid,gid,ordercount,重量,姓名,电话,省,城市,区,详细地址,地址,内件信息,订单号,总数量,outb,快递) "
                     "values ('%1',1,%2,%3,'张三','138','广西壮族自治区','南宁市','青秀区','民族大道1号',"
                     "'广西壮族自治区 南宁市 青秀区 民族大道1号','',  'NO%1',1,0,'')")
                 .arg(tid).arg(ordercount).arg(weight));
    }
    // Opens the rows as the print job does and asks for the first order's number.
    WaybillResult request(const QString& numbo, int shopRow = 1)
    {
        // Has no where clause: the channel is set on every template row.
        exec("update report set numbo='" + numbo + "'");
        // An order that got its number has gid 0 and is no longer selected, so a test that asks
        // again must set gid back to 1 first.
        for (auto [q, sql] : {std::pair{&orders, "select * from shou where gid=1 order by id"},
                              std::pair{&templates, "select name,id,group,numbo,typtext1,typtext2,typtext3,code from report"},
                              std::pair{&shops, "select * from tuser"}}) {
            // Reopened on every call, so the rows show what the test changed by exec since the
            // last one.
            q->Close();
            q->SQL()->SetText(sql);
            q->Open();
        }
        // Must follow the loop, because opening the query puts the list back on its first row.
        shops.SetRecNo(shopRow);
        // The clock is fixed, so printime can be compared exactly, and the batch callback only
        // counts its calls. The job points at the fixture's own queries, so a test can look at
        // their position and state afterwards.
        WaybillJob job{&orders, &templates, &shops, &statements, &postcodes, shopRow, ServiceAddress(Service::Relay) + "waybgeta1.jsp",
                       [] { return StrToDateTime("2026-12-12 10:00:00"); }, [this] { ++batchStops; },
                       [] { return QString(); }, dir.path() + '/'};
        return requestWaybillNumber(job);
    }
    QString cell(const QString& column, const QString& tid = "T1")
    {
        // A query of its own reads the stored row, not what the orders query may still hold. Where
        // several rows share the tid, it gives the one with the lowest id.
        TADOQuery q;
        q.SetConnection(&db);
        q.SQL()->SetText("select " + column + " from shou where tid='" + tid + "' order by id");
        q.Open();
        return q.Fields(0)->AsString();
    }
    // A field of the request's form, decoded as the relay reads it.
    QByteArray formField(const QByteArray& body, const QByteArray& name)
    {
        // Plus signs become blanks before the percent codes are decoded; the other way round a
        // sent %2B would turn into a blank as well. "a%2Bb+c" gives "a+b c". The name is compared
        // with its equals sign, so a longer name beginning alike does not match.
        for (const QByteArray& pair : body.split('&'))
            if (pair.startsWith(name + "=")) return QByteArray::fromPercentEncoding(QByteArray(pair.mid(name.size() + 1)).replace('+', ' '));
        // A missing field and an empty one look the same to the caller.
        return {};
    }
    static QByteArray platformAnswer(const char* innerUtf8)
    {
        QByteArray inner = toGbk(QString::fromUtf8(innerUtf8));
        inner.replace("\"", "\\\"");
        return "{\"response\":{\"print_data\":\"" + inner + "\"}}";
    }

    // Members are destroyed from the last to the first: the queries go before their connection,
    // and the folder is removed after the connection has let go of the file.
    QTemporaryDir dir;
    TADOConnection db;
    TADOQuery orders, templates, shops, statements, postcodes;
    std::unique_ptr<FakeWebService> service;
    int batchStops = 0;
};

}

TEST_F(WaybillNumberTest, RelayNumberIsWrittenAndOrderMarked)
{
    service->answer("/relay/waybgeta1.jsp", {platformAnswer("{\"sortation\":{\"name\":\"南宁A\"},\"routingInfo\":{\"routeCode\":\"771\"},"
                                                     "\"consolidation\":{\"code\":\"C7\",\"name\":\"南宁集\"},\"waybillCode\":\"123\"}")});
    EXPECT_EQ(request(""), WaybillObtained);
    const auto sent = service->requests("/relay/waybgeta1.jsp");
    // Stops the test here, since the lines below index sent[0].
    ASSERT_EQ(sent.size(), 1);
    // Session of the shop printed for, sender and carrier of the account row.
    EXPECT_EQ(formField(sent[0].body, "sess"), "SESS1");
    // Form decoding gives GBK bytes, which need this second step before they can be compared as
    // text.
    const QString argu = fromGbk(formField(sent[0].body, "argu"));
    EXPECT_TRUE(argu.contains("\"cp_code\":\"YTO\"")) << argu.toStdString();
    EXPECT_TRUE(argu.contains(QString::fromUtf8("\"name\":\"仓管\"")));
    EXPECT_TRUE(argu.contains("\"name\":\"001\""));   // an empty item text is sent as 001
    EXPECT_EQ(cell("快递单号"), "123");
    // The order gets the template's name here, not the carrier code YTO that was sent.
    EXPECT_EQ(cell("快递"), QString::fromUtf8("圆通热敏"));
    EXPECT_EQ(cell("目的地"), QString::fromUtf8("南宁A"));
    EXPECT_EQ(cell("目的地编码"), "771");
    EXPECT_EQ(cell("集包地"), QString::fromUtf8("南宁集"));
    EXPECT_EQ(cell("集包地编码"), "C7");
    EXPECT_EQ(cell("内件信息"), "001");
    EXPECT_EQ(cell("gid"), "0");
    EXPECT_EQ(cell("outb"), "1");
    EXPECT_EQ(cell("快单打印").toLower(), "true");
    // The time of the job's fixed clock, not that of the database or the machine.
    EXPECT_EQ(cell("printime"), "2026-12-12 10:00:00");
    EXPECT_EQ(shops.RecNo(), 1);   // the shop list is back on the shop printed for
}

// The gateway writes UTF-8 or GBK: the label's names read the same either way.
TEST_F(WaybillNumberTest, GatewayAnswersInUtf8OrGbkGiveTheSameNames)
{
    const QByteArray gbk = platformAnswer("{\"sortation\":{\"name\":\"南宁A\"},"
                                          "\"consolidation\":{\"code\":\"C7\",\"name\":\"南宁集\"},\"waybillCode\":\"L1\"}");
    // Both answers hold the same text; the second is the first one re-encoded.
    const FakeAnswer gbkAnswer{gbk}, utf8Answer{fromGbk(gbk).toUtf8()};
    for (const FakeAnswer& coded : {utf8Answer, gbkAnswer}) {
        SCOPED_TRACE(coded.body.toStdString());
        // Clears what the first round wrote, so the second cannot pass on its values, and puts the
        // order back in reach of request().
        exec("update shou set gid=1, 集包地='', 目的地='', 快递单号=''");
        freshService();
        service->answer("/gateway/gateway/link.do", coded);
        EXPECT_EQ(request("OT"), WaybillObtained);
        EXPECT_EQ(cell("快递单号"), "L1");
        EXPECT_EQ(cell("目的地"), QString::fromUtf8("南宁A"));
        EXPECT_EQ(cell("集包地"), QString::fromUtf8("南宁集"));
    }
}

TEST_F(WaybillNumberTest, MultiParcelOrderIsMarkedButKeepsItsNumbers)
{
    exec("delete from shou");
    // Two rows with the same tid and gid make a merged order, each with a parcel count of 3 to
    // match the three numbers below.
    addOrder("T1", 2, 3);
    addOrder("T1", 2, 3);
    exec("update shou set 快递单号='A B C' where tid='T1'");
    // Marks the last row with a value other than the 1 that a printed order gets, so overwriting
    // it would show.
    exec("update shou set outb=2 where id=(select max(id) from shou)");
    // An answer that would be easy to spot if it replaced the stored numbers.
    service->answer("/relay/waybgeta1.jsp", {platformAnswer("{\"waybillCode\":\"999\"}")});
    EXPECT_EQ(request(""), WaybillObtained);
    EXPECT_EQ(cell("快递单号"), "A B C");
    EXPECT_EQ(cell("快单打印").toLower(), "true");
    // The merged order's other row: printed at the same time, its archive mark kept.
    TADOQuery rows;
    rows.SetConnection(&db);
    rows.SQL()->SetText("select 快单打印,printime,outb from shou where tid='T1' order by id");
    rows.Open();
    // cell() sees only the first row of the tid, so the second is reached here.
    rows.Last();
    EXPECT_TRUE(rows.Fields(0)->AsBoolean());
    EXPECT_EQ(rows.Fields(1)->AsString(), "2026-12-12 10:00:00");
    EXPECT_EQ(rows.Fields(2)->AsInteger(), 2);
}

// The parcels are the order's numbers when 重量 is missing or says fewer: a number
// requested for such an order's routing leaves its parcels' numbers as they are; an
// order of one number takes the new one.
TEST_F(WaybillNumberTest, AnOrderOfSeveralNumbersKeepsThemWhateverItsParcelCountSays)
{
    struct Case {
        const char* weight;
        const char* numbers;
        const char* after;
    };
    // What counts is how many numbers the field holds, with blank, tab and line break all
    // separating. "A B A" counts as several although one repeats, and a weight that is null, 0 or
    // no number at all changes nothing. Only the last two cases, one number and none, take the
    // 999.
    for (const Case& c : {Case{"null", "A B", "A B"}, Case{"0", "A B", "A B"}, Case{"1", "A B A", "A B A"},
                          Case{"0", "A\tB", "A\tB"}, Case{"'两件'", "A\r\nB", "A\r\nB"}, Case{"0", "A", "999"},
                          Case{"null", "", "999"}}) {
        SCOPED_TRACE(std::string(c.weight) + " / " + c.numbers);
        exec("delete from shou");
        addOrder("T1", 1, 0);
        // The weight goes in without quotes so that null stays an SQL null; the case '两件' brings
        // its own.
        exec(QString("update shou set 重量=%1,快递单号='%2'").arg(c.weight, c.numbers));
        freshService();
        service->answer("/relay/waybgeta1.jsp", {platformAnswer("{\"sortation\":{\"name\":\"南宁A\"},\"waybillCode\":\"999\"}")});
        EXPECT_EQ(request(""), WaybillObtained);
        EXPECT_EQ(cell("快递单号"), c.after);
        // The routing is written in all the cases, also where the numbers stay.
        EXPECT_EQ(cell("目的地"), QString::fromUtf8("南宁A"));
    }
}

TEST_F(WaybillNumberTest, ChannelByNumboAndShopType)
{
    // Each service answers with a number of its own, so the stored number tells which one was
    // asked.
    const QByteArray linkAnswer = platformAnswer("{\"waybillCode\":\"L1\"}");
    service->answer("/gateway/gateway/link.do", {linkAnswer});
    service->answer("/kdniao/api/Eorderservice", FakeAnswer::utf8("{\"Order\":{\"LogisticCode\":\"K1\"}}"));
    service->answer("/relay/waybgeta1.jsp", {platformAnswer("{\"waybillCode\":\"R1\"}")});
    // OT and XT lead to the gateway and KT to Kdniao whatever the relay could do. With an empty
    // numbo the shop type decides: TB goes to the relay, OTHERS to the gateway.
    const struct {
        const char* numbo;
        const char* shopType;
        const char* path;
        const char* number;
    } cases[] = {
        {"", "TB", "/relay/waybgeta1.jsp", "R1"},   {"OT", "TB", "/gateway/gateway/link.do", "L1"},
        {"XT", "TB", "/gateway/gateway/link.do", "L1"}, {"KT", "TB", "/kdniao/api/Eorderservice", "K1"},
        {"", "OTHERS", "/gateway/gateway/link.do", "L1"},
    };
    for (const auto& c : cases) {
        exec("update shou set gid=1,快递单号=''");
        exec(QString("update tuser set type='%1'").arg(c.shopType));
        // The server is kept for all the cases and its requests add up, so only the increase says
        // that this case sent exactly one.
        const qsizetype before = service->requests(c.path).size();
        EXPECT_EQ(request(c.numbo), WaybillObtained) << c.numbo << c.shopType;
        EXPECT_EQ(service->requests(c.path).size(), before + 1) << c.numbo << c.shopType;
        EXPECT_EQ(cell("快递单号"), c.number) << c.numbo << c.shopType;
    }
    const auto link = service->requests("/gateway/gateway/link.do").last();
    // The code comes from the shop row; TOKEN2 would mean that the account row was used.
    EXPECT_EQ(formField(link.body, "logistic_provider_id"), "TOKEN1");
}

// The stored logistics code goes to the gateway as it was stored, whatever
// separator it holds; one the gateway's GBK form cannot carry is not sent.
TEST_F(WaybillNumberTest, StoredAccessCodeTravelsWholeOrIsRefused)
{
    // The first code would add form fields of its own if sent unescaped, the second holds further
    // separators, quotes and line breaks, and the third is 3001 characters long. None contains a
    // single quote, which would end the SQL text below.
    const QString sendable[] = {"C1&msg_type=EVIL&x=%41+;", "a=b,c;d\"e\\f\tg\r\nh", QString::fromUtf8("莫") + QString(3000, 'L')};
    for (const QString& code : sendable) {
        exec("update shou set gid=1,快递单号=''");
        exec("update tuser set sesst='" + code + "'");
        freshService();
        service->answer("/gateway/gateway/link.do", {platformAnswer("{\"waybillCode\":\"L1\"}")});
        EXPECT_EQ(request("OT"), WaybillObtained);
        const auto sent = service->requests("/gateway/gateway/link.do");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(fromGbk(formField(sent[0].body, "logistic_provider_id")), code);
        EXPECT_EQ(formField(sent[0].body, "msg_type"), "TMS_WAYBILL_GET");
        // A separator that slipped through would show up as a fifth field.
        EXPECT_EQ(decodedForm(sent[0].body).size(), 4);
    }

    exec("update shou set gid=1,快递单号=''");
    exec(QString::fromUtf8("update tuser set sesst='E😀X'"));
    freshService();
    DialogScript script;
    // The answer is queued before the call, because the dialog opens while request() is still
    // running.
    script.Answer(IDOK);
    EXPECT_EQ(request("OT"), WaybillFailed);
    EXPECT_EQ(script.Texts(), QStringList{untravellableMessage(QString::fromUtf8("电子面单授权码"))});
    // Looks at all paths, so the refusal may not be followed by an attempt at another service.
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_EQ(cell("快递单号"), "");
}

// A failure tells the seller, pauses a batch and leaves the order as it was.
TEST_F(WaybillNumberTest, FailuresLeaveTheOrderUntouched)
{
    // The cases with a silent key are answered with status 500 and count as a service that did not
    // answer. In the others the service did answer but refused or sent nothing usable, and the
    // seller sees one exact text. The balance case also carries a destination, X, which must not
    // reach the order.
    const struct {
        const char* numbo;
        const char* path;
        FakeAnswer answer;
        const char* message;
        const char* silent = nullptr;   // the key of the service that did not answer
    } cases[] = {
        {"", "/relay/waybgeta1.jsp", FakeAnswer::gbk("oops", 500), "请检查网络是否已连接？", Service::Relay},
        {"OT", "/gateway/gateway/link.do", FakeAnswer::gbk("", 500), "网络连接错误！", Service::Gateway},
        {"KT", "/kdniao/api/Eorderservice", FakeAnswer::gbk("", 500), "网络连接错误！", Service::Kdniao},
        {"", "/relay/waybgeta1.jsp",
         FakeAnswer::gbk(QString::fromUtf8("{\"sortation\":{\"name\":\"X\"},\"sub_msg\":\"余额不足\",\"a\":1}")),
         "获取电子面单号失败，请检查可用单号数量！"},
        {"", "/relay/waybgeta1.jsp", FakeAnswer::gbk("{\"sub_msg\":\"地址错误\"}"), "地址错误"},
        {"OT", "/gateway/gateway/link.do", {QByteArray("\xd5\xc5\x81", 3)}, "获取电子面单号失败,请点右键-获取电子面单号重试！"},
        {"KT", "/kdniao/api/Eorderservice", FakeAnswer::utf8(QString::fromUtf8("{\"Success\":false,\"Reason\":\"账号不存在\"}")),
         "获取电子面单号失败：账号不存在"},
    };
    for (const auto& c : cases) {
        // No reset of the order is needed between the cases, because each must leave it as it was.
        // Only the server is renewed, so that an earlier answer cannot serve a later case.
        freshService();
        service->answer(c.path, c.answer);
        DialogScript script;
        script.Answer(IDOK);
        const int stops = batchStops;
        EXPECT_EQ(request(c.numbo), WaybillFailed) << c.message;
        // One failure gives one dialog, and the next line needs that text to exist.
        ASSERT_EQ(script.Texts().size(), 1);
        const QString told = script.Texts().first();
        if (c.silent) {
            // The service that did not answer is named by its line of services.ini.
            EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.message))) << told.toStdString();
            // Expects the line as it would stand in the file: the service's key, an equals sign
            // and the address in use.
            EXPECT_TRUE(told.contains(QStringLiteral("%1=%2").arg(c.silent, service->url(QStringLiteral("/%1/").arg(c.silent)))))
                << told.toStdString();
        } else {
            EXPECT_EQ(told, QString::fromUtf8(c.message));
        }
        // The batch is stopped once for each failure, not once for each message or attempt.
        EXPECT_EQ(batchStops, stops + 1) << c.message;
        // The orders query must not be left in an edit that a later step could post by accident.
        EXPECT_EQ(orders.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(cell("快递单号"), "");
        EXPECT_EQ(cell("目的地"), "");
        // The 001 that stands in for an empty item text when sending is not stored unless a number
        // came back.
        EXPECT_EQ(cell("内件信息"), "");
        EXPECT_EQ(cell("gid"), "1");
        EXPECT_EQ(cell("outb"), "0");
    }
}

// A fresh installation without the service's address: the seller is told which line
// of services.ini to fill and the road without the service, not to check the network.
TEST_F(WaybillNumberTest, AServiceWithoutAnAddressNamesTheLineToFill)
{
    for (const auto& [numbo, key] : {std::pair{"OT", Service::Gateway}, std::pair{"KT", Service::Kdniao}}) {
        freshService();
        // Must come after freshService, which gives all three services an address again.
        setServiceAddressOverride(key, QString());
        DialogScript script;
        script.Answer(IDOK);
        EXPECT_EQ(request(numbo), WaybillFailed) << numbo;
        // The expected text is built by the program's own function, so this checks which message
        // is chosen and for which service, not its wording.
        EXPECT_EQ(script.Texts(), QStringList{numberRequestFailureMessage(ServiceAddress(key), {})});
        EXPECT_TRUE(service->requests().isEmpty());
        EXPECT_EQ(cell("快递单号"), "");
    }
}

TEST_F(WaybillNumberTest, RefundedOrderWithoutItemsIsNotSent)
{
    // addOrder leaves 内件信息 empty, so the refund mark is all that is missing for this case.
    exec("update shou set 退款='退款中'");
    EXPECT_EQ(request(""), WaybillRefunded);
    // No answer and no dialog are prepared: the order has to be turned away before either is
    // needed. The result is a value of its own, apart from WaybillFailed.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(WaybillNumberTest, PostalCarrierGetsPostcodeAndPostalMarks)
{
    // Only the account row changes carrier; the shop row keeps STO.
    exec("update tuser set 快递='YZPY' where 密码='1'");
    // The shipped rows of the province are replaced, so the outcome depends only on the three
    // districts below. The order's district, 青秀区, comes last, behind one without a postcode.
    exec("delete from code where 省份='广西壮族自治区'");
    exec("insert into code (省份,城市,地区,邮编) values ('广西壮族自治区','南宁市','兴宁区','530001'),"
         "('广西壮族自治区','南宁市','江南区',''),('广西壮族自治区','南宁市','青秀区','530022')");
    // The answer brings a mark that would normally be split into destination and code. For the
    // postal carrier the marks are built from the order's address instead, so none of this text
    // may appear.
    service->answer("/kdniao/api/Eorderservice",
                    FakeAnswer::utf8("{\"Order\":{\"LogisticCode\":\"9\",\"MarkDestination\":\"ignored-A1\"}}"));
    EXPECT_EQ(request("KT"), WaybillObtained);
    EXPECT_EQ(cell("邮编"), "530022");
    // The postcode is added after a blank, both to the detailed address and to the full one.
    EXPECT_EQ(cell("详细地址"), QString::fromUtf8("民族大道1号 530022"));
    EXPECT_EQ(cell("地址"), QString::fromUtf8("广西壮族自治区 南宁市 青秀区 民族大道1号 530022"));
    EXPECT_EQ(cell("集包地"), QString::fromUtf8("广西-南宁"));
    EXPECT_EQ(cell("目的地"), QString::fromUtf8("青秀区02"));
    // The request must hold the completed address as well, so the postcode has to be added before
    // sending and not only when the answer is stored.
    const QString data = QString::fromUtf8(decodedForm(service->requests("/kdniao/api/Eorderservice").last().body)["RequestData"]);
    EXPECT_TRUE(data.contains("\"PostCode\":\"530022\"")) << data.toStdString();
    EXPECT_TRUE(data.contains(QString::fromUtf8("\"Address\":\"民族大道1号 530022\""))) << data.toStdString();

    // An address that carries the postcode already is left as it is; a city the
    // region table lacks gets 100000.
    exec("update shou set gid=1,快递单号='',详细地址='民族大道1号(530022)',城市='无名市'");
    EXPECT_EQ(request("KT"), WaybillObtained);
    EXPECT_EQ(cell("邮编"), "100000");
    // The postcode found for the unknown city is 100000. The 530022 already in the text is a
    // different one, so 100000 is still added and the old text stays.
    EXPECT_EQ(cell("详细地址"), QString::fromUtf8("民族大道1号(530022) 100000"));
}

// The print run's own requests carry the order's values as they stand, on every
// channel; where the service reads GBK, an order holding a character GBK lacks is not
// sent, not marked, and named.
TEST_F(WaybillNumberTest, EveryValueTravelsAsItStandsOrTheOrderIsHeldBack)
{
    // Each value is awkward for some layer: separators of the form, plus and percent signs, quotes
    // and a backslash for JSON and SQL, control characters, sheer length (300 characters, 600
    // bytes in GBK), and last a character that GBK lacks.
    const QString values[] = {QStringLiteral("H2&sess=EVIL&x="), QStringLiteral("上衣+裤子 3+1号"), QStringLiteral("50%41%,;="),
                              QStringLiteral("王\"小\"二\\1'"), QStringLiteral("a\tb\r\nc"), QString(300, u'长'),
                              QStringLiteral("H4😀")};
    // A null kdnPath means that Kdniao gets the order number only inside OrderCode, which is
    // checked separately.
    const struct {
        const char* column;
        const char* relayPath;   // in the relay's and the gateway's message (camelCase there)
        const char* kdnPath;
    } fields[] = {{"订单号", "order_info/trade_order_list/0", nullptr},
                  {"姓名", "recipient/name", "Receiver/Name"},
                  {"详细地址", "recipient/address/detail", "Receiver/Address"},
                  {"内件信息", "package_info/items/0/name", "Commodity/0/GoodsName"}};
    // Walks down the path one step at a time: a step that reads as a number indexes an array, any
    // other names a member. A step that is missing gives an undefined value and in the end an
    // empty string, so the comparison fails without a crash.
    const auto at = [](QJsonValue v, const QString& path) {
        for (const QString& step : path.split('/')) {
            bool index = false;
            const int i = step.toInt(&index);
            v = index ? v.toArray().at(i) : v.toObject().value(step);
        }
        return v;
    };
    // Only these two names differ in the paths used here: package_info/items/0/name becomes
    // packageInfo/items/0/name.
    const auto camel = [](QString path) {
        return path.replace("order_info/trade_order_list", "orderInfo/tradeOrderList").replace("package_info", "packageInfo");
    };
    service->answer("/relay/waybgeta1.jsp", {platformAnswer("{\"waybillCode\":\"123\"}")});
    service->answer("/gateway/gateway/link.do", {platformAnswer("{\"waybillCode\":\"123\"}")});
    service->answer("/kdniao/api/Eorderservice", FakeAnswer::utf8("{\"LogisticCode\":\"123\"}"));
    // Three channels, four fields and seven values make 84 requests against one server, so each
    // round counts only what came after its own start.
    for (const char* numbo : {"", "OT", "KT"})
        for (const auto& f : fields)
            for (const QString& value : values) {
                SCOPED_TRACE(testing::Message() << "numbo " << numbo << " " << f.column << " " << value.toStdString());
                // All four fields go back to plain values, then the one under test is assigned
                // again at the end of the same statement. The test relies on that last assignment
                // winning. Single quotes are doubled for SQL.
                exec(QStringLiteral("update shou set gid=1, 快递单号='', 快单打印=false, outb=0, 订单号='NOT1', 姓名='张三',"
                                        " 详细地址='民族大道1号', 内件信息='', %1='%2'")
                         .arg(QString::fromUtf8(f.column), QString(value).replace('\'', "''")));
                // An empty numbo (relay) and OT (gateway) send GBK. KT sends UTF-8, so the emoji
                // travels there and is held back on the other two.
                const bool gbkRoad = *numbo != 'K';
                const bool travels = !gbkRoad || !value.contains(QStringLiteral("😀"));
                const QString path = *numbo == 'K' ? QString() : QString::fromLatin1(*numbo ? "/gateway/gateway/link.do" : "/relay/waybgeta1.jsp");
                const QString endpoint = *numbo == 'K' ? QStringLiteral("/kdniao/api/Eorderservice") : path;
                const qsizetype before = service->requests(endpoint).size();
                DialogScript script;
                // A dialog is scripted only where the order is held back; the other rounds expect
                // none.
                if (!travels) script.Answer(IDOK);
                const WaybillResult result = request(QString::fromLatin1(numbo));
                const auto sent = service->requests(endpoint).mid(before);
                if (!travels) {
                    EXPECT_EQ(result, WaybillFailed);
                    EXPECT_TRUE(sent.isEmpty());
                    EXPECT_EQ(cell("outb"), "0");
                    EXPECT_EQ(cell("快递单号"), "");
                    // The order is named by its tid, T1, even when the awkward value sits in
                    // another column.
                    EXPECT_EQ(script.Texts(), QStringList{heldBackOrdersText({"T1"})});
                    continue;
                }
                EXPECT_EQ(result, WaybillObtained);
                ASSERT_EQ(sent.size(), 1);
                const auto form = decodedForm(sent[0].body);
                // Item text is limited to 128 bytes of GBK, cut between whole characters: the 300
                // two-byte characters shrink to 64. The other fields must arrive in full length.
                const QString expected = QString::fromUtf8(f.column) == QStringLiteral("内件信息")
                                             ? fromGbkKeepingAll(gbk::safeCut(toGbkKeepingAll(value), 128))
                                             : value;
                if (*numbo == 'K') {
                    // Qt's JSON parser accepts only double quotes around names and texts, so
                    // single ones are exchanged before parsing.
                    QString data = QString::fromUtf8(form["RequestData"]);
                    const QJsonObject m = QJsonDocument::fromJson(data.replace('\'', '"').toUtf8()).object();
                    // OrderCode: the carrier's first letter, the trade id, the serial.
                    EXPECT_EQ(f.kdnPath ? at(m, QString::fromLatin1(f.kdnPath)).toString() : at(m, "OrderCode").toString().mid(1),
                              expected);
                    continue;
                }
                // The same order data travels under a different form field on each road.
                const QByteArray content = form[*numbo ? "logistics_interface" : "argu"];
                // The content is GBK, while QJsonDocument reads UTF-8, hence the conversion.
                const QJsonObject m = QJsonDocument::fromJson(fromGbk(content).toUtf8()).object();
                // The relay's message uses names with underscores and the gateway's camelCase,
                // from the outer list down.
                const QString trade = *numbo ? "tradeOrderInfoDtos/0/" + camel(f.relayPath)
                                             : "trade_order_info_dtos/0/" + QString::fromLatin1(f.relayPath);
                EXPECT_EQ(at(m, trade).toString(), expected);
                EXPECT_EQ(cell("快单打印").toLower(), "true");
            }
}
