// The merge step on both threads: parcels, refunds, cash on delivery, quoting, a
// parcel merged again, and rows changed by the seller while a step computes.
#include "FullDisk.h"
#include "MergeDoors.h"
#include "MergeFixture.h"
#include "TForm1.h"
#include "Threads.h"
#include <QCoreApplication>
#include <functional>
#include <utility>

namespace {
class MergePassTest : public MergeTest, public ::testing::WithParamInterface<MergeRunner> {};

OrderLine withMessage(OrderLine line, const QString& message)
{
    line.message = message;
    return line;
}

OrderLine refunded(OrderLine line)
{
    line.refund = QStringLiteral("退款中");
    return line;
}

const QString mergeStep = QStringLiteral("正在检查相同收件人地址订单... ");
const QString itemTextStep = QStringLiteral("正在生成内件信息... ");

// Makes the seller's change once the step has read its rows and computes: at its first
// progress report per row or recipient, on the user-interface thread.
class SellerDuring : public MergeProgress {
public:
    SellerDuring(QString step, std::function<void()> change) : step_(std::move(step)), change_(std::move(change)) {}
    void started() override {}
    void show(int, const QString& text) override
    {
        if (change_ && text.startsWith(step_) && text.endsWith('%')) TThread::Synchronize(std::exchange(change_, nullptr));
    }
    void ended() override {}

private:
    QString step_;
    std::function<void()> change_;
};

// The pass on a worker of its own, reporting to `progress`.
class PassThread : public TThread {
public:
    explicit PassThread(MergeProgress* progress) : TThread(false), progress_(progress) {}

protected:
    void Execute() override { runMergePass(MergeRunner::Worker, progress_); }

private:
    MergeProgress* progress_;
};

// As runPass, with progress reports on either thread. The pass is entered as its two
// doors enter it, each after setting mergePending (an intake's worker, the editor's
// 确定); neither door lets a test act at a given moment inside a step, which these
// tests need, so the observer stands in for the worker's progress box.
void runPassShowing(MergeRunner runner, MergeProgress* progress)
{
    Form1->mergePending = 1;
    if (runner == MergeRunner::UserInterface) {
        runMergePass(runner, progress);
        return;
    }
    PassThread worker(progress);
    while (!worker.Finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}

TEST_P(MergePassTest, TwoOrdersOfOneRecipientBecomeOneParcelOfThreeRows)
{
    OrderLine a1 = withMessage(waitingLine("A", "张三", "T恤", "红", 1, 100), "快点");
    OrderLine a2 = waitingLine("A", "张三", "裤子", "XL", 2);
    a2.orderno = 2;
    OrderLine b = withMessage(waitingLine("B", "张三", "袜子", "白", 1, 30), "谢谢");
    b.type = QStringLiteral("cod");
    b.extra["代收金额"] = 30.0;
    openWith({a1, a2, b, waitingLine("C", "李四", "帽子", "黑", 1, 20)});

    runPass(GetParam());

    // Lines of both orders interleave by orderno, then title: A1, B, A2.
    EXPECT_EQ(column("A", "订单号"), QStringList({"A", "B", "A"}));
    EXPECT_EQ(column("A", "ordercount"), QStringList({"3", "3", "3"}));
    EXPECT_EQ(column("A", "gid"), QStringList({"0", "3", "3"}));
    EXPECT_EQ(column("A", "姓名"), QStringList({"张三", "已合并", "已合并"}));
    EXPECT_EQ(column("A", "付款总额"), QStringList({"130.0", "0.0", "0.0"}));
    EXPECT_EQ(column("A", "代收金额"), QStringList({"30.0", "0.0", "0.0"}));
    EXPECT_EQ(column("A", "总数量"), QStringList({"4", "0", "0"}));
    EXPECT_EQ(column("A", "买家留言"), QStringList({"快点 谢谢", "", ""}));
    EXPECT_EQ(column("A", "昵称"), QStringList({"buyer-A\r\nbuyer-B", "", ""}));
    EXPECT_EQ(column("A", "地址"), QStringList({"浙江省 杭州市 西湖区 ", "", ""}));
    EXPECT_EQ(column("A", "refound"), QStringList({"0", "0", "0"}));
    const QString parcel = "T恤 红 *1\r\n袜子 白 *1\r\n裤子 XL *2";
    EXPECT_EQ(column("A", "内件信息"), QStringList({parcel, parcel, parcel}));
    EXPECT_EQ(column("C", "内件信息"), QStringList({"帽子 黑 *1"}));
    EXPECT_EQ(column("C", "gid"), QStringList({"0"}));

    // The list is shown again, whole parcels together.
    EXPECT_EQ(Form1->ADOQuery1->SQL()->Text().trimmed(), Form1->listSql + Form1->listOrderBy);
    EXPECT_EQ(Form1->MemTableEh1->RecordCount(), 4);
}

TEST_P(MergePassTest, RefundedLinesSortFirstAndDecideTheRefundState)
{
    openWith({refunded(waitingLine("R1a", "全退", "T恤", "红", 1, 10)),
              refunded(waitingLine("R1b", "全退", "裤子", "XL", 1, 10)),
              refunded(withMessage(waitingLine("R2a", "部分退", "T恤", "红", 1, 20), "退")),
              withMessage(waitingLine("R2b", "部分退", "裤子", "XL", 3, 15), "留")});

    runPass(GetParam());

    EXPECT_EQ(column("R1a", "refound"), QStringList({"2", "2"}));
    EXPECT_EQ(column("R1a", "总数量"), QStringList({"0", "0"}));
    EXPECT_EQ(column("R1a", "付款总额"), QStringList({"0.0", "0.0"}));

    EXPECT_EQ(column("R2a", "订单号"), QStringList({"R2a", "R2b"}));
    EXPECT_EQ(column("R2a", "refound"), QStringList({"1", "1"}));
    EXPECT_EQ(column("R2a", "总数量"), QStringList({"3", "0"}));
    EXPECT_EQ(column("R2a", "付款总额"), QStringList({"15.0", "0.0"}));
    EXPECT_EQ(column("R2a", "买家留言"), QStringList({"留", ""}));
    EXPECT_EQ(column("R2a", "昵称"), QStringList({"buyer-R2a\r\nbuyer-R2b", ""}));
    // The refunded line adds nothing to the parcel's text.
    EXPECT_EQ(column("R2a", "内件信息"), QStringList({"裤子 XL *3", "裤子 XL *3"}));
}

TEST_P(MergePassTest, AParcelMergedAgainKeepsItsTotalsWhenItsHeadLineIsRefunded)
{
    OrderLine head = refunded(withMessage(waitingLine("R2a", "部分退", "T恤", "红", 1, 20), "退"));
    OrderLine other = withMessage(waitingLine("R2b", "部分退", "裤子", "XL", 3, 15), "留");
    other.type = QStringLiteral("cod");
    other.extra["代收金额"] = 15.0;
    openWith({head, other});

    runPass(GetParam());
    runPass(GetParam());   // every later pass takes the parcel again

    EXPECT_EQ(column("R2a", "付款总额"), QStringList({"15.0", "0.0"}));
    EXPECT_EQ(column("R2a", "代收金额"), QStringList({"15.0", "0.0"}));
    EXPECT_EQ(column("R2a", "买家留言"), QStringList({"留", ""}));
    EXPECT_EQ(column("R2a", "总数量"), QStringList({"3", "0"}));
    EXPECT_EQ(column("R2a", "refound"), QStringList({"1", "1"}));
}

TEST_P(MergePassTest, ATickOnARowJustMergedIntoAParcelIsNotStored)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1, 10), waitingLine("B", "张三", "裤子", "XL", 1, 20)});
    // The grid still shows B as an order of its own while the item texts are written.
    SellerDuring seller(itemTextStep, [] {
        ASSERT_TRUE(Form1->MemTableEh1->Locate("订单号", "B"));
        ASSERT_EQ(Form1->MemTableEh1->FieldByName("gid")->AsInteger(), 0);
        Form1->DBGridEh1->OnCellClick(Form1->DBGridEh1->Columns()->Items(0));
    });

    runPassShowing(GetParam(), &seller);

    EXPECT_EQ(column("A", "订单号"), QStringList({"A", "B"}));
    EXPECT_EQ(column("A", "gid"), QStringList({"0", "3"}));
    EXPECT_EQ(column("A", "内件信息"), QStringList({"T恤 红 *1\r\n裤子 XL *1", "T恤 红 *1\r\n裤子 XL *1"}));
}

TEST_P(MergePassTest, TheItemTextStepShowsAHundredPercentOnlyOnceItsRowsAreWritten)
{
    std::vector<OrderLine> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back(waitingLine(QStringLiteral("S%1").arg(i), QStringLiteral("收件人%1").arg(i), "T恤", "红", 1));
    openWith(lines);
    // Rows still waiting for their text, counted at each report of the step.
    class Counting : public MergeProgress {
    public:
        explicit Counting(std::function<qsizetype()> count) : count_(std::move(count)) {}
        void started() override {}
        void show(int, const QString& text) override
        {
            if (!text.startsWith(itemTextStep) || !text.endsWith('%')) return;
            TThread::Synchronize(
                [&] { waiting << text.mid(itemTextStep.size()) + '=' + QString::number(count_()); });
        }
        void ended() override {}
        QStringList waiting;

    private:
        std::function<qsizetype()> count_;
    } progress([this] { return stored("id", "内件信息='-'").size(); });

    runPassShowing(GetParam(), &progress);

    ASSERT_FALSE(progress.waiting.isEmpty());
    EXPECT_EQ(progress.waiting.first(), "1%=150");
    EXPECT_EQ(progress.waiting.last(), "100%=0");
    EXPECT_EQ(progress.waiting.filter("100%").size(), 1) << progress.waiting.join(' ').toStdString();
}

TEST_P(MergePassTest, AParcelsTotalsAreThoseOfItsLinesNotRefunded)
{
    auto cod = [](OrderLine line) {
        line.type = QStringLiteral("cod");
        line.extra["代收金额"] = line.paid;
        return line;
    };
    // X: a downloaded order of two lines whose first line is refunded; its first row holds
    // the order's total without the refunded line.
    OrderLine x2 = waitingLine("X", "部分退", "裤子", "XL", 2);
    x2.orderno = 2;
    // A2, A3: parcels merged first; then B2's line is refunded and B3's line is written
    // back, each with its own money on its row again.
    openWith({withMessage(refunded(cod(waitingLine("X", "部分退", "T恤", "红", 1, 70))), "快"), x2,
              waitingLine("Y", "部分退", "袜子", "白", 1, 20), cod(waitingLine("A2", "退一单", "T恤", "红", 1, 100)),
              cod(waitingLine("B2", "退一单", "裤子", "XL", 1, 30)), waitingLine("A3", "回写", "T恤", "红", 1, 100),
              waitingLine("B3", "回写", "裤子", "XL", 1, 30)});

    runPass(GetParam());
    EXPECT_EQ(column("A2", "付款总额"), QStringList({"130.0", "0.0"}));
    execSql("order.dba", "update shou set 退款='退款成功',付款总额=30,代收金额=30 where 订单号='B2'");
    execSql("order.dba", "update shou set 付款总额=30 where 订单号='B3'");
    runPass(GetParam());

    EXPECT_EQ(column("X", "订单号"), QStringList({"X", "Y", "X"}));
    EXPECT_EQ(column("X", "付款总额"), QStringList({"90.0", "0.0", "0.0"}));
    EXPECT_EQ(column("X", "代收金额"), QStringList({"70.0", "0.0", "0.0"}));
    EXPECT_EQ(column("X", "买家留言"), QStringList({"快", "", ""}));
    EXPECT_EQ(column("A2", "订单号"), QStringList({"B2", "A2"}));
    EXPECT_EQ(column("A2", "付款总额"), QStringList({"100.0", "0.0"}));
    EXPECT_EQ(column("A2", "代收金额"), QStringList({"100.0", "0.0"}));
    EXPECT_EQ(column("A3", "付款总额"), QStringList({"130.0", "0.0"}));
}

TEST_P(MergePassTest, EachBuyerIdIsListedOnceOnTheHeadRow)
{
    // Titles a, b, c, d put the lines in that order; abc is found inside abcd.
    std::vector<OrderLine> lines;
    const char* const nicks[] = {"abcd", "abc", "abcd", "xyz"};
    for (int i = 0; i < 4; ++i) {
        OrderLine line = waitingLine(QStringLiteral("B%1").arg(i), "张三", QString(QChar('a' + i)), "", 1);
        line.nick = QString::fromLatin1(nicks[i]);
        lines.push_back(line);
    }
    openWith(lines);

    runPass(GetParam());

    EXPECT_EQ(column("B0", "昵称"), QStringList({"abcd\r\nxyz", "", "", ""}));
}

TEST_P(MergePassTest, TheCashOnDeliveryListMergesEveryWaitingOrderOfTheRecipient)
{
    OrderLine cod = waitingLine("D1", "货到", "T恤", "红", 1, 50);
    cod.type = QStringLiteral("cod");
    cod.extra["代收金额"] = 50.0;
    openWith({cod, waitingLine("D2", "货到", "裤子", "XL", 1, 20)});
    Form1->ComboBox5->SetItemIndex(3);   // 货到付款
    Form1->SpeedButton22->Click();

    runPass(GetParam());

    EXPECT_EQ(column("D1", "ordercount"), QStringList({"2", "2"}));
    EXPECT_EQ(column("D1", "付款总额"), QStringList({"70.0", "0.0"}));
    EXPECT_EQ(column("D1", "代收金额"), QStringList({"50.0", "0.0"}));
    // Reloaded through 查询, which keeps the cash-on-delivery condition.
    EXPECT_TRUE(Form1->ADOQuery1->SQL()->Text().contains("type='cod'"));
}

TEST_P(MergePassTest, NamesAndAddressesWithApostrophesMerge)
{
    OrderLine first = waitingLine("Q1", "O'Brien", "T恤", "红", 1, 10);
    first.extra["详细地址"] = "King's Road 1";
    OrderLine second = waitingLine("Q2", "O'Brien", "裤子", "XL", 1, 10);
    second.extra["详细地址"] = "King's Road 1";
    openWith({first, second});

    runPass(GetParam());

    EXPECT_EQ(column("Q1", "订单号"), QStringList({"Q1", "Q2"}));
    EXPECT_EQ(column("Q1", "姓名"), QStringList({"O'Brien", "已合并"}));
}

TEST_P(MergePassTest, OnlyRecipientsWithTheirWholeKeyAndAnUnprintedWaybillMerge)
{
    OrderLine noMobile1 = waitingLine("N1", "无手机", "T恤", "红", 1);
    noMobile1.extra["手机"] = QVariant();
    OrderLine noMobile2 = noMobile1;
    noMobile2.tid = "N2";
    OrderLine noPhone1 = waitingLine("P1", "无固话", "T恤", "红", 1);
    noPhone1.extra["固话"] = QVariant();
    OrderLine noPhone2 = noPhone1;
    noPhone2.tid = "P2";
    OrderLine printed1 = waitingLine("W1", "已打印", "T恤", "红", 1);
    printed1.printed = true;
    OrderLine printed2 = waitingLine("W2", "已打印", "裤子", "XL", 1);
    OrderLine shipped = waitingLine("S2", "已打印", "袜子", "白", 1);
    shipped.statu = QStringLiteral("已发货");
    openWith({noMobile1, noMobile2, noPhone1, noPhone2, printed1, printed2, shipped});

    runPass(GetParam());

    for (const char* tid : {"N1", "N2", "P1", "P2", "W1", "W2", "S2"})
        EXPECT_EQ(column(tid, "ordercount"), QStringList({"1"})) << tid;

    // 合并已打印快递单 takes printed waybills in, and marks the parcel unprinted.
    Form1->CheckBox49->SetChecked(true);
    runPass(GetParam());
    EXPECT_EQ(column("W1", "订单号"), QStringList({"W1", "W2"}));
    EXPECT_EQ(column("W1", "快单打印"), QStringList({"0", "0"}));
    EXPECT_EQ(column("S2", "ordercount"), QStringList({"1"}));
}

TEST_P(MergePassTest, AFailureWhileWritingParcelsLeavesEveryOrderAsItWas)
{
    OrderLine a1 = waitingLine("A", "张三", "T恤", "红", 1, 100);
    OrderLine b = waitingLine("B", "张三", "袜子", "白", 1, 30);
    OrderLine c = waitingLine("C", "李四", "帽子", "黑", 1, 20);
    OrderLine d = waitingLine("D", "李四", "裤子", "XL", 1, 40);
    openWith({a1, b, c, d});
    // The disk fills up as the last row of the last parcel is written.
    FullDisk full(file("order.dba"), "before update on shou when old.tid='D' and new.tid<>'D'");

    if (GetParam() == MergeRunner::UserInterface) EXPECT_ANY_THROW(runPass(GetParam()));
    else runPass(GetParam());

    for (const char* tid : {"A", "B", "C", "D"}) {
        EXPECT_EQ(column(tid, "ordercount"), QStringList({"1"})) << tid;
        EXPECT_EQ(column(tid, "gid"), QStringList({"0"})) << tid;
    }
    EXPECT_EQ(column("A", "付款总额"), QStringList({"100.0"}));

    full.lift();
    runPass(GetParam());
    EXPECT_EQ(column("A", "付款总额"), QStringList({"130.0", "0.0"}));
    EXPECT_EQ(column("C", "订单号"), QStringList({"C", "D"}));
}

TEST_P(MergePassTest, ARecipientChangedDuringTheMergeKeepsTheChangeAndMergesNextTime)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1, 100), waitingLine("B", "张三", "袜子", "白", 1, 30),
              waitingLine("C", "李四", "帽子", "黑", 1, 20), waitingLine("D", "李四", "裤子", "XL", 1, 40),
              waitingLine("E", "王五", "围巾", "灰", 1, 50), waitingLine("F", "王五", "手套", "黑", 1, 10)});
    SellerDuring seller(mergeStep, [this] {
        execSql("order.dba", "update shou set 卖家备注='周末送' where tid='B'");
        execSql("order.dba", "delete from shou where tid='F'");
    });

    runPassShowing(GetParam(), &seller);

    EXPECT_EQ(column("B", "卖家备注"), QStringList({"周末送"}));
    for (const char* tid : {"A", "B", "E"}) {
        EXPECT_EQ(column(tid, "ordercount"), QStringList({"1"})) << tid;
        EXPECT_EQ(column(tid, "gid"), QStringList({"0"})) << tid;
    }
    EXPECT_EQ(column("A", "付款总额"), QStringList({"100.0"}));
    EXPECT_EQ(column("E", "付款总额"), QStringList({"50.0"}));
    EXPECT_EQ(column("C", "订单号"), QStringList({"C", "D"}));   // the undisturbed recipient merged

    runPass(GetParam());
    EXPECT_EQ(column("A", "订单号"), QStringList({"A", "B"}));
    EXPECT_EQ(column("A", "卖家备注"), QStringList({"周末送", ""}));
}

// Each memo once in the parcel's, as a whole text: one inside another is its own memo.
TEST_P(MergePassTest, TheParcelsMemoHoldsEachOrdersMemoOnce)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1, 100), waitingLine("B", "张三", "袜子", "白", 1, 30),
              waitingLine("C", "张三", "帽子", "黑", 1, 20), waitingLine("D", "张三", "裤子", "XL", 1, 40)});
    execSql("order.dba", "update shou set 卖家备注=case tid when 'A' then '易碎' when 'B' then '碎' "
                         "when 'C' then ' 易碎 ' else '' end");

    runPass(GetParam());

    EXPECT_EQ(column("A", "卖家备注"), QStringList({"易碎 碎", "", "", ""}));
}

TEST_P(MergePassTest, AnOrderChangedDuringTheItemTextsGetsItsNewTextFromThePassItAskedFor)
{
    OrderLine shirt = waitingLine("A", "张三", "T恤", "红", 1);
    OrderLine trousers = waitingLine("A", "张三", "裤子", "XL", 1);
    shirt.ordercount = trousers.ordercount = 2;
    trousers.orderno = 2;
    trousers.gid = 3;
    openWith({shirt, trousers, waitingLine("B", "李四", "帽子", "黑", 1)});
    Form1->CheckBox47->SetChecked(false);
    // The seller changes the second line of order A, still marked "-", and asks for a pass.
    SellerDuring seller(itemTextStep, [this] {
        execSql("order.dba", "update shou set 品名='短裤',数量=2 where tid='A' and orderno=2");
        closeEditorOnCurrentOrder();
    });

    runPassShowing(GetParam(), &seller);

    const QString text = "T恤 红 *1\r\n短裤 XL *2";
    EXPECT_EQ(column("A", "内件信息"), QStringList({text, text}));
    EXPECT_EQ(column("B", "内件信息"), QStringList({"帽子 黑 *1"}));
}

TEST_P(MergePassTest, WithoutAutomaticMergingOnlyTheItemTextsAreBuilt)
{
    openWith({waitingLine("A", "张三", "T恤", "红", 1, 10), waitingLine("B", "张三", "裤子", "XL", 1, 10)});
    Form1->CheckBox47->SetChecked(false);

    runPass(GetParam());

    EXPECT_EQ(column("A", "内件信息"), QStringList({"T恤 红 *1"}));
    EXPECT_EQ(column("B", "内件信息"), QStringList({"裤子 XL *1"}));
}

INSTANTIATE_TEST_SUITE_P(BothThreads, MergePassTest,
                         ::testing::Values(MergeRunner::UserInterface, MergeRunner::Worker), runnerName);
