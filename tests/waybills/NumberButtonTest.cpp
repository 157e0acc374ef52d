// 获取单号 for one order as the seller, a preview or a batch print presses it: the
// request of each channel field by field, the writes into the order and the grid,
// and every way a request can fail with what the seller is told.
#include "ADODB.h"
#include "Gbk.h"
#include "MemTableEh.h"
#include "FormBody.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm12.h"
#include "TForm6.h"
#include "WaybillChannel.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QTest>
#include <functional>

namespace {

// Reads the shop from the shared ADOTable1 at whatever record it stands on, so it shows whether a
// press left that table where the seller had it.
QString currentShop() { return Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString(); }

}  // namespace

class OneOrderTest : public NumberWindowTest {};

// One channel as the test sees it. The first character of numbo picks the fake service: empty
// means relay, 'O' means gateway, anything else kdniao. The function pointer builds that channel's
// reply around a given number, and the last three fields are the marks expected in the order, held
// as UTF-8, with "" for a column that stays empty.
struct ChannelCase {
    const char* numbo;
    const char* path;
    FakeAnswer (*answer)(const QString&);
    const char* destination, *destinationCode, *hub;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the same namespace as
// ChannelCase. Without it a failing case would be printed as the raw bytes of the struct, which
// are only pointers.
void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.path; }

class EachChannelTest : public NumberWindowTest, public ::testing::WithParamInterface<ChannelCase> {};

// Runs the same press through each channel: the common part checks what reaches the order, the
// grid and the window, then the branches take apart the one request that was sent, since each
// channel has its own form fields and text encoding.
TEST_P(EachChannelTest, BringsTheNumberIntoTheOrderAndTheGrid)
{
    const ChannelCase& c = GetParam();
    {
        // Two orders wait but only T002 is selected, so a number written to the wrong row shows up
        // in T001, which must still be empty afterwards.
        start({waitingOrder(1), waitingOrder(2)}, QString::fromLatin1(c.numbo));
        FakeWebService& service = *c.numbo == 0 ? relay : *c.numbo == 'O' ? gateway : kdniao;
        service.answer(c.path, c.answer(QStringLiteral("N-2")));
        selectOrder(QStringLiteral("T002"));
        Form12->Show();
        pressGetNumber();

        // An unexpected dialog is the usual sign of a failed request, so its text goes into the
        // failure message.
        EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join('|'));
        EXPECT_EQ(orderValue("T002", "快递单号"), "N-2");
        EXPECT_EQ(orderValue("T002", "快递"), "中通热敏");
        EXPECT_EQ(orderValue("T002", "目的地"), QString::fromUtf8(c.destination));
        EXPECT_EQ(orderValue("T002", "目的地编码"), QString::fromUtf8(c.destinationCode));
        EXPECT_EQ(orderValue("T002", "集包地"), QString::fromUtf8(c.hub));
        EXPECT_EQ(orderValue("T001", "快递单号"), "");
        EXPECT_EQ(gridValue("快递单号"), "N-2");
        EXPECT_EQ(gridValue("目的地"), QString::fromUtf8(c.destination));
        EXPECT_FALSE(Form12->Visible());
        EXPECT_EQ(Form1->numberFetchResult, 0);
        EXPECT_EQ(currentShop(), "admin") << "the seller's shop is current again";

        const auto sent = service.requests(c.path);
        // An assertion that stops the test, because sent[0] is read next; it also catches a
        // request sent twice.
        ASSERT_EQ(sent.size(), 1);
        const QByteArray body = sent[0].body;
        if (*c.numbo == 0) {
            // The session of the seller's shop, the sender of the e-waybill account.
            const auto form = decodedForm(body);
            // The whole key list is compared, so an additional field fails as surely as a missing
            // one.
            EXPECT_EQ(form.keys(), (QList<QByteArray>{"argu", "sess"})) << body.constData();
            EXPECT_EQ(form["sess"], "S-ADMIN");
            // The argu field carries its JSON as GBK bytes, which must be turned into a QString
            // before parsing or the Chinese names would not compare.
            const QJsonObject m = json(fromGbk(form["argu"]));
            EXPECT_EQ(m["cp_code"].toString(), "ZTO");
            EXPECT_EQ(m["sender"].toObject()["name"].toString(), "李四");
            EXPECT_EQ(m["sender"].toObject()["address"].toObject()["detail"].toString(), "仓库2号");
            const QJsonObject trade = m["trade_order_info_dtos"].toArray()[0].toObject();
            EXPECT_EQ(trade["user_id"].toInt(), 77);
            EXPECT_EQ(trade["template_url"].toString(), "http://cloud.test/cloudprint/template/getStandardTemplate.json?template_id=301");
            EXPECT_EQ(trade["order_info"].toObject()["trade_order_list"].toArray()[0].toString(), "T002");
            EXPECT_EQ(trade["recipient"].toObject()["name"].toString(), "收件人2");
            EXPECT_EQ(trade["recipient"].toObject()["address"].toObject()["detail"].toString(), "文三路2号");
            EXPECT_EQ(trade["package_info"].toObject()["items"].toArray()[0].toObject()["name"].toString(), "商品2");
        } else if (*c.numbo == 'O') {
            const auto form = decodedForm(body);
            EXPECT_EQ(form.keys(), (QList<QByteArray>{"data_digest", "logistic_provider_id", "logistics_interface", "msg_type"}));
            EXPECT_EQ(form["logistic_provider_id"], "P-ADMIN");
            EXPECT_EQ(form["msg_type"], "TMS_WAYBILL_GET");
            const QJsonObject m = json(fromGbk(form["logistics_interface"]));
            EXPECT_EQ(m["cpCode"].toString(), "ZTO");
            EXPECT_EQ(m["tradeOrderInfoDtos"].toArray()[0].toObject()["recipient"].toObject()["name"].toString(), "收件人2");
            // Looks at the raw body: the leading ampersand shows that the digest follows another
            // field, which the decoded form does not tell.
            EXPECT_TRUE(body.contains("&data_digest="));
        } else {
            const auto form = decodedForm(body);
            EXPECT_EQ(form["RequestType"], "1007");
            QString data = QString::fromUtf8(form["RequestData"]);
            // This channel writes its JSON with single quotes, which QJsonDocument rejects, so
            // they are swapped first. The replacement works in place, hence the non-const string,
            // and the bytes here are UTF-8 rather than GBK.
            const QJsonObject m = json(data.replace('\'', '"'));
            EXPECT_EQ(m["ShipperCode"].toString(), "ZTO");
            EXPECT_EQ(m["CustomerName"].toString(), "acct");
            EXPECT_EQ(m["SendSite"].toString(), "site");
            EXPECT_EQ(m["OrderCode"].toString(), "ZTO0571-999999T002");
            EXPECT_EQ(m["Receiver"].toObject()["Name"].toString(), "收件人2");
        }
    }
}

// The last argument names the cases. GoogleTest does not accept an empty test name, so the channel
// whose numbo is empty is called "relay"; the others appear as OT and KT.
INSTANTIATE_TEST_SUITE_P(Channels, EachChannelTest,
                         ::testing::Values(ChannelCase{"", "/waybgeta1.jsp", NumberWindowTest::relayNumber, "300-A", "R9", ""},
                                           ChannelCase{"OT", "/gateway/link.do", NumberWindowTest::linkNumber, "310-B", "", "杭州集"},
                                           ChannelCase{"KT", "/api/Eorderservice", NumberWindowTest::kdnNumber, "300", "A12",
                                                       "杭州中转"}),
                         [](const auto& info) { return std::string(*info.param.numbo ? info.param.numbo : "relay"); });

// The routing marks belong to the number: one that replaces the order's takes every
// mark from its own answer, and a mark that answer lacks is emptied, not left from the
// number before; an order's first number keeps the marks the order already had (a
// sorting mark fetched before) where its answer has none.
TEST_F(OneOrderTest, ANumberBringsItsOwnRoutingMarksAndAFirstNumberKeepsTheOrdersOwn)
{
    // T001 already has a number, so A1 and J1, which the answer lacks, are emptied. T002 has none
    // and keeps both. T003 holds a single blank, which counts as no number and gives the same
    // result as T002.
    const struct {
        const char* tid;
        const char* before;   // 快递单号 before the request
        const char* after;    // 快递单号|目的地|目的地编码|集包地|集包地编码
    } cases[] = {
        {"T001", "OLD-1", "N-1|310-B||杭州集|"},
        {"T002", "", "N-1|310-B|A1|杭州集|J1"},
        {"T003", " ", "N-1|310-B|A1|杭州集|J1"},
    };
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 3; ++n) {
        OrderLine o = waitingOrder(n);
        o.waybill = QString::fromUtf8(cases[n - 1].before);
        // The old marks are of two kinds: 目的地 and 集包地 are in the answer and get replaced in all
        // three orders, while the two codes are not, and they alone tell the cases apart.
        o.extra[QStringLiteral("目的地")] = QStringLiteral("旧目的地");
        o.extra[QStringLiteral("目的地编码")] = QStringLiteral("A1");
        o.extra[QStringLiteral("集包地")] = QStringLiteral("旧集包地");
        o.extra[QStringLiteral("集包地编码")] = QStringLiteral("J1");
        lines.push_back(o);
    }
    start(lines, QStringLiteral("OT"));
    gateway.answer("/gateway/link.do", linkNumber(QStringLiteral("N-1")));   // a sorting mark and a hub name only
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tid);
        selectOrder(QString::fromUtf8(c.tid));
        pressGetNumber();
        // Five columns are joined to be compared at once. In SQL a null operand makes the whole
        // concatenation null, so an emptied mark has to be an empty string for this to match.
        EXPECT_EQ(queryValue("order.dba", QStringLiteral("select 快递单号||'|'||目的地||'|'||目的地编码||'|'||集包地||'|'||集包地编码 "
                                                         "from shou where tid='%1'").arg(QString::fromUtf8(c.tid))),
                  QString::fromUtf8(c.after));
        // Field 4 counts from zero, so it is the text after the last bar: empty for T001, J1 for
        // the other two.
        EXPECT_EQ(gridValue("集包地编码"), QString::fromUtf8(c.after).section('|', 4));
    }
}

// One ticked order is told it need not be ticked, and nothing is requested: going on
// would number the order the grid stands on, which need not be the ticked one.
TEST_F(OneOrderTest, OneTickedOrderIsToldAndNothingIsRequested)
{
    start({waitingOrder(1), waitingOrder(2)});
    // A good answer stands ready although none should be asked for, so a request sent by mistake
    // would also leave a number in the orders.
    relay.answer("/waybgeta1.jsp", relayNumber(QStringLiteral("N-1")));
    // The ticked order is once another than the current one and once the same; the refusal must
    // not depend on that.
    const struct {
        const char* ticked;
        const char* current;
    } cases[] = {{"T002", "T001"}, {"T001", "T001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticked);
        // Clears the tick left by the round before and reloads the list, so that exactly one order
        // is ticked in each round.
        execSql("order.dba", "update shou set gid=0");
        Form1->reopenList();
        tickOrders(QStringLiteral("tid='%1'").arg(QString::fromUtf8(c.ticked)));
        selectOrder(QString::fromUtf8(c.current));
        script.ClearLog();
        // The reply is queued before the press because the dialog opens while the press is still
        // running.
        script.Answer(IDOK);
        Form12->Show();
        pressGetNumber();
        EXPECT_EQ(script.Texts(), QStringList{"单个订单不必勾选！"});
        EXPECT_TRUE(relay.requests("/waybgeta1.jsp").isEmpty());
        EXPECT_EQ(queryColumn("order.dba", "select 快递单号 from shou order by tid"), (QStringList{"", ""}));
        EXPECT_EQ(Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString(), "admin") << "the seller's shop stays current";
        EXPECT_TRUE(Form12->Visible()) << "the window stays for the seller to untick and press again";
    }
}

TEST_F(OneOrderTest, OnAFurtherRowOfAParcelTheNumberGoesToItsFirstRow)
{
    std::vector<OrderLine> lines = orderOf(QStringLiteral("T005"), 2, waitingOrder(5));
    for (OrderLine& l : lines) l.extra[QStringLiteral("详细地址")] = QStringLiteral("文三路5号");
    start(lines);
    relay.answer("/waybgeta1.jsp", relayNumber("N-5"));
    // Starts on row 2 of the parcel; the checks below expect the grid to have moved to row 1.
    selectOrder(QStringLiteral("T005"), 2);
    pressGetNumber();

    EXPECT_EQ(orderValue("T005", "快递单号"), "N-5");
    EXPECT_EQ(queryValue("order.dba", "select 快递单号 from shou where tid='T005' and orderno=2"), "");
    EXPECT_EQ(gridValue("orderno"), "1") << "the grid shows the row that got the number";
    EXPECT_EQ(gridValue("快递单号"), "N-5");
}

TEST_F(OneOrderTest, AParcelOfSeveralPackagesKeepsItsNumbersAndTakesTheRest)
{
    OrderLine o = waitingOrder(1);
    // Two numbers parted by a blank. Unlike the single OLD-1 above, which a new number replaces,
    // they stay and N-9 is dropped, yet the carrier and the routing mark of that same answer are
    // still written.
    o.waybill = QStringLiteral("A1 A2");
    o.extra[QStringLiteral("重量")] = 2;
    start({o});
    relay.answer("/waybgeta1.jsp", relayNumber("N-9"));
    selectOrder(QStringLiteral("T001"));
    pressGetNumber();
    EXPECT_EQ(orderValue("T001", "快递单号"), "A1 A2");
    EXPECT_EQ(orderValue("T001", "快递"), "中通热敏");
    EXPECT_EQ(orderValue("T001", "目的地"), "300-A");
}

TEST_F(OneOrderTest, ItemTextIsComposedFromTheTickedOptionsWhenTheOrderHasNone)
{
    OrderLine o = waitingOrder(1);
    // The order's own item text is emptied, as otherwise nothing would be composed. With these
    // boxes, 连衣裙, SKU9 and the quantity 3 give 连衣裙SKU9*3.
    o.items.clear();
    o.merchantCode = QStringLiteral("SKU9");
    o.extra[QStringLiteral("品名")] = QStringLiteral("连衣裙");
    o.extra[QStringLiteral("数量")] = 3;
    start({o});
    Form1->CheckBox40->SetChecked(true);
    Form1->CheckBox41->SetChecked(false);
    Form1->CheckBox42->SetChecked(true);
    Form1->CheckBox43->SetChecked(true);
    relay.answer("/waybgeta1.jsp", relayNumber("N-1"));
    selectOrder(QStringLiteral("T001"));
    pressGetNumber();
    EXPECT_EQ(orderValue("T001", "内件信息"), "连衣裙SKU9*3");
    EXPECT_EQ(gridValue("内件信息"), "连衣裙SKU9*3");
    // The search text is converted to GBK because argu is compared as bytes. value(0) yields an
    // empty request if none was sent, so the check fails instead of reading past the list.
    EXPECT_TRUE(decodedForm(relay.requests("/waybgeta1.jsp").value(0).body)["argu"].contains(toGbk(QStringLiteral("连衣裙SKU9*3"))));
}

TEST_F(OneOrderTest, APreviewOfAThermalWaybillFetchesTheMissingNumberFirst)
{
    start({waitingOrder(1), waitingOrder(2)});
    // Two answers are queued and used in turn: the number for T002, then the error for T001.
    relay.answer("/waybgeta1.jsp", relayNumber("N-P"));
    relay.answer("/waybgeta1.jsp", FakeAnswer::gbk("{\"sub_msg\":\"x\"}"));
    selectOrder(QStringLiteral("T002"));
    QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);

    EXPECT_EQ(orderValue("T002", "快递单号"), "N-P");
    EXPECT_EQ(Form1->numberFetchMode, 0);
    const QStringList calls = printCalls();
    // Stops here if nothing was printed, since last() on an empty list is not allowed.
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().startsWith("22|")) << qPrintable(calls.join('\n'));
    EXPECT_FALSE(Form12->Visible());

    // A failed request ends the preview.
    selectOrder(QStringLiteral("T001"));
    script.Answer(IDOK);
    QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);
    // The print log must equal the one taken after the first preview, so even a partial print call
    // after the failure would be noticed.
    EXPECT_EQ(printCalls(), calls) << "no preview";
    EXPECT_EQ(script.Texts(), QStringList{"{\"sub_msg\":\"x\"}"});
    // One request per click: the failed one is not repeated.
    EXPECT_EQ(relay.requests("/waybgeta1.jsp").size(), 2);
}
