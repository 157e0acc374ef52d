// Row actions of the order menu: delete, batch memo and batch weight.
#include "GridFixture.h"
#include "MergeDoors.h"
#include "TForm1.h"
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {
// Runs the order menu's delete, batch memo and batch weight commands on the main form, then reads
// the outcome back from the order file, the backup file and the grid. A test stores its orders,
// picks some by tick or by current row, and queues the dialog answers before the click that opens
// the dialog. A head row's gid holds the tick, 0 or 1, while the further row of a merged order
// holds 3. Some tests let a merge pass reload the list between choice and confirmation, so the
// action must keep to the order chosen, not to the row that is current by then.
std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts)
{
    std::vector<OrderLine> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

OrderLine archived(OrderLine o)
{
    // Orders given this mark also get rows in backup.dba in the tests below; the unmarked T001 of
    // the ticked memo test has no copy there.
    o.extra["outb"] = 2;
    return o;
}

const QString memoPrompt = "将所有被选订单统一备注为：";

// An intake's merge pass: its end reloads the list, which puts the grid back on its
// first row.
void mergePassReloadsTheList()
{
    runIntakeMergePass();
    // Callers that moved to row 3 rely on this: were the grid still there, they would pass without
    // the current row ever having changed.
    ASSERT_EQ(Form1->MemTableEh1->RecNo(), 1);
}
}

TEST_F(GridTest, DeletingWithASearchActiveDeletesOnlyTheTickedOrdersListed)
{
    // bob's orders are listed; carol's and dave's are ticked too but hidden by the search.
    start(concat({{waitingOrder(1, "bob"), waitingOrder(2, "carol"), waitingOrder(3, "bob")},
                  orderOf("T004'", 2, waitingOrder(4, "bob")), orderOf("T005", 2, waitingOrder(5, "dave"))}));
    listOrders("买家ID", "bob");
    Form1->ComboBox16->SetText("全部");
    Form1->CheckBox1->SetChecked(true);  // ticks T001, T003 and T004'
    // Written straight to the file, since the search keeps these two out of the grid. Only head
    // rows take a tick, so T005's further row keeps its 3.
    execSql("order.dba", "update shou set gid=1 where tid in ('T002','T005') and orderno=1");
    execSql("order.dba", "update shou set gid=0 where tid='T003'");
    // The grid still shows T003 ticked after the direct update; reloading brings its rows back in
    // line with the file before the delete.
    Form1->reloadListRows(1);
    script.Answer(IDYES);

    Form1->N9->Click();

    EXPECT_EQ(script.Texts(), QStringList{"确实要删除订单吗？"});
    // T001 and both rows of T004' are gone. T003 was listed but unticked, T002 and T005 were
    // ticked but not listed, so all three stay.
    EXPECT_EQ(storedTicks(), (QStringList{"T002/1=1", "T003/1=0", "T005/1=1", "T005/2=3"}));
    EXPECT_EQ(gridColumn("tid"), QStringList{"T003"});
    EXPECT_FALSE(Form1->CheckBox1->Checked());
}

TEST_F(GridTest, DeletingWithNothingTickedDeletesTheCurrentOrderWhole)
{
    struct Case {
        const char* current;  // tid/orderno of the grid's current row
        int answer;
        QStringList left;
    };
    // The two-line order's number was typed by hand: an apostrophe in it stays text.
    const Case cases[] = {
        {"T001/1", IDYES, {"T002'/1=0", "T002'/2=3", "T003/1=0"}},
        {"T002'/2", IDYES, {"T001/1=0", "T003/1=0"}},
        {"T002'/1", IDYES, {"T001/1=0", "T003/1=0"}},
        {"T001/1", IDNO, {"T001/1=0", "T002'/1=0", "T002'/2=3", "T003/1=0"}},
    };
    // The program starts once on an empty order file; each case then refills the table and lists
    // it again, so deletions do not carry over.
    start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        execSql("order.dba", "delete from shou");
        insertOrders(file("order.dba"), concat({{waitingOrder(1)}, orderOf("T002'", 2, waitingOrder(2)), {waitingOrder(3)}}));
        listOrders();
        const QStringList rows = gridColumn("tid");
        const QStringList numbers = gridColumn("orderno");
        // Record numbers count from 1, so a match at index 2 gives row 3, and 0 is left to mean
        // that the row is not listed.
        const int recNo = [&] {
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i] + "/" + numbers[i] == c.current) return i + 1;
            return 0;
        }();
        ASSERT_GT(recNo, 0);
        Form1->MemTableEh1->SetRecNo(recNo);
        script.Answer(c.answer);

        Form1->N9->Click();

        EXPECT_EQ(storedTicks(), c.left);
        // Both sides count rows, not orders: deleting T002' from either of its rows leaves 2 of
        // the 4, and answering no leaves all 4.
        EXPECT_EQ(gridColumn("tid").size(), c.left.size());
    }
}

TEST_F(GridTest, ABatchMemoWithAnApostropheReachesTheTickedOrdersAndTheirArchiveCopies)
{
    // T001 is ticked but not archived, T002 is ticked and archived with two rows, and T003 is
    // archived but not ticked, so each way of picking wrongly shows in the results.
    start(concat({{waitingOrder(1)}, orderOf("T002", 2, archived(waitingOrder(2))), {archived(waitingOrder(3))}}));
    execSql("backup.dba", "insert into shou (tid,orderno,ordercount,gid) values "
                          "('T002',1,2,0),('T002',2,2,3),('T003',1,1,0)");
    tickWhere("tid in ('T001','T002') and orderno=1");
    Form1->N40->Click();
    ASSERT_TRUE(Form1->Panel63->Visible());
    EXPECT_EQ(Form1->Label69->Caption(), memoPrompt);
    Form1->Edit25->SetText("Bob's gift; 'fragile'");

    Form1->Button6->Click();

    EXPECT_FALSE(Form1->Panel63->Visible());
    const QStringList memos = queryColumn("order.dba", "select tid||'/'||orderno||':'||卖家备注 from shou order by tid,orderno");
    // In the order file the memo goes on the head row only, so T002/2 stays empty.
    EXPECT_EQ(memos, (QStringList{"T001/1:Bob's gift; 'fragile'", "T002/1:Bob's gift; 'fragile'", "T002/2:",
                                  "T003/1:"}));
    const QStringList copies = queryColumn("backup.dba", "select tid||'/'||orderno||':'||卖家备注 from shou order by tid,orderno");
    // In the backup file both rows of T002 take the memo, unlike in the order file; T003's copy
    // stays empty because its order was not ticked.
    EXPECT_EQ(copies, (QStringList{"T002/1:Bob's gift; 'fragile'", "T002/2:Bob's gift; 'fragile'", "T003/1:"}));
    // The grid shows the memo on the head rows of T001 and T002 without the test reloading the
    // list.
    EXPECT_EQ(gridColumn("卖家备注").count("Bob's gift; 'fragile'"), 2);
}

TEST_F(GridTest, ABatchMemoWithNothingTickedWritesTheCurrentOrder)
{
    start(concat({orderOf("T001", 2, archived(waitingOrder(1))), {waitingOrder(2)}}));
    execSql("backup.dba", "insert into shou (tid,orderno,ordercount,gid) values ('T001',1,2,0),('T001',2,2,3)");
    // The last row with this tid is the further one, and adding 1 turns the list index into a
    // record number. The memo must still land on the head row, T001/1.
    Form1->MemTableEh1->SetRecNo(gridColumn("tid").lastIndexOf("T001") + 1);  // its further row
    Form1->N40->Click();
    Form1->Edit25->SetText("call first");

    Form1->Button6->Click();

    EXPECT_EQ(queryColumn("order.dba", "select tid||'/'||orderno||':'||卖家备注 from shou order by tid,orderno"),
              (QStringList{"T001/1:call first", "T001/2:", "T002/1:"}));
    EXPECT_EQ(queryColumn("backup.dba", "select tid||'/'||orderno||':'||卖家备注 from shou order by tid,orderno"),
              (QStringList{"T001/1:call first", "T001/2:call first"}));
}

TEST_F(GridTest, DeletingTheCurrentOrderWhileAPassReloadsTheListDeletesTheOrderChosen)
{
    start({waitingOrder(1), waitingOrder(2), waitingOrder(3)});
    const QStringList listed = gridColumn("tid");
    Form1->MemTableEh1->SetRecNo(3);
    // The delayed answer keeps the box open while the zero timer below fires in its event loop, so
    // the reload happens between the question and the yes.
    script.AnswerAfter(IDYES, 50);
    QTimer::singleShot(0, mergePassReloadsTheList);

    Form1->N9->Click();

    EXPECT_EQ(script.Texts(), QStringList{"确实要删除订单吗？"});
    QStringList left = listed;
    // Index 2 is the order on row 3 when the delete was clicked. Sorting afterwards matches the
    // query: a list running T003, T002, T001 would leave T002 and T003.
    left.removeAt(2);
    left.sort();
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou order by tid"), left);
}

// The merge pass puts the chosen order into a parcel with another order while the box
// is open: the other order was not chosen and stays, and the seller hears why.
class DeleteWhileMergingTest : public GridTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteWhileMergingTest, AnOrderMergedMeanwhileIsNotDeletedWithItsParcel)
{
    const bool ticked = GetParam();  // T001 and T003 ticked, else T001 current
    OrderLine sameRecipient = waitingOrder(2);
    // Sharing the name lets the pass join T002 to T001, while T003 keeps its own name and stays a
    // separate order.
    sameRecipient.name = waitingOrder(1).name;
    start({waitingOrder(1), sameRecipient, waitingOrder(3)});
    // The case depends on this setting: with merging off, T001 would stay alone and could be
    // deleted as asked.
    ASSERT_TRUE(Form1->CheckBox47->Checked());  // automatic merging, as installed
    if (ticked) tickWhere("tid in ('T001','T003')");
    Form1->MemTableEh1->SetRecNo(gridColumn("tid").indexOf("T001") + 1);
    script.AnswerAfter(IDYES, 50);
    // Answers the second box, the notice that an order was left undeleted.
    script.Answer(IDOK);
    QTimer::singleShot(0, mergePassReloadsTheList);

    Form1->N9->Click();

    EXPECT_EQ(script.Texts(), (QStringList{"确实要删除订单吗？", "有订单在确认删除前已被合并或更改，未删除，请核对后重新删除！"}));
    // T001 appears twice because T002's row has taken its tid in the merge. With ticks, T003 is
    // still deleted as chosen and only the parcel is spared; without them T003 was never chosen.
    const QStringList left = ticked ? QStringList{"T001", "T001"} : QStringList{"T001", "T001", "T003"};
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou order by tid"), left);
}

INSTANTIATE_TEST_SUITE_P(Choices, DeleteWhileMergingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ticked" : "Current"; });

TEST_F(GridTest, ABatchValueForTheCurrentOrderGoesToTheOrderChosenWhenThePanelOpened)
{
    struct Case {
        // A pointer to the form's menu item lets one loop drive both the memo and the weight
        // command through the same panel.
        TMenuItem* TForm1::*item;
        const char* typed;
        const char* column;
        const char* stored;
        const char* unchanged;
    };
    const Case cases[] = {{&TForm1::N40, "call first", "卖家备注", "call first", ""},
                          {&TForm1::N42, "7", "总重", "7.0", "0.0"}};
    start({waitingOrder(1), waitingOrder(2), waitingOrder(3)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Form1->MemTableEh1->SetRecNo(3);
        // Read before the pass runs, because afterwards the grid stands on row 1 and would give
        // another order. Row 3 is set anew for each case for the same reason.
        const QString chosen = Form1->MemTableEh1->FieldByName("tid")->AsString();
        (Form1->*c.item)->Click();
        mergePassReloadsTheList();   // while the panel is open
        Form1->Edit25->SetText(c.typed);

        Form1->Button6->Click();

        const QString sql = QStringLiteral("select tid||'='||%1 from shou order by tid").arg(c.column);
        for (const QString& row : queryColumn("order.dba", sql)) {
            // A row such as T003=7.0 splits at the first equals sign into tid T003 and value 7.0;
            // only the chosen tid may carry the new value.
            const QString tid = row.section('=', 0, 0);
            const QString value = row.section('=', 1);
            EXPECT_EQ(value, QString(tid == chosen ? c.stored : c.unchanged)) << qPrintable(row);
        }
    }
}

TEST_F(GridTest, ABatchWeightMustBeAWholeNumber)
{
    start({waitingOrder(1), waitingOrder(2)});
    tickWhere("tid='T001'");
    for (const QString typed : {"2.5", "", "3 kg"}) {
        Form1->N42->Click();
        Form1->Edit25->SetText(typed);
        script.Answer(IDOK);
        // Clearing the log here leaves only this round's message to compare.
        script.ClearLog();

        Form1->Button6->Click();

        EXPECT_EQ(script.Texts(), QStringList{"总重量必须输入一个有效的纯数字！"}) << qPrintable(typed);
        // A refused weight keeps the panel open and stores nothing, so the value can be typed
        // again.
        EXPECT_TRUE(Form1->Panel63->Visible());
        EXPECT_EQ(queryColumn("order.dba", "select 总重 from shou order by tid"), (QStringList{"0.0", "0.0"}));
    }

    // No menu click is needed here, as the panel is still open from the last refusal.
    Form1->Edit25->SetText("3");
    Form1->Button6->Click();

    EXPECT_FALSE(Form1->Panel63->Visible());
    // The typeof check shows that the typed 3 is stored as a number, 3.0, and not as text.
    EXPECT_EQ(queryColumn("order.dba", "select typeof(总重)||' '||总重 from shou order by tid"),
              (QStringList{"real 3.0", "real 0.0"}));
}

TEST_F(GridTest, InLanModeTheArchiveCopiesAreFoundThroughTheSharedOrderFile)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    // Copied before any order is inserted, so the shared and local files start alike and differ
    // only by the rows added below.
    for (const QString name : {"order.dba", "backup.dba"}) ASSERT_TRUE(QFile::copy(file(name), share + name));
    // The id names the srv folder made above, and must be written before the program starts for
    // the shared files to be opened.
    writeSettings("[rname]\nid=srv\n");
    // The local order file holds the same order, neither ticked nor archived.
    insertOrders(file("order.dba"), {waitingOrder(1)});
    insertOrders(share + "order.dba", {archived(waitingOrder(1))});
    execSql(share + "backup.dba", "insert into shou (tid,orderno,ordercount,gid) values ('T001',1,1,0)");
    answerLogin(script);
    startProgram();
    ASSERT_EQ(Form1->ADOConnection2->DatabaseFile(), share + "order.dba");
    listOrders();
    clickCell(1, 0);
    Form1->N40->Click();
    Form1->Edit25->SetText("shared");

    Form1->Button6->Click();

    // The local order is neither ticked nor archived, so a search through the local file would
    // have left this copy without its memo.
    EXPECT_EQ(queryColumn(share + "backup.dba", "select 卖家备注 from shou"), QStringList{"shared"});
}

TEST_F(GridTest, SendingTextMessagesIsRefused)
{
    start({waitingOrder(1)});
    script.Answer(IDOK);

    Form1->SpeedButton65->Click();

    // The order is listed, so the refusal is not just the answer to an empty list.
    EXPECT_EQ(script.Texts(), QStringList{"您没有发送短信的权限！"});
}
