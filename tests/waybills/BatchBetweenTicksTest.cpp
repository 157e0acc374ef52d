// 获取单号 over four ticked orders while the seller goes on working between two ticks
// of the run: whatever they open or press, the run numbers its four orders, each once,
// with the template it started with.
#include "FormBody.h"
#include "MemTableEh.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"
#include <QToolButton>
#include <functional>

namespace {

// Each case starts a run over four of five orders, calls the timer handler once by hand, performs
// one seller action, then keeps calling the handler until the run switches its timer off. The
// action is a callback in the parameter, so one test body covers every case and the checks at the
// end stay the same whatever the seller did. Those checks compare the requests the relay received
// with the order table, the messages shown and the progress label.
struct BetweenTicks {
    const char* name;
    std::function<void(NumberWindowTest&)> act;
    QStringList messages;   // what the seller's action itself shows
};

FakeAnswer subscription()
{
    return FakeAnswer::gbk(QString::fromUtf8("{\"cainiao_waybill_subscription\":{\"branch_code\":\"B1\",\"quantity\":20,"
                                             "\"branch_name\":\"西湖\",\"province\":\"浙江省\",\"detail\":\"文一路1号\"}}"));
}

}  // namespace

class BatchBetweenTicksTest : public NumberWindowTest, public testing::WithParamInterface<BetweenTicks> {
public:
    void onFifthOrder() { selectOrder(QStringLiteral("T005")); }
    // A failed assertion here leaves only this helper; the test body carries on with its remaining
    // ticks.
    void openNumberWindow()
    {
        onFifthOrder();
        Form1->N3Click(Form1);
        ASSERT_TRUE(Form12->Visible());
    }
    void tickInGrid()
    {
        // Moving to T005 takes the current row off the run's orders, so a run that followed the
        // selection would number the wrong one.
        onFifthOrder();
        Form1->DBGridEh1CellClick(Form1->DBGridEh1->Columns()->Items(0));
    }
};

TEST_P(BatchBetweenTicksTest, TheRunNumbersTheOrdersItTookOnce)
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 5; ++n) lines.push_back(waitingOrder(n));
    start(lines);
    tickOrders(QStringLiteral("tid<>'T005'"));
    for (int n = 1; n <= 4; ++n) relay.answer("/waybgeta1.jsp", relayNumber(QStringLiteral("N%1").arg(n)));
    relay.answer("/waybserch1.jsp", subscription());
    // One OK is queued per expected message, so a case with an empty list queues none.
    for (int i = 0; i < GetParam().messages.size(); ++i) script.Answer(IDOK);
    selectOrder(QStringLiteral("T001"));
    Form12->SpeedButton5->Click();
    ASSERT_TRUE(Form12->Timer2->Enabled());

    Form12->Timer2Timer(Form12->Timer2);
    GetParam().act(*this);
    // The cap of 100 ticks turns a run that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 100 && Form12->Timer2->Enabled(); ++i) Form12->Timer2Timer(Form12->Timer2);
    ASSERT_FALSE(Form12->Timer2->Enabled());

    EXPECT_EQ(script.Texts(), GetParam().messages);
    const auto sent = relay.requests("/waybgeta1.jsp");
    // This has to be fatal, because the loop below indexes four requests.
    ASSERT_EQ(sent.size(), 4);
    for (int n = 1; n <= 4; ++n) {
        const QString tid = QStringLiteral("T00%1").arg(n);
        // The list must hold exactly one order, in turn: for n = 2 the second request carries
        // ["T002"], and T002 then holds N2.
        EXPECT_TRUE(decodedForm(sent[n - 1].body)["argu"].contains(QStringLiteral("\"trade_order_list\":[\"%1\"]").arg(tid).toUtf8())) << n;
        EXPECT_EQ(orderValue(tid, "快递单号"), QStringLiteral("N%1").arg(n));
        EXPECT_EQ(orderValue(tid, "快递"), "中通热敏");
    }
    EXPECT_EQ(orderValue("T005", "快递单号"), "");
    // The total stays 4 even when the action ticks a fifth order during the run.
    EXPECT_EQ(Form14->Label1->Caption(), "已获取单号数量：4/4");
}

INSTANTIATE_TEST_SUITE_P(
    SellerActions, BatchBetweenTicksTest,
    testing::Values(
        BetweenTicks{"OpensTheNumberWindowOnAnotherOrder", [](NumberWindowTest& t) {
                         // The callback takes the base fixture because the struct is declared
                         // before the derived one; the cast holds since the test passes itself.
                         static_cast<BatchBetweenTicksTest&>(t).openNumberWindow();
                     }, {}},
        BetweenTicks{"PressesGetNumberAgain",
                     [](NumberWindowTest& t) {
                         static_cast<BatchBetweenTicksTest&>(t).openNumberWindow();
                         Form12->SpeedButton5->Click();
                     },
                     {"正在批量获取单号，请等本批完成后再获取！"}},
        BetweenTicks{"TicksAnotherOrderInTheGrid", [](NumberWindowTest& t) {
                         static_cast<BatchBetweenTicksTest&>(t).tickInGrid();
                     }, {}},
        BetweenTicks{"TicksEveryListedOrder", [](NumberWindowTest&) { Form1->CheckBox1->SetChecked(true); }, {}},
        BetweenTicks{"ChoosesThePlainTemplate",
                     [](NumberWindowTest&) {
                         Form1->TabControl1->SetTabIndex(0);
                         Form1->TabControl1Change(Form1->TabControl1);
                     },
                     {}}),
    [](const testing::TestParamInfo<BetweenTicks>& info) { return std::string(info.param.name); });
