// Every way a request for one order can fail, one case each, with what the seller
// is told, what the caller reads in numberFetchResult and what follows.
#include "ADODB.h"
#include "FakePrintComponent.h"
#include "IniFiles.h"
#include "FormBody.h"
#include "MemTableEh.h"
#include "NumberServiceMessage.h"
#include "NumberFixture.h"
#include "PrintComponent.h"
#include "Registry.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm12.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TestTime.h"
#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <functional>

namespace {

// One row of the table. The test calls order before the data is stored, services once the forms
// are open, and also after the common checks. Rows are filled by position, so a new field belongs
// at the end with a default, as silent has; otherwise the existing rows shift.
struct FailureCase {
    const char* name;
    const char* numbo;
    int mode;                                            // 0 获取单号, 1 a preview's request, 2 a batch print's
    std::function<void(OrderLine&)> order;               // the order as stored
    std::function<void(NumberWindowTest&)> services;     // answers, dialog answers
    QStringList texts;                                   // what the seller is told, in order
    int result;                                          // numberFetchResult (0 as the program starts)
    std::function<void(NumberWindowTest&)> also;         // further checks
    const char* silent = nullptr;                        // the key of a service that did not answer
};

// GoogleTest finds this by the argument's namespace and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The number services and the print dialog's run, as the failure tables reach them.
class PrintRunTest : public NumberWindowTest {
public:
    // The table's functions are not members of the fixture. They get a NumberWindowTest reference,
    // cast it to FailureTableTest and reach the fakes through these public accessors. The cast
    // holds because the table's own test passes itself.
    FakeWebService& relayService() { return relay; }
    FakeWebService& gatewayService() { return gateway; }
    FakeWebService& kdniaoService() { return kdniao; }
    // The fake standing for the service of that services.ini key.
    FakeWebService& service(const QString& key)
    {
        // Any key other than the relay's or the gateway's ends at KDNiao, so a further service
        // needs its own branch here.
        return key == QLatin1String(Service::Relay) ? relay : key == QLatin1String(Service::Gateway) ? gateway : kdniao;
    }
    DialogScript& dialogs() { return script; }
    // Reads T001, the order under test in the table and in the silent-service cases.
    QString stored(const char* column) { return orderValue("T001", QString::fromUtf8(column)); }
    // The waybills the print component was given, by number.
    QStringList printed() const
    {
        // Of the commands the component received, those named "print" count, and from each the
        // first document's ID is taken, which is the waybill number. A print command without
        // documents would add an empty string rather than be skipped.
        QStringList numbers;
        for (const QJsonObject& c : component.commands())
            if (c.value(QStringLiteral("cmd")).toString() == QStringLiteral("print"))
                numbers << c.value(QStringLiteral("task")).toObject().value(QStringLiteral("documents")).toArray().at(0)
                               .toObject().value(QStringLiteral("documentID")).toString();
        return numbers;
    }

    // 快递单打印 of T001 and T002 ticked, the template printing through the print component:
    // the batch asks for T001's number first; a run that goes on past T001 ends once T002 has
    // rendered. What the run leaves is read in the open dialog.
    void printBatch(qsizetype messages, bool goesOn, QString& shopInRun)
    {
        // Takes the number of messages to confirm and whether the run gets past T001. It queues
        // everything first and clicks last, because the click opens Form5 and does not return
        // until the dialog is done. The shop comes back through the reference, since a function
        // that uses ASSERT must return void.
        TIniFile(file(QStringLiteral("rm.dba"))).WriteString(QStringLiteral("zt100.rmf"), QStringLiteral("PrinterName"), QStringLiteral("P1"));
        QDir().mkpath(file(QStringLiteral("component")));
        // The App Paths entry points into the test's own directory. Only the folder is created,
        // not the program; the commands go to the fake through the address set below.
        ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, QLatin1String(PrintComponent::appPathsKey), QString(),
                                   file(QStringLiteral("component/CNPrintClient.exe"))));
        Form5->printComponent().address = component.address();
        tickOrders(QStringLiteral("tid in ('T001','T002')"));
        // The step runs inside the click at the end of this function, so capturing the parameters
        // by reference is sound: they are still alive. It also has to be queued before the message
        // answers, because Form5 opens before any message does.
        script.Modal([&, goesOn](TForm* f) {
            ASSERT_EQ(f, Form5);
            // The print button is pressed once the dialog has ticked this box, which happens some
            // time after it opens.
            ASSERT_TRUE(QTest::qWaitFor([] { return Form5->CheckBox1->Checked(); }, ceilingMs(5000)));
            Form5->BitBtn2->Click();
            // A run stopped at T001 does not reach 完成, so waiting for that caption there would
            // fail the test.
            if (goesOn) {
                ASSERT_TRUE(QTest::qWaitFor([] { return Form5->BitBtn1->Caption() == QStringLiteral("完成"); }, ceilingMs(5000)));
            }
            // Read while the dialog is open, when the shop table should stand on the "acct" row
            // that holds the account, and not on "admin" as after a single request.
            shopInRun = Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString();
        });
        for (qsizetype i = 0; i < messages; ++i) script.Answer(IDOK);
        QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton);
    }

    FakePrintComponent component;
};

class FailureTableTest : public PrintRunTest, public ::testing::WithParamInterface<FailureCase> {
public:
    // Reads the account's row from the database file and not from the open table, so it shows what
    // was really written.
    QString account(const char* column)
    {
        return queryValue("order.dba", QStringLiteral("select %1 from tuser where 用户名='acct'").arg(QString::fromUtf8(column)));
    }
};

// Stands for "nothing to do" in a row. The test calls all three functions without checking them,
// and an empty std::function would throw when called.
void keepOrder(OrderLine&) {}
void nothingMore(NumberWindowTest&) {}

FakeAnswer relayFailure(const char* text) { return FakeAnswer::gbk(QString::fromUtf8(text)); }

// Common course of all rows: store the order, open the forms, prepare the services, then ask for
// the number by the road that mode selects. Afterwards the messages, numberFetchResult, the shop
// row and the stored order are compared. Whatever the failure, T001 must end without a number and
// no order row may remain in edit state.
TEST_P(FailureTableTest, TellsTheSellerAndTheCaller)
{
    const FailureCase& c = GetParam();
    OrderLine o = waitingOrder(1);
    c.order(o);
    std::vector<OrderLine> lines{o};
    if (c.mode == 2) {
        // A second ticked order with its number and routing.
        OrderLine numbered = waitingOrder(2);
        // T002 already has a number, so the batch print has to ask for T001 alone, and T002 is
        // what shows whether the run went on.
        numbered.waybill = QStringLiteral("7300002");
        numbered.carrier = QStringLiteral("中通热敏");
        numbered.extra[QStringLiteral("目的地")] = QStringLiteral("杭州");
        lines.push_back(numbered);
    }
    start(lines, QString::fromLatin1(c.numbo),
          c.mode == 2 ? QStringLiteral("update report set zjid=1 where name='中通热敏'") : QString());
    // Comes after start because some rows work on the open forms, for example by editing the shop
    // table or showing a label.
    c.services(*this);
    selectOrder(QStringLiteral("T001"));
    QString shop;
    QStringList texts = c.texts;
    if (c.mode == 2) {
        // Result 2 marks an order that is passed over, so the print run goes on to T002; result 1
        // stops it at T001.
        printBatch(c.texts.size(), c.result == 2, shop);
        // The script logs the opened dialog along with the messages, so Form5 comes before the
        // row's own texts.
        texts.prepend(QStringLiteral("Form5"));
    } else {
        // A row that queued its own answers is left alone, such as the one that declines with IDNO
        // or the one that has to handle Form6. Otherwise one OK is queued for each expected text.
        if (script.Pending() == 0)
            for (qsizetype i = 0; i < c.texts.size(); ++i) script.Answer(IDOK);
        if (c.mode == 1) {
            Form1->SpeedButton8->Click();   // 快递单预览 of an order without a number asks for one first
        } else {
            Form12->Show();
            Form12->SpeedButton5->Click();
        }
        shop = Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString();
    }

    if (c.silent) {
        // The last text names the silent service by its line of services.ini.
        ASSERT_EQ(script.Texts().size(), texts.size());
        const QString told = script.Texts().last();
        // Earlier texts must match exactly. The last is compared by its beginning, because the
        // fake's address in it is known only once the fake is running and cannot stand in the
        // table.
        EXPECT_EQ(script.Texts().mid(0, texts.size() - 1), texts.mid(0, texts.size() - 1));
        EXPECT_TRUE(told.startsWith(texts.last())) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("%1=%2").arg(c.silent, service(c.silent).url("/")))) << told.toStdString();
    } else {
        EXPECT_EQ(script.Texts(), texts);
    }
    // The value the caller acts on. It starts at 0, and some rows expect it untouched: the same
    // KDNiao answer without a number leaves 0 when asked for in the number window but gives 1 for
    // a preview.
    EXPECT_EQ(Form1->numberFetchResult, c.result);
    EXPECT_EQ(stored("快递单号"), "");
    // A batch asks on the shop row holding the e-waybill account.
    EXPECT_EQ(shop, c.mode == 2 ? "acct" : "admin");
    EXPECT_FALSE(Form1->ADOQuery1->State() == TDataSetState::dsEdit) << "no half-written order row is left open";
    c.also(*this);
}

// Filled during static initialisation, so the ServiceAddress calls in the expected texts run
// before any test has overridden an address.
const FailureCase cases[] = {
    {"ApplyLinkShown", "", 0, keepOrder,
     [](NumberWindowTest&) { Form12->Label7->SetVisible(true); }, {}, 0,
     [](NumberWindowTest& t) {
         // With the apply link showing, the button closes the window and sends nothing, and the
         // result keeps its starting value.
         EXPECT_FALSE(Form12->Visible());
         EXPECT_TRUE(static_cast<FailureTableTest&>(t).relayService().requests().isEmpty());
     }},
    {"CarrierOfTheAccountDiffers", "", 0, keepOrder,
     [](NumberWindowTest& t) {
         // Gives the account a carrier other than the template's 中通. First moves the cursor back
         // to the first row, because the edit left it on "acct" and the common check expects
         // "admin".
         Form1->ADOTable1->Locate(QStringLiteral("用户名"), QStringLiteral("acct"));
         Form1->ADOTable1->Edit();
         Form1->ADOTable1->FieldByName(QStringLiteral("快递"))->SetAsString(QStringLiteral("YTO"));
         Form1->ADOTable1->Post();
         Form1->ADOTable1->First();
         static_cast<FailureTableTest&>(t).relayService().answer(
             "/waybserch1.jsp", FakeAnswer::gbk("{\"cainiao_waybill_subscription\":{\"quantity\":5,\"branch_name\":\"西湖\"}}"));
     },
     {}, 1,
     [](NumberWindowTest& t) {
         // The mismatch is noticed before any number is requested. The seller gets no message; the
         // refreshed number window stays open instead, and the caller reads 1.
         auto& f = static_cast<FailureTableTest&>(t);
         EXPECT_EQ(f.relayService().requests("/waybserch1.jsp").size(), 1) << "the subscription is read again";
         EXPECT_TRUE(f.relayService().requests("/waybgeta1.jsp").isEmpty());
         EXPECT_TRUE(Form12->Visible());
     }},
    {"NoItemTextNorTitle", "", 0, [](OrderLine& o) { o.items.clear(); }, nothingMore,
     {"缺少内件信息，无法获取单号,请录入品名！"}, 1,
     [](NumberWindowTest&) { EXPECT_TRUE(Form10->Visible()) << "the order editor opens"; }},
    {"NoItemTextNorTitleInABatchPrint", "", 2, [](OrderLine& o) { o.items.clear(); },
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", relayFailure("{\"x\":1}")); },
     {"{\"x\":1}"}, 1,
     [](NumberWindowTest& t) {
         // A single request would stop here and open the order editor. The batch print goes on: it
         // stores 001 as 品名 yet sends an empty item name, and the failure comes from the relay's
         // answer, which is shown as it arrived.
         auto& f = static_cast<FailureTableTest&>(t);
         EXPECT_EQ(f.stored("品名"), "001");
         EXPECT_TRUE(decodedForm(f.relayService().requests("/waybgeta1.jsp").value(0).body)["argu"].contains("\"name\":\"\"")) << "sent with an empty item name";
     }},
    {"RefundInABatchPrint", "", 2, [](OrderLine& o) { o.items.clear(); o.refund = QStringLiteral("退款中"); }, nothingMore, {}, 2,
     [](NumberWindowTest& t) {
         // No request and no message for T001, while T002 is still printed: this is what result 2
         // means to the print run.
         auto& f = static_cast<FailureTableTest&>(t);
         EXPECT_TRUE(f.relayService().requests().isEmpty());
         EXPECT_EQ(f.printed(), QStringList{"7300002"}) << "the refunded order is passed over";
     }},
    {"RefundTheSellerDeclines", "", 0, [](OrderLine& o) { o.items.clear(); o.refund = QStringLiteral("退款中"); },
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).dialogs().Answer(IDNO); }, {"退款中订单，是否强制获取单号？"}, 2,
     [](NumberWindowTest& t) { EXPECT_TRUE(static_cast<FailureTableTest&>(t).relayService().requests().isEmpty()); }},
    {"RelayUnreachable", "", 0, keepOrder,
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", FakeAnswer::gbk("x", 500)); },
     {"数据获取失败！请检查网络是否已连接？"}, 1,
     [](NumberWindowTest& t) { EXPECT_EQ(static_cast<FailureTableTest&>(t).relayService().requests("/waybgeta1.jsp").size(), 1); },
     Service::Relay},
    {"RelayUnreachableInABatchPrintIsTriedTwice", "", 2, keepOrder,
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", FakeAnswer::gbk("x", 500)); },
     {"数据获取失败！请检查网络是否已连接？"}, 1,
     [](NumberWindowTest& t) { EXPECT_EQ(static_cast<FailureTableTest&>(t).relayService().requests("/waybgeta1.jsp").size(), 2); },
     Service::Relay},
    // A fresh installation without the service's address names the line of services.ini to fill.
    {"RelayNotSetInABatchPrint", "", 2, keepOrder,
     [](NumberWindowTest&) {
         // The relay's address is also held in a label of Form1, which is already open, so the
         // caption must be set along with the override. The gateway and KDNiao rows below need the
         // override alone.
         setServiceAddressOverride(Service::Relay, QString());
         Form1->Label61->SetCaption(ServiceAddress(Service::Relay));
     },
     {numberRequestFailureMessage(ServiceAddress(Service::Relay), {})}, 1,
     [](NumberWindowTest& t) { EXPECT_TRUE(static_cast<FailureTableTest&>(t).relayService().requests().isEmpty()); }},
    {"GatewayNotSet", "OT", 1, keepOrder, [](NumberWindowTest&) { setServiceAddressOverride(Service::Gateway, QString()); },
     {numberRequestFailureMessage(ServiceAddress(Service::Gateway), {})}, 1, nothingMore},
    {"KdniaoNotSet", "KT", 1, keepOrder, [](NumberWindowTest&) { setServiceAddressOverride(Service::Kdniao, QString()); },
     {numberRequestFailureMessage(ServiceAddress(Service::Kdniao), {})}, 1, nothingMore},
    {"GatewayUnreachable", "OT", 1, keepOrder,
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).gatewayService().answer("/gateway/link.do", FakeAnswer::gbk("x", 500)); },
     {"请检查网络是否已连接？"}, 1, nothingMore, Service::Gateway},
    {"KdniaoUnreachable", "KT", 1, keepOrder,
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).kdniaoService().answer("/api/Eorderservice", FakeAnswer::gbk("x", 500)); },
     {"网络连接错误！"}, 1,
     [](NumberWindowTest& t) { EXPECT_EQ(static_cast<FailureTableTest&>(t).kdniaoService().requests().size(), 2); },
     Service::Kdniao},
    {"KdniaoAnswerWithoutANumber", "KT", 0, keepOrder,
     [](NumberWindowTest& t) {
         // The answer is well formed but holds no number, so the seller sees its whole text, not
         // just the reason in it.
         static_cast<FailureTableTest&>(t).kdniaoService().answer(
             "/api/Eorderservice", FakeAnswer::utf8(QString::fromUtf8("{\"Success\":false,\"Reason\":\"账号错误\"}")));
     },
     {"{\"Success\":false,\"Reason\":\"账号错误\"}"}, 0, [](NumberWindowTest&) { EXPECT_FALSE(Form12->Visible()); }},
    {"KdniaoAnswerWithoutANumberForAPreview", "KT", 1, keepOrder,
     [](NumberWindowTest& t) {
         static_cast<FailureTableTest&>(t).kdniaoService().answer("/api/Eorderservice", FakeAnswer::utf8("{\"Success\":false}"));
     },
     {"{\"Success\":false}"}, 1, nothingMore},
    {"NoProvince", "", 0, [](OrderLine& o) { o.province.clear(); },
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", relayFailure("{\"sub_msg\":\"x\"}")); },
     {"单号获取失败！省份必须输入。"}, 1, [](NumberWindowTest&) { EXPECT_TRUE(Form10->Visible()); }},
    {"NoAddress", "", 0, [](OrderLine& o) { o.extra[QStringLiteral("详细地址")] = QString(); },
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", relayFailure("{\"sub_msg\":\"x\"}")); },
     {"单号获取失败！具体地址必须输入。"}, 1, [](NumberWindowTest&) { EXPECT_TRUE(Form10->Visible()); }},
    {"NumbersUsedUp", "", 0, keepOrder,
     [](NumberWindowTest& t) {
         // Two services calls are needed: the refused number, then the subscription query that
         // this refusal sets off. The text differs from the one a batch gives for the same answer.
         auto& f = static_cast<FailureTableTest&>(t);
         f.relayService().answer("/waybgeta1.jsp", relayFailure("{\"sub_code\":\"waybill account not enough\"}"));
         f.relayService().answer("/waybserch1.jsp", FakeAnswer::gbk(QString::fromUtf8("{\"cainiao_waybill_subscription\":{\"quantity\":0,\"branch_name\":\"西湖\"}}")));
     },
     {"单号获取失败！请检查可用单号数量。"}, 1,
     [](NumberWindowTest&) {
         EXPECT_TRUE(Form12->Visible()) << "the subscription query shows what is left";
         EXPECT_EQ(Form12->Label6->Caption(), "0");
     }},
    {"ShippingAddressChanged", "", 0, keepOrder,
     [](NumberWindowTest& t) {
         // This refusal makes the program read the subscription again and take over its address.
         // The detail 新仓库 ends up in the account's 详址, and the seller is asked to try again.
         auto& f = static_cast<FailureTableTest&>(t);
         f.relayService().answer("/waybgeta1.jsp", relayFailure("{\"sub_msg\":\"shipping address cannot match any service\"}"));
         f.relayService().answer("/waybserch1.jsp",
                                 FakeAnswer::gbk("{\"cainiao_waybill_subscription\":{\"quantity\":9,\"detail\":\"新仓库\"}}"));
     },
     {"发货地址已更改，请重试！"}, 1,
     [](NumberWindowTest& t) {
         EXPECT_EQ(static_cast<FailureTableTest&>(t).account("详址"), "新仓库");
     }},
    {"InvalidSession", "", 0, keepOrder,
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", relayFailure("{\"msg\":\"Invalid session\"}")); },
     {"店铺授权已失效或尚未获取，请在基础设置中重新获取授权！"}, 1, nothingMore},
    {"GrantRefused", "OT", 0, keepOrder,
     [](NumberWindowTest& t) {
         // The error 鉴权失败 leads to a message and then to Form6, so two steps are queued in that
         // order. Both appear in the expected texts, the dialog by its name.
         auto& f = static_cast<FailureTableTest&>(t);
         f.gatewayService().answer("/gateway/link.do", FakeAnswer::utf8(QString::fromUtf8("{\"success\":\"false\",\"errorMsg\":\"鉴权失败\"}")));
         f.dialogs().Answer(IDOK).Modal([](TForm* form) { EXPECT_EQ(form, Form6); });
     },
     {"软件非淘电子面单授权失效，请在基础设置中重新获取授权！", "Form6"}, 1, nothingMore},
    // A UTF-8 answer among GBK ones reads as the service wrote it.
    {"OtherAnswerText", "OT", 0, keepOrder,
     [](NumberWindowTest& t) {
         // Same shape as the refused grant but with another error text, so no dialog follows and
         // the whole answer is shown.
         static_cast<FailureTableTest&>(t).gatewayService().answer(
             "/gateway/link.do", FakeAnswer::utf8(QString::fromUtf8("{\"success\":\"false\",\"errorMsg\":\"地址错误\"}")));
     },
     {"{\"success\":\"false\",\"errorMsg\":\"地址错误\"}"}, 1, nothingMore},
    {"CutAnswer", "", 0, keepOrder,
     [](NumberWindowTest& t) { static_cast<FailureTableTest&>(t).relayService().answer("/waybgeta1.jsp", relayFailure("{\"waybill_code\":\"12")); },
     {"{\"waybill_code\":\"12"}, 1, nothingMore},
};

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, FailureTableTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {
// A number service that is set but silent, on each road that asks it for a number.
struct SilentCase {
    const char* key;       // its line of services.ini
    const char* numbo;     // the thermal template's channel
    const char* path;      // where it is asked
    bool refused;          // nothing listens at its address; else it takes the request and never answers
    int road;              // 0 获取单号 of one order, 1 the batch of ticked orders, 2 the print dialog's run
    int batchMessages;     // the batch's stop follows the client's own message for KDNiao
};

// Crosses three services with two kinds of silence and three roads, which gives 3 × 2 × 3 = 18
// cases.
std::vector<SilentCase> silentCases()
{
    // The false and the 0 are placeholders that the loops overwrite. The last value is kept: a
    // stopped batch shows two messages for KDNiao and one for the others.
    const SilentCase services[] = {{Service::Relay, "", "/waybgeta1.jsp", false, 0, 1},
                                   {Service::Gateway, "OT", "/gateway/link.do", false, 0, 1},
                                   {Service::Kdniao, "KT", "/api/Eorderservice", false, 0, 2}};
    std::vector<SilentCase> all;
    for (SilentCase c : services)
        for (const bool refused : {true, false})
            for (int road = 0; road < 3; ++road) {
                c.refused = refused;
                c.road = road;
                all.push_back(c);
            }
    return all;
}

// Joins key, kind and road, for example relayRefusedBatch. The order of the names must follow the
// numbers of road, which index them.
std::string silentName(const SilentCase& c)
{
    static const char* const roads[] = {"OneOrder", "Batch", "PrintDialog"};
    return std::string(c.key) + (c.refused ? "Refused" : "NeverAnswers") + roads[c.road];
}
}  // namespace

class SilentServiceTest : public PrintRunTest, public ::testing::WithParamInterface<SilentCase> {};

// T001 needs a number from a service that does not answer, on whichever road the case names. Each
// message must quote the service's key and address, T001 must stay without a number and T002 must
// keep the one it has.
TEST_P(SilentServiceTest, IsNamedByItsLineAndNothingIsStored)
{
    const SilentCase& c = GetParam();
    QString address = service(c.key).url("/");
    if (c.refused) {
        // A fake that lives for this block alone supplies a real address. Once it is destroyed
        // nothing listens there, so the connection is refused.
        FakeWebService gone;
        address = gone.url("/");
    }
    // Set before start, so the forms open with this address already in place; the table's relay
    // row, which overrides it later, has to change the label too.
    setServiceAddressOverride(c.key, address);
    // The fake takes the request and holds the answer back until the release at the end of the
    // test.
    if (!c.refused) service(c.key).hold(c.path);
    OrderLine numbered = waitingOrder(2);
    // T002 already has a number. The batch road ticks it as well, but the run ends at T001, so
    // this number must come through unchanged.
    numbered.waybill = QStringLiteral("7300002");
    numbered.carrier = QStringLiteral("中通热敏");
    numbered.extra[QStringLiteral("目的地")] = QStringLiteral("杭州");
    start({waitingOrder(1), numbered}, QString::fromLatin1(c.numbo), QStringLiteral("update report set zjid=1 where name='中通热敏'"));
    // A server that never answers is given up after the client's own wait, shortened here.
    Form1->IdHTTP1->SetReadTimeout(1000);
    Form1->IdHTTP1->SetTimeout(1000);

    // The second KDNiao message belongs to the batch alone; a single order and the print dialog
    // show one for any service.
    const int messages = c.road == 1 ? c.batchMessages : 1;
    QString shop;
    if (c.road == 2) {
        // The silent service stops the run at T001, so there is no 完成 to wait for.
        printBatch(messages, false, shop);
    } else {
        for (int i = 0; i < messages; ++i) script.Answer(IDOK);
        if (c.road == 1) {
            tickOrders(QStringLiteral("1=1"));
            pressGetNumber();
            runBatch();
        } else {
            selectOrder(QStringLiteral("T001"));
            Form12->Show();
            Form12->SpeedButton5->Click();
        }
    }

    QStringList texts = script.Texts();
    if (c.road == 2) {
        // Takes the dialog's own entry off the list, so that what remains is messages on all three
        // roads.
        EXPECT_EQ(texts.takeFirst(), "Form5");
    }
    ASSERT_EQ(texts.size(), messages) << texts.join(" | ").toStdString();
    for (const QString& told : texts) EXPECT_TRUE(told.contains(QStringLiteral("%1=%2").arg(c.key, address))) << told.toStdString();
    // Demands a recorded request in the held case only. A refused connection goes to an address
    // without a server, so this fake has nothing to record.
    EXPECT_FALSE(service(c.key).requests(c.path).isEmpty() && !c.refused) << "the service was asked";
    EXPECT_EQ(stored("快递单号"), "");
    EXPECT_EQ(orderValue(QStringLiteral("T002"), QStringLiteral("快递单号")), "7300002");
    EXPECT_FALSE(Form1->ADOQuery1->State() == TDataSetState::dsEdit) << "no half-written order row is left open";
    if (!c.refused) service(c.key).release(c.path);
}

INSTANTIATE_TEST_SUITE_P(Roads, SilentServiceTest, ::testing::ValuesIn(silentCases()),
                         [](const auto& info) { return silentName(info.param); });
