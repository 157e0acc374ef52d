// How passes run: the same rows from either thread, the worker's progress box, one
// pass at a time, the status tab, and the forced merge of the grid's menu.
#include "DialogScript.h"
#include "ListWindow.h"
#include "MergeDoors.h"
#include "MergeFixture.h"
#include "SavedLists.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm3.h"
#include "TMyThreadb.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
// Waiting lines of 40 recipients, some sharing an order, with refunds, printed
// waybills, cash on delivery, missing phones and apostrophes; explicit ids, so that a
// second load gives the same rows.
std::vector<OrderLine> mixedOrders()
{
    std::vector<OrderLine> lines;
    for (int i = 0; i < 240; ++i) {
        const int recipient = i / 2 % 40;
        OrderLine line = waitingLine(QString::number(5000 + i / 2), QStringLiteral("收件人'%1").arg(recipient),
                                     i % 3 ? "T恤" : "裤子", QStringLiteral("颜色：%1 XL").arg(i % 5), 1 + i % 4,
                                     10.5 * (1 + i % 6));
        line.orderno = 1 + i % 2;
        line.mobile = QStringLiteral("1390000%1").arg(recipient, 4, 10, QLatin1Char('0'));
        line.payTime = QStringLiteral("2024-05-%1 10:00:00").arg(1 + i % 20, 2, 10, QLatin1Char('0'));
        line.message = i % 4 ? QString() : QStringLiteral("留言%1").arg(i);
        line.refund = i % 11 == 0 ? QStringLiteral("退款中") : QString();
        line.printed = i % 7 == 0;
        line.merchantCode = QStringLiteral("SKU%1").arg(i % 9);
        line.extra["id"] = i + 1;
        line.extra["num_iid"] = i % 5 == 0 ? QStringLiteral("1001") : QString();
        if (i % 13 == 0) line.extra["固话"] = QVariant();
        if (i % 6 == 0) {
            line.type = QStringLiteral("cod");
            line.extra["代收金额"] = line.paid;
        }
        lines.push_back(line);
    }
    return lines;
}

const QString allColumns = QStringLiteral(
    "id,tid,gid,ordercount,orderno,refound,姓名,地址,电话,买家留言,卖家备注,昵称,付款总额,代收金额,运费,运费险,其它,"
    "总数量,内件信息,快单打印,品名,规格,pay_time");
}

TEST_F(MergeTest, BothThreadsLeaveTheSameRows)
{
    saveSettingsList(file("zered.dba"), "secl2", {"XL"});
    execSql("backup.dba", "insert into jxc_citem (zid,品名,简称,type,modi) values ('1001','T恤','短T',0,1)");
    openWith(mixedOrders());
    Form1->CheckBox44->SetChecked(true);
    Form1->CheckBox42->SetChecked(true);
    Form1->CheckBox84->SetChecked(true);
    Form1->CheckBox49->SetChecked(true);
    Form1->ComboBox12->SetItemIndex(1);

    runPass(MergeRunner::UserInterface);
    const QList<QStringList> onUserInterface = stored(allColumns);
    execSql("order.dba", "delete from shou");
    insertOrders(file("order.dba"), mixedOrders());
    runPass(MergeRunner::Worker);

    EXPECT_EQ(stored(allColumns), onUserInterface);
    EXPECT_GT(stored("id", "gid=3").size(), 100);   // the data does merge
}

TEST(MergeProgress, SixGroupsShowTheirPercentages)
{
    QList<int> shown;
    for (int k = 0; k < 6; ++k) shown << mergePercent(k, 6);
    EXPECT_EQ(shown, QList<int>({1, 17, 34, 50, 67, 84}));
    EXPECT_EQ(mergePercent(0, 1), 1);
    EXPECT_EQ(mergePercent(299, 300), 100);
}

TEST_F(MergeTest, TheWorkerReportsOnTheProgressBoxAndClosesIt)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1), waitingLine("B", "张三", "裤子", "XL", 1)});
    Screen->SetPixelsPerInch(120);
    QStringList shown;
    Form14->OnShow = [&](TObject* s) {
        Form14->FormShow(s);
        shown << Form14->Caption();
    };

    startMergeThread();
    waitForMergeWorker();

    EXPECT_EQ(Form1->busyText, "正在检查相同地址电话订单，请耐心等待...");
    EXPECT_EQ(shown, QStringList({"数据处理中，请稍等..."}));
    EXPECT_FALSE(Form14->Visible());
    EXPECT_EQ(Form14->Label1->Caption(), "正在生成内件信息... 100%");
    EXPECT_EQ(Form14->Label1->Left(), 50 * 120 / 96);
}

TEST_F(MergeTest, ASecondPassAskedForDuringTheFirstRunsAfterIt)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1)});
    QString describedWhenAsked;
    int reloads = 0;
    // The worker's pass reloads the grid at its end; the user asks for a pass right then,
    // after another intake wrote a new line.
    Form1->MemTableEh1->AfterOpen = [&](TDataSet*) {
        if (++reloads != 1) return;
        insertOrders(file("order.dba"), {waitingLine("N", "新单", "袜子", "白", 3)});
        closeEditorOnCurrentOrder();
        describedWhenAsked = column("N", "内件信息").value(0);
    };

    runIntakeMergePass();

    EXPECT_EQ(describedWhenAsked, "-");   // folded into the running pass, not run beside it
    EXPECT_EQ(column("N", "内件信息"), QStringList({"袜子 白 *3"}));
    EXPECT_EQ(reloads, 2);
}

// The program waits for the worker in mergeThread before it frees its windows: another
// intake starting the worker's road while a pass runs must not leave that pass unseen.
TEST_F(MergeTest, AnIntakeDuringTheWorkersPassLeavesThatPassTheOneWaitedFor)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1)});
    int reloads = 0;
    bool unseenWhileRunning = false;
    Form1->MemTableEh1->AfterOpen = [&](TDataSet*) {
        if (++reloads != 1) return;
        insertOrders(file("order.dba"), {waitingLine("N", "新单", "袜子", "白", 3)});
        startMergeThread();
        // Time for a second worker to hand its request over and end.
        const QDeadlineTimer settled(ceilingMs(2000));
        while (Form1->mergeThread && !settled.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        unseenWhileRunning = Form1->mergeThread == nullptr;
    };

    startMergeThread();
    waitForMergeWorker();

    EXPECT_FALSE(unseenWhileRunning);
    EXPECT_EQ(reloads, 2);   // the worker ended after the pass it was asked for
    EXPECT_EQ(column("N", "内件信息"), QStringList({"袜子 白 *3"}));
}

TEST_F(MergeTest, MergedOrdersShowOnTheUnprintedTabUnlessTheEditorAskedForItsOrder)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1), waitingLine("B", "张三", "裤子", "XL", 1)});
    clickTab(Form1->TabControl2, 5);   // 未发货
    runPass(MergeRunner::UserInterface);   // the editor's order
    EXPECT_EQ(Form1->TabControl2->TabIndex(), 5);
    EXPECT_EQ(Form1->editOrderId, 0);

    runPass(MergeRunner::Worker);
    EXPECT_EQ(Form1->TabControl2->TabIndex(), 1);
    EXPECT_TRUE(Form1->listTabCond.startsWith(" and 快单打印=false and ((ordercount<2"));
    EXPECT_TRUE(Form1->ADOQuery1->SQL()->Text().contains(Form1->listTabCond));
}

TEST_F(MergeTest, MergingPrintedWaybillsTakesThePaymentWindowOfTheControls)
{
    OrderLine early = waitingLine("A", "张三", "T恤", "红", 1);
    early.payTime = "2024-05-02 10:00:00";
    OrderLine late = waitingLine("B", "张三", "裤子", "XL", 1);
    late.payTime = "2024-05-20 10:00:00";
    openWith({early, late});
    // The list was made on a narrower window on the creation time (the shipped orders of
    // May 1 to 3); the controls are back on the waiting orders of May, not yet queried.
    choosePaidBetween("2024-05-01", "2024-05-03");
    Form1->ComboBox5->SetItemIndex(1);   // 已发货
    Form1->SpeedButton22->Click();
    ASSERT_EQ(Form1->listTimeCond, "creatime>='2024-05-01 00:00:00' and creatime<='2024-05-03 23:59:59'");
    choosePaidBetween("2024-05-01", "2024-05-31");
    Form1->CheckBox49->SetChecked(true);

    runPass(MergeRunner::Worker);

    const QString controls = "pay_time>='2024-05-01 00:00:00' and pay_time<='2024-05-31 23:59:59'";
    EXPECT_EQ(Form1->listTimeCond.toStdString(), controls.toStdString());
    EXPECT_EQ(column("A", "订单号"), QStringList({"A", "B"}));
    EXPECT_TRUE(Form1->ADOQuery1->SQL()->Text().contains(controls));
}

TEST_F(MergeTest, ADeliveryNoteListIsReloadedThroughItsTab)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1)});
    clickTab(Form1->TabControl5, 1);   // 已打印
    ASSERT_EQ(Form1->TabControl2->TabIndex(), -1);

    runPass(MergeRunner::Worker);

    EXPECT_EQ(Form1->TabControl5->TabIndex(), 0);
    EXPECT_TRUE(Form1->ADOQuery1->SQL()->Text().contains("货单打印=false"));
    EXPECT_EQ(Form1->ComboBox7->Text(), "全部");
}

class ForcedMergeTest : public MergeTest {
protected:
    void start(bool orderRight)
    {
        insertOrders(file("order.dba"), {waitingLine("A", "张三", "T恤", "红", 1), waitingLine("B", "张三", "裤子", "XL", 1)});
        // The user who logs in, with or without the order right.
        execSql("order.dba", QStringLiteral("insert into userid (user,pass,odedit,mbedit,sysedit,useredit,bz,\"index\") "
                                            "values ('admin','480915',%1,-1,-1,-1,1,1)")
                                 .arg(orderRight ? -1 : 0));
        DialogScript script;
        answerLogin(script);
        startProgram();
        showWaitingOrders();
        Form1->CheckBox47->SetChecked(false);
    }
};

TEST_F(ForcedMergeTest, AutomaticMergingOffMergesOnceAndStaysOff)
{
    start(true);

    Form1->N27Click(nullptr);

    EXPECT_EQ(column("A", "ordercount"), QStringList({"2", "2"}));
    EXPECT_FALSE(Form1->CheckBox47->Checked());
    EXPECT_EQ(Form1->mergeBoxUserSet, 1);
    EXPECT_FALSE(Form3->Visible());
}

TEST_F(ForcedMergeTest, AForcedMergeMeetingARunningPassEndsMerged)
{
    start(true);
    startMergeThread();   // an intake's pass, without merging
    const QDeadlineTimer deadline(ceilingMs(30000));
    while (!Form14->Visible() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(Form14->Visible()) << "the worker's pass did not start";

    Form1->N27Click(nullptr);   // while that pass runs

    EXPECT_EQ(column("A", "ordercount"), QStringList({"2", "2"}));
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form1->CheckBox47->Checked());
    EXPECT_EQ(Form1->mergeBoxUserSet, 1);
    waitForMergeWorker();
}

TEST_F(ForcedMergeTest, AUserWithoutTheOrderRightIsRefused)
{
    start(false);
    DialogScript script;
    script.Answer(IDOK);

    Form1->N27Click(nullptr);

    EXPECT_EQ(script.Texts(), QStringList({"无此权限，请用主账号登录！"}));
    EXPECT_EQ(column("A", "ordercount"), QStringList({"1"}));
    EXPECT_FALSE(Form1->CheckBox47->Checked());
}
