// 获取单号 with several orders ticked: one order per timer tick, the progress line,
// the count of failures at the end, the stop when the account has no numbers left
// and the stop when the relay cannot be reached.
#include "ADODB.h"
#include "Gbk.h"
#include "MemTableEh.h"
#include "FormBody.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"

namespace {

// Builds orders 1 to count with waitingOrder; the tests below address them by the ids T001, T002
// and so on, which tidOf spells out.
std::vector<OrderLine> orders(int count)
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= count; ++n) lines.push_back(waitingOrder(n));
    return lines;
}

// Pads the number to three digits, so 5 gives T005 and 10 gives T010.
QString tidOf(int n) { return QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0')); }

// An answer that arrives but holds no number. It costs the run one order and the run goes on,
// unlike the "waybill account not enough" answer further down, which ends it.
FakeAnswer noNumber() { return FakeAnswer::gbk(QStringLiteral("{\"sub_msg\":\"address\"}")); }

}  // namespace

class BatchRunTest : public NumberWindowTest {
protected:
    // The user name in the shop table's current row. The batch works with the account row's
    // session, so the tests read this afterwards to see that the cursor is back on "admin".
    QString shop() const { return Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString(); }
};

// Four of five orders are ticked but three answers are enough: T004 has a refund and no item text,
// so it sends no request. T001 gets N1, T002 the answer without a number and T003 gets N3, which
// proves that a failure in the middle does not stop the run.
TEST_F(BatchRunTest, ThreeOrdersWithTheSecondFailingEndOnTheFailedOrder)
{
    std::vector<OrderLine> lines = orders(5);
    lines[3].items.clear();
    lines[3].refund = QStringLiteral("退款中");
    start(lines);
    tickOrders(QStringLiteral("tid in ('T001','T002','T003','T004')"));
    relay.answer("/waybgeta1.jsp", relayNumber("N1"));
    relay.answer("/waybgeta1.jsp", noNumber());
    relay.answer("/waybgeta1.jsp", relayNumber("N3"));
    // T005 is not ticked, so finding the grid on T002 at the end shows that the run itself moved
    // the selection to the failed order.
    selectOrder(QStringLiteral("T005"));
    // The answer for the closing message has to be queued before the run starts, since the message
    // opens while runBatch is still working.
    script.Answer(IDOK);
    Form12->Show();
    pressGetNumber();

    // Pressing the button already swaps the number window for the progress window; these two
    // checks come before runBatch lets the run go through its orders.
    EXPECT_FALSE(Form12->Visible());
    EXPECT_TRUE(Form14->Visible());
    runBatch();

    EXPECT_EQ(script.Texts(), QStringList{"1个单号获取失败！请检查地址是否规范以及可用单号数量。\nT002"});
    EXPECT_EQ(orderValue("T001", "快递单号"), "N1");
    EXPECT_EQ(orderValue("T002", "快递单号"), "");
    EXPECT_EQ(orderValue("T003", "快递单号"), "N3");
    EXPECT_EQ(orderValue("T003", "快递"), "中通热敏");
    EXPECT_EQ(orderValue("T003", "目的地"), "300-A");
    EXPECT_EQ(orderValue("T004", "内件信息"), "") << "an order in a refund without item text is passed over";
    EXPECT_EQ(orderValue("T001", "gid"), "1") << "the orders stay ticked";
    EXPECT_EQ(gridValue("tid"), "T002");
    EXPECT_EQ(gridValue("快递单号"), "") << "the grid was read again";
    // The label counts numbers obtained against orders ticked: N1 and N3 make 2, and the 4
    // includes both the failed T002 and the skipped T004. The skipped order is not in the
    // message's count of failures.
    EXPECT_EQ(Form14->Label1->Caption(), "已获取单号数量：2/4");
    EXPECT_TRUE(Form14->Button1->Visible());
    EXPECT_EQ(shop(), "admin");
    screenshot(QStringLiteral("batch-end"));

    const auto sent = relay.requests("/waybgeta1.jsp");
    // An ASSERT, because the checks below index sent[0] and sent[1].
    ASSERT_EQ(sent.size(), 3);
    // The account row's session, the batch head with the account's own sender.
    const auto head = decodedForm(sent[0].body);
    EXPECT_EQ(head["sess"], "S-ACCT");
    EXPECT_TRUE(head["argu"].startsWith("{\"need_encrypt\":false,\"cp_code\":\"ZTO\",\"sender\":{\"address\":"))
        << sent[0].body.constData();
    EXPECT_TRUE(head["argu"].contains(toGbk(QStringLiteral("\"phone\":\"0571-99999999\",\"name\":\"李四\"}"))));
    // The second request names T002 alone, so a batch still sends one order per request.
    EXPECT_TRUE(decodedForm(sent[1].body)["argu"].contains("\"trade_order_list\":[\"T002\"]"));
}

// The selected order T002 lies between the two ticked ones. With no failure there is nothing to
// point at, so no message opens and the selection stays there, although both its neighbours were
// numbered.
TEST_F(BatchRunTest, WithoutFailuresTheGridStaysWhereItWas)
{
    start(orders(3));
    tickOrders(QStringLiteral("tid in ('T001','T003')"));
    relay.answer("/waybgeta1.jsp", relayNumber("N1"));
    relay.answer("/waybgeta1.jsp", relayNumber("N3"));
    selectOrder(QStringLiteral("T002"));
    pressGetNumber();
    runBatch();
    EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join('|'));
    EXPECT_EQ(gridValue("tid"), "T002");
    EXPECT_EQ(Form14->Label1->Caption(), "已获取单号数量：2/2");
    EXPECT_EQ(orderValue("T003", "快递单号"), "N3");
}

// Four answers carry numbers and the fifth says the account is used up. Unlike an ordinary failure
// this ends the run at once: T005 stays selected, T006 to T010 are not asked for, and the
// subscription query that follows fills the number window with the remaining quantity, 0.
TEST_F(BatchRunTest, NoNumbersLeftStopsAtTheFifthOfTen)
{
    start(orders(10));
    tickOrders(QStringLiteral("1=1"));
    // Set before the run so that the check at the end can see the run clear it.
    Form1->CheckBox1->SetChecked(true);
    for (int n = 1; n <= 4; ++n) relay.answer("/waybgeta1.jsp", relayNumber(QStringLiteral("N%1").arg(n)));
    relay.answer("/waybgeta1.jsp", FakeAnswer::gbk(QStringLiteral("{\"sub_code\":\"waybill account not enough\"}")));
    relay.answer("/waybserch1.jsp",
                 FakeAnswer::gbk(QString::fromUtf8("{\"cainiao_waybill_subscription\":{\"quantity\":0,\"branch_name\":\"西湖\"}}")));
    script.Answer(IDOK);
    pressGetNumber();
    runBatch();

    EXPECT_EQ(script.Texts(), QStringList{"没有足够的可用单号数量！"});
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(orderValue(tidOf(n), "快递单号"), n <= 4 ? QStringLiteral("N%1").arg(n) : QString()) << n;
    // Four numbers and the one refusal; a sixth request would mean the run went on after the stop.
    EXPECT_EQ(relay.requests("/waybgeta1.jsp").size(), 5);
    EXPECT_EQ(gridValue("tid"), "T005");
    EXPECT_FALSE(Form1->CheckBox1->Checked());
    EXPECT_TRUE(Form12->Visible()) << "the number window shows what is left";
    EXPECT_EQ(Form12->Label6->Caption(), "0");
    EXPECT_EQ(shop(), "admin");
    EXPECT_FALSE(Form1->ADOQuery1->State() == TDataSetState::dsEdit);
}

// Three requests come from two queued answers, because the fake repeats its last answer: one for
// T001, then two for T002, whose failed request is tried again before the run gives up. T003 is
// not reached, and N1 stays stored.
TEST_F(BatchRunTest, AnUnreachableRelayStopsTheRunAfterASecondTry)
{
    start(orders(3));
    tickOrders(QStringLiteral("1=1"));
    relay.answer("/waybgeta1.jsp", relayNumber("N1"));
    relay.answer("/waybgeta1.jsp", FakeAnswer::gbk(QStringLiteral("down"), 500));
    script.Answer(IDOK);
    pressGetNumber();
    runBatch();

    ASSERT_EQ(script.Texts().size(), 1);
    const QString told = script.Texts().first();
    // Only the beginning is compared as fixed text; the message also quotes the relay's line of
    // services.ini, whose address is known while the test runs.
    EXPECT_TRUE(told.startsWith("数据获取失败！请检查网络是否已连接？")) << told.toStdString();
    EXPECT_TRUE(told.contains("relay=" + relay.url("/"))) << told.toStdString();
    EXPECT_EQ(relay.requests("/waybgeta1.jsp").size(), 3);
    EXPECT_EQ(orderValue("T001", "快递单号"), "N1");
    selectOrder(QStringLiteral("T001"));
    EXPECT_EQ(gridValue("快递单号"), "N1") << "the grid shows the number kept";
    EXPECT_FALSE(Form14->Visible());
    EXPECT_EQ(shop(), "admin");
}

// The extra statements make the whole setup postal: the shops' carrier and the template's code
// both become EMS, and the orders' district gets the postcode 100032. That postcode is then stored
// with the order and appended to its address, and the routing marks are built from the district
// and city.
TEST_F(BatchRunTest, KdniaoBatchSendsTheLandlineInItsHeadAndFilesPostalRouting)
{
    std::vector<OrderLine> lines = orders(2);
    for (OrderLine& o : lines) {
        o.province = QStringLiteral("北京市");
        o.city = QStringLiteral("北京市");
        o.district = QStringLiteral("西城区");
    }
    start(lines, QStringLiteral("KT"),
          QStringLiteral("update tuser set 快递='EMS'; update report set code='EMS' where name='中通热敏';"
                         "update code set 邮编='100032' where 省份='北京市' and 地区='西城区'"));
    tickOrders(QStringLiteral("1=1"));
    kdniao.answer("/api/Eorderservice", kdnNumber("E1"));
    kdniao.answer("/api/Eorderservice", kdnNumber("E2"));
    pressGetNumber();
    runBatch();

    EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join('|'));
    EXPECT_EQ(orderValue("T002", "快递单号"), "E2");
    EXPECT_EQ(orderValue("T002", "邮编"), "100032");
    EXPECT_EQ(orderValue("T002", "详细地址"), "文三路2号 100032");
    EXPECT_EQ(orderValue("T002", "目的地"), "西城区01");
    EXPECT_EQ(orderValue("T002", "集包地"), "北京-北京");
    EXPECT_EQ(orderValue("T002", "目的地编码"), "") << "postal orders take no code from the answer";
    const QByteArray data = decodedForm(kdniao.requests("/api/Eorderservice").value(0).body)["RequestData"];
    EXPECT_TRUE(data.contains("'Tel':'0571-88888888'")) << "the head's sender phone is the landline";
}

// A failed request keeps the order's number and marks; a number that replaces one
// drops the old number's marks its answer lacks; an order's first number keeps the
// marks the order had before it.
TEST_F(BatchRunTest, KdniaoRenumberingKeepsTheMarksOfANumberNotReplacedAndDropsThoseOfOneReplaced)
{
    // T001 and T002 start with old numbers, T003 with none, and all three carry the same four
    // marks. The difference in the results therefore comes from the answer and from whether a
    // number was there before.
    std::vector<OrderLine> lines = orders(3);
    for (OrderLine& o : lines) {
        o.waybill = o.tid == QStringLiteral("T003") ? QString() : QStringLiteral("OLD-") + o.tid;
        o.extra[QStringLiteral("目的地")] = QStringLiteral("旧目的地");
        o.extra[QStringLiteral("目的地编码")] = QStringLiteral("A1");
        o.extra[QStringLiteral("集包地")] = QStringLiteral("旧集包地");
        o.extra[QStringLiteral("集包地编码")] = QStringLiteral("J1");
    }
    start(lines, QStringLiteral("KT"));
    tickOrders(QStringLiteral("1=1"));
    // An error page without a number counts as one failed order, so the run goes on to T002,
    // unlike the status 500 in the relay test above.
    kdniao.answer("/api/Eorderservice", FakeAnswer::utf8(QStringLiteral("<html>502 Bad Gateway</html>")));
    kdniao.answer("/api/Eorderservice",
                  FakeAnswer::utf8(QStringLiteral("{\"Order\":{\"LogisticCode\":\"E2\",\"MarkDestination\":\"300-A 12\"},\"Success\":true}")));
    script.Answer(IDOK);
    pressGetNumber();
    runBatch();

    EXPECT_EQ(script.Texts(), QStringList{"1个单号获取失败！请检查地址是否规范以及可用单号数量。\nT001"});
    struct Expected {
        const char* tid;
        const char *number, *destination, *destinationCode, *hub, *hubCode;
    };
    // The mark "300-A 12" is split at the dash and loses its space: 目的地 becomes 300 and 目的地编码
    // becomes A12. The answer has no hub, so T002, whose old number is replaced, loses its hub
    // marks, while T003, numbered for the first time, keeps them. T003 gets E2 as well because the
    // fake repeats its last answer.
    for (const Expected& e : {Expected{"T001", "OLD-T001", "旧目的地", "A1", "旧集包地", "J1"},
                              Expected{"T002", "E2", "300", "A12", "", ""},
                              Expected{"T003", "E2", "300", "A12", "旧集包地", "J1"}}) {
        // Adds the order's id to a failed check, which would otherwise not tell which of the three
        // rows it belongs to.
        SCOPED_TRACE(e.tid);
        EXPECT_EQ(orderValue(e.tid, "快递单号"), QString::fromUtf8(e.number));
        EXPECT_EQ(orderValue(e.tid, "目的地"), QString::fromUtf8(e.destination));
        EXPECT_EQ(orderValue(e.tid, "目的地编码"), QString::fromUtf8(e.destinationCode));
        EXPECT_EQ(orderValue(e.tid, "集包地"), QString::fromUtf8(e.hub));
        EXPECT_EQ(orderValue(e.tid, "集包地编码"), QString::fromUtf8(e.hubCode));
    }
}
