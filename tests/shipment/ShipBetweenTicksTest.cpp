// 发货 over 45 ticked orders while the seller goes on working between two ticks of the
// run: whatever they open or press, each of the 45 is reported once, in requests of
// 20, and 发货成功！ comes only after all of them.
#include "MemTableEh.h"
#include "ShipmentFixture.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm12.h"
#include <functional>

namespace {

// One thing the seller does in the middle of the run. Its messages are expected before 发货成功！,
// because the action happens while orders are still waiting.
struct BetweenTicks {
    const char* name;
    std::function<void()> act;
    QStringList messages;   // what the seller's action itself shows
};

// Two digits keep text order equal to number order: 1 gives T01 and 46 gives T46.
QString tidOf(int n) { return QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')); }

// The grid on the unticked 46th order.
void onLastOrder()
{
    Form1->MemTableEh1->Locate(QStringLiteral("tid"), tidOf(46));
}

}  // namespace

class ShipBetweenTicksTest : public ShipmentTest, public testing::WithParamInterface<BetweenTicks> {};

// The ticks are called directly, so the action falls exactly between the first and the second one.
TEST_P(ShipBetweenTicksTest, EveryTakenOrderIsReportedOnce)
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 46; ++n) lines.push_back(order(tidOf(n), QStringLiteral("N") + tidOf(n)));
    start(lines);
    tickOrders(QStringLiteral("tid<>'T46'"));
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    relay.answer("/waybserch1.jsp", FakeAnswer::gbk(QString::fromUtf8(
                                         "{\"cainiao_waybill_subscription\":{\"branch_code\":\"B1\",\"quantity\":20,"
                                         "\"branch_name\":\"西湖\",\"province\":\"浙江省\",\"detail\":\"文一路1号\"}}")));
    // The "<=" queues one answer more than the action's own messages, for the closing 发货成功！.
    for (int i = 0; i <= GetParam().messages.size(); ++i) script.Answer(IDOK);
    Form1->SpeedButton12->Click();
    Form11->SpeedButton5->Click();
    ASSERT_TRUE(Form11->Timer1->Enabled());

    Form11->Timer1Timer(Form11->Timer1);
    GetParam().act();
    // The limit of 100 ticks ends the loop if the run never stops its timer; the assertion after
    // it then fails.
    for (int i = 0; i < 100 && Form11->Timer1->Enabled(); ++i) Form11->Timer1Timer(Form11->Timer1);
    ASSERT_FALSE(Form11->Timer1->Enabled());

    EXPECT_EQ(script.Texts(), GetParam().messages + QStringList{"发货成功！"});
    const QList<QStringList> requests = sent(QStringLiteral("send.jsp"));
    // 45 orders split into 20, 20 and 5. Each request also has a leading entry, hence 21 and 6,
    // and index 1 of the second request is its first order, T21.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].size(), 21);
    EXPECT_EQ(requests[1].value(1), "ZTO,NT21,T21,");
    EXPECT_EQ(requests[2].size(), 6);
    QStringList all;
    for (int n = 1; n <= 45; ++n) all << tidOf(n);
    // T46 must be missing even when the action ticks it: the run covers only the orders taken at
    // the start.
    EXPECT_EQ(shippedTids(), all);
}

INSTANTIATE_TEST_SUITE_P(
    SellerActions, ShipBetweenTicksTest,
    testing::Values(
        BetweenTicks{"OpensTheNumberWindowOnAnotherOrder",
                     [] {
                         Form1->TabControl1->SetTabIndex(4);   // 中通热敏
                         Form1->TabControl1Change(Form1->TabControl1);
                         onLastOrder();
                         Form1->N3Click(Form1);
                         ASSERT_TRUE(Form12->Visible());
                     },
                     {}},
        BetweenTicks{"PressesStartAgain",
                     [] {
                         // Pressing start a second time must neither restart the run nor report an
                         // order twice; it only brings the message below.
                         Form1->SpeedButton12->Click();
                         Form11->SpeedButton5->Click();
                     },
                     {"正在发货，请等本批完成后再发货！"}},
        BetweenTicks{"PicksAnotherModeInTheShipWindow",
                     [] {
                         Form1->SpeedButton12->Click();
                         // The choice falls in the middle of the run, and the remaining orders
                         // must still go out as they began.
                         Form11->ComboBox1->SetItemIndex(3);
                     },
                     {}},
        BetweenTicks{"TicksAnotherOrderInTheGrid",
                     [] {
                         onLastOrder();
                         // Clicking the first column's cell ticks the current row, here the 46th
                         // order, which was not part of the run.
                         Form1->DBGridEh1CellClick(Form1->DBGridEh1->Columns()->Items(0));
                     },
                     {}},
        BetweenTicks{"TicksEveryListedOrder", [] { Form1->CheckBox1->SetChecked(true); }, {}}),
    [](const testing::TestParamInfo<BetweenTicks>& info) { return std::string(info.param.name); });
