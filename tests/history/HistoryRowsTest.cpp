// How orders reach the history (the printed-orders transfer and the ship-flag sync)
// and what the seller does with a listed row: tick, delete, move back.
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "DialogScript.h"
#include "HistoryFixture.h"
#include "WaybillPrintTest.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm30.h"
#include "TForm5.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

namespace {
OrderLine printed(const QString& tid, int outb)
{
    OrderLine line = archived(tid);
    line.extra.insert(QStringLiteral("outb"), outb);
    return line;
}

void goToTid(const QString& tid)
{
    ASSERT_TRUE(Form1->MemTableEh3->Locate(QStringLiteral("tid"), tid, Form1->locateOpts)) << tid.toStdString();
}

// A waiting order with its waybill number, paid yesterday: in the list the program opens with.
OrderLine waiting(const QString& tid)
{
    OrderLine line;
    line.tid = tid;
    line.nick = QStringLiteral("买家") + tid;
    line.name = QStringLiteral("收件人") + tid;
    line.payTime = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd 12:00:00"));
    line.waybill = QStringLiteral("ZT") + tid;
    line.carrier = QStringLiteral("中通快递");
    return line;
}
}  // namespace

// The history after prints the seller made: the whole program, its orders printed by the
// real print library on 快递单打印 into the private print server's PDF queue.
class PrintedHistoryTest : public WaybillPrintTest<HistoryTest> {
protected:
    DialogScript script;
    // Copies written straight into the archive, beside the seller's transfer.
    using HistoryTest::archive;
    using WaybillPrintTest<HistoryTest>::archive;

    void start()
    {
        answerLogin(script);
        startProgram();
    }
    // The order of `tid`, printed from the print dialog.
    void print(const QString& tid)
    {
        printWaybillOf([&] {
            ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), tid, Form1->locateOpts)) << tid.toStdString();
        });
    }
};

TEST_F(PrintedHistoryTest, APrintTimeQueryAfterAPrintCopiesThePrintedOrdersOnce)
{
    orders({waiting(QStringLiteral("P")), waiting(QStringLiteral("Q"))});
    start();
    print(QStringLiteral("P"));
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    EXPECT_EQ(listed(), QStringList{"P"});
    EXPECT_EQ(orderColumn(QStringLiteral("select tid||outb from shou order by tid")), QStringList({"P2", "Q0"}));
    EXPECT_EQ(archiveColumn(QStringLiteral("select tid||outb from shou")), QStringList{"P1"});

    // A run cut off between the copy and the mark leaves the row printed: the transfer
    // after the next print replaces the copy instead of adding a second one.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set outb=1 where tid='P'"));
    print(QStringLiteral("Q"));
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    EXPECT_EQ(archiveColumn(QStringLiteral("select count(*) from shou where tid='P'")), QStringList{"1"});
    QStringList both = listed();
    both.sort();
    EXPECT_EQ(both, QStringList({"P", "Q"}));

    // Without a print since, the query copies nothing.
    OrderLine other = waiting(QStringLiteral("R"));
    other.printed = true;
    other.extra = {{QStringLiteral("printime"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:30:00"))},
                   {QStringLiteral("outb"), 1}};
    orders({other});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    both = listed();
    both.sort();
    EXPECT_EQ(both, QStringList({"P", "Q"}));
    EXPECT_EQ(orderColumn(QStringLiteral("select outb from shou where tid='R'")), QStringList{"1"});
}

TEST_F(PrintedHistoryTest, AnOrderPrintedAgainUnderItsTidReplacesItsArchiveCopy)
{
    // The archive's copy of R has an id of its own (another row came first), as an order
    // deleted and entered again gets.
    archive({printed(QStringLiteral("F"), 1), printed(QStringLiteral("R"), 1)});
    OrderLine again = waiting(QStringLiteral("R"));
    again.name = QStringLiteral("新收件人");
    orders(orderOf(QStringLiteral("R"), 2, again));
    start();
    print(QStringLiteral("R"));
    Form1->DateTimePicker3->SetDate(StrToDate(QStringLiteral("2024-05-01")));
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));

    QStringList groups = listed();
    groups.sort();
    EXPECT_EQ(groups, QStringList({"F", "R"}));
    EXPECT_EQ(archiveColumn(QStringLiteral("select 姓名 from shou where tid='R'")), QStringList({"新收件人", "新收件人"}));
}

// Whether another program holds the archive at the first ship-time query: the flags then
// wait for the next query rather than being lost for the run.
class ShipFlagSyncTest : public HistoryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ShipFlagSyncTest, AShipTimeQuerySyncsTheShipFlagsTheOrdersHold)
{
    // Two archived groups of one platform order, of which only S1 is shipped, and one
    // whose shipment the shop refused.
    OrderLine first = printed(QStringLiteral("S1"), 1), second = printed(QStringLiteral("S2"), 1);
    first.orderNumber = second.orderNumber = QStringLiteral("X100");
    OrderLine refused = printed(QStringLiteral("T"), 1);
    archive({first, second, refused});
    OrderLine shipped = printed(QStringLiteral("S1"), 3);
    shipped.orderNumber = QStringLiteral("X100");
    shipped.shipped = true;
    shipped.extra.insert(QStringLiteral("sendtime"), QStringLiteral("2024-05-05 08:00:00"));
    OrderLine notShipped = printed(QStringLiteral("T"), 3);
    orders({shipped, notShipped});

    // The first ship-time query since the start syncs.
    Form1->ComboBox19->SetItemIndex(1);
    if (GetParam()) {
        DatabaseHolder other(archiveDbConnectionString(QFileInfo(file(QStringLiteral("backup.dba"))).path() + '/', QString()));
        ASSERT_EQ(other.run(QStringLiteral("begin exclusive")), QStringLiteral("ok"));
        DialogScript script;
        script.Answer(IDOK);
        query(QStringLiteral("买家ID"), QStringLiteral("全部"));
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("正被其他程序占用"))) << script.Texts()[0].toStdString();
    }
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));

    EXPECT_EQ(listed(), QStringList{"S1"});
    EXPECT_EQ(archiveColumn(QStringLiteral("select tid||' '||已发货||' '||ifnull(sendtime,'-') from shou order by tid")),
              QStringList({"S1 -1 2024-05-05 08:00:00", "S2 0 -", "T 0 -"}));
    EXPECT_EQ(orderColumn(QStringLiteral("select outb from shou")), QStringList({"2", "2"}));
    EXPECT_EQ(Form1->shipSyncPending, 0);
}

INSTANTIATE_TEST_SUITE_P(ArchiveAtFirstQuery, ShipFlagSyncTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HeldByAnotherProgram" : "Free"; });

TEST_F(HistoryTest, AClickOnTheBuyerCellTicksTheArchivedOrder)
{
    archive({archived(QStringLiteral("A"))});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    Form1->DBGridEh3CellClick(Form1->DBGridEh3->Columns()->Items(2));
    EXPECT_EQ(archiveColumn(QStringLiteral("select gid from shou")), QStringList{"0"});
    Form1->DBGridEh3CellClick(Form1->DBGridEh3->Columns()->Items(0));
    EXPECT_EQ(archiveColumn(QStringLiteral("select gid from shou")), QStringList{"1"});
    EXPECT_EQ(Form1->MemTableEh3->FieldByName(QStringLiteral("gid"))->AsInteger(), 1);
    Form1->DBGridEh3CellClick(Form1->DBGridEh3->Columns()->Items(0));
    EXPECT_EQ(archiveColumn(QStringLiteral("select gid from shou")), QStringList{"0"});
}

TEST_F(HistoryTest, DeleteRemovesTheWholeOrderFromTheArchiveWhenTheSellerSaysYes)
{
    archive(concat({{archived(QStringLiteral("A"))}, orderOf(QStringLiteral("B"), 2, archived(QStringLiteral("B"))),
                    {archived(QStringLiteral("C"))}}));
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    DialogScript script;
    script.Answer(IDNO).Answer(IDYES).Answer(IDYES);

    goToTid(QStringLiteral("A"));
    Form1->N32Click(nullptr);
    EXPECT_EQ(archiveColumn(QStringLiteral("select count(*) from shou")), QStringList{"4"});

    Form1->N32Click(nullptr);
    EXPECT_EQ(archiveColumn(QStringLiteral("select tid from shou order by tid,orderno")), QStringList({"B", "B", "C"}));
    EXPECT_EQ(listed().size(), 2);

    goToTid(QStringLiteral("B"));
    Form1->N32Click(nullptr);
    EXPECT_EQ(archiveColumn(QStringLiteral("select tid from shou")), QStringList{"C"});
    EXPECT_EQ(listed(), QStringList{"C"});
    EXPECT_EQ(script.Texts(), QStringList(3, QStringLiteral("确实要删除订单吗？")));
}

TEST_F(HistoryTest, MoveBackHandsTheOrderToOrderProcessingWithoutLosingIt)
{
    archive(concat({orderOf(QStringLiteral("B"), 2, archived(QStringLiteral("B"))), {archived(QStringLiteral("K"))}}));
    orders({printed(QStringLiteral("K"), 2)});  // still in the order database, archived
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));

    goToTid(QStringLiteral("B"));
    Form1->N33Click(nullptr);  // never asks
    EXPECT_EQ(orderColumn(QStringLiteral("select tid||orderno||outb from shou where tid='B' order by orderno")),
              QStringList({"B11", "B21"}));
    EXPECT_TRUE(archiveColumn(QStringLiteral("select tid from shou where tid='B'")).isEmpty());

    // Not copied twice; its rows wait for the archive again instead of being purged uncopied.
    goToTid(QStringLiteral("K"));
    Form1->N33Click(nullptr);
    EXPECT_EQ(orderColumn(QStringLiteral("select tid||outb from shou where tid='K'")), QStringList{"K1"});
    EXPECT_TRUE(archiveColumn(QStringLiteral("select tid from shou")).isEmpty());
}

TEST_F(HistoryTest, AMoveBackThatCannotWriteTheOrderDatabaseKeepsTheArchivedOrder)
{
    archive({archived(QStringLiteral("B"))});
    execSql(QStringLiteral("order.dba"),
            QStringLiteral("create trigger refuse before insert on shou begin select raise(abort,'disk full'); end"));
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    EXPECT_ANY_THROW(Form1->N33Click(nullptr));
    EXPECT_EQ(archiveColumn(QStringLiteral("select tid from shou")), QStringList{"B"});
}

TEST_F(HistoryTest, CompactingTheArchiveKeepsEveryArchivedOrder)
{
    archive(concat({orderOf(QStringLiteral("B"), 2, archived(QStringLiteral("B"))), {archived(QStringLiteral("C"))}}));
    execSql(QStringLiteral("backup.dba"), QStringLiteral("delete from shou where tid='C'"));
    QFile(file(QStringLiteral("item.de"))).open(QIODevice::WriteOnly);  // left by an earlier run
    Application->CreateForm(Form30);
    DialogScript script;
    script.Answer(IDNO).Answer(IDYES);
    Form1->SpeedButton73Click(nullptr);
    Form1->SpeedButton73Click(nullptr);
    EXPECT_EQ(script.Texts(), QStringList(2, QStringLiteral("仅用于因非正常退出造成的查询异常时进行数据优化处理，是否继续？")));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("item.de"))));
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
    EXPECT_EQ(archiveColumn(QStringLiteral("select tid from shou order by orderno")), QStringList({"B", "B"}));
}
