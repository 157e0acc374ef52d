// The selection: ticks on head rows, select all or the first N of the listed
// orders, and the grid's clicks on the tick column.
#include "GridFixture.h"
#include "ListWindow.h"
#include "TForm1.h"
#include "TForm7.h"

namespace {
// Ticks orders through the select-all box, its count box and clicks on the tick column, and checks
// that the grid's gid column and the stored rows agree. Tests read the listed order from the grid
// first, because which order stands on a row depends on how the list is sorted. Stored and shown
// ticks are compared in one text form, where 0 is unticked, 1 is ticked and 3 marks a merged
// order's further row. The last tests cover a double click, which changes the grid alone, and the
// details window that follows the clicked row.
std::vector<OrderLine> singleOrders(int count)
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= count; ++n) lines.push_back(waitingOrder(n));
    return lines;
}

// The grid's rows as "tid/orderno=gid", in tid and orderno order.
QStringList gridTicks(const QStringList& tids, const QStringList& numbers, const QStringList& gids)
{
    QStringList rows;
    // The three lists must come from the same grid, as one index reads them all; a further row
    // becomes T001/2=3. The sort is by text, so it follows orderno only while the numbers have
    // equally many digits.
    for (int i = 0; i < tids.size(); ++i) rows << tids[i] + "/" + numbers[i] + "=" + gids[i];
    rows.sort();
    return rows;
}

std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts)
{
    std::vector<OrderLine> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
}

TEST_F(GridTest, TheFirstTwentyAreTheFirstTwentyListedOrdersTickedOrNot)
{
    start(singleOrders(35));
    const QStringList listed = gridColumn("tid");
    ASSERT_EQ(listed.size(), 35);
    // Row 25 is index 24 in the list, outside the first twenty, so its tick is made by hand alone.
    clickCell(25, 0);
    Form1->ComboBox16->SetText("20");

    Form1->CheckBox1->SetChecked(true);

    QStringList expected;
    // Indexes 0 to 19 and 24 give 21 ticks: the hand-ticked order neither uses up one of the
    // twenty nor loses its tick.
    for (int i = 0; i < 35; ++i) expected << ((i < 20 || i == 24) ? "1" : "0");
    EXPECT_EQ(gridColumn("gid"), expected);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(queryValue("order.dba", "select gid from shou where tid='" + listed[i] + "'"), expected[i]) << i;

    Form1->CheckBox1->SetChecked(false);

    expected.fill("0");
    // Unchecking clears only the twenty that the count covers, so the order ticked by hand stays
    // ticked in the grid and in the file.
    expected[24] = "1";
    EXPECT_EQ(gridColumn("gid"), expected);
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou where gid=1"), QStringList{listed[24]});
}

TEST_F(GridTest, SelectingWithAMergedSearchTicksOnlyHeadRowsThatMatchThemselves)
{
    OrderLine shipped = waitingOrder(4, "bob");
    shipped.statu = "已发货";
    std::vector<OrderLine> parcel = orderOf("T001", 2, waitingOrder(1, "alice"));
    // Only the further row belongs to bob; the head row stays alice's, so the parcel is listed but
    // its head does not match the search.
    parcel[1].nick = "bob";
    start(concat({parcel, {waitingOrder(2, "bob"), waitingOrder(3, "carol"), shipped, waitingOrder(5, "bob")}}));
    // 买家ID lists whole orders: the parcel comes in through its further row.
    choosePaidBetween("2024-05-01", "2024-05-31");
    Form1->ComboBox6->SetText("买家ID");
    Form1->ComboBox7->SetText("bob");
    Form1->SpeedButton22->Click();
    const QStringList listed = gridColumn("tid");
    ASSERT_EQ(QStringList(listed).filter("T001").size(), 2);
    // Two rows of T001 plus T002 and T005; carol's T003 and the shipped T004 are not listed.
    ASSERT_EQ(listed.size(), 4);
    // The first bob order in list order, whichever way the list is sorted.
    const QString firstBob = listed.indexOf("T002") < listed.indexOf("T005") ? "T002" : "T005";

    // With a count of 1 the tick goes to the first listed head row that matches. If T002 precedes
    // T005, it reads T002/1=1 and T005/1=0, and T001 stays 0 wherever it stands.
    const std::pair<QString, QStringList> cases[] = {
        {"全部", {"T001/1=0", "T001/2=3", "T002/1=1", "T003/1=0", "T004/1=0", "T005/1=1"}},
        {"1", {"T001/1=0", "T001/2=3", QString("T002/1=%1").arg(firstBob == "T002"), "T003/1=0", "T004/1=0",
               QString("T005/1=%1").arg(firstBob == "T005")}},
    };
    for (const auto& [count, ticks] : cases) {
        SCOPED_TRACE(count.toStdString());
        Form1->ComboBox16->SetText(count);
        Form1->CheckBox1->SetChecked(true);
        EXPECT_EQ(storedTicks(), ticks);
        QStringList shown = ticks;
        // Drops T003 and T004, which the file holds but the grid does not, leaving four rows to
        // compare.
        shown.removeIf([&listed](const QString& row) { return !listed.contains(row.section('/', 0, 0)); });
        EXPECT_EQ(gridTicks(gridColumn("tid"), gridColumn("orderno"), gridColumn("gid")), shown);
        // Takes the ticks off again, so that the next count starts from an unticked list.
        Form1->CheckBox1->SetChecked(false);
        EXPECT_EQ(queryColumn("order.dba", "select tid from shou where gid=1"), QStringList());
    }
}

TEST_F(GridTest, ACountThatIsNoWholeNumberIsRefusedAndTicksNothing)
{
    start(singleOrders(3));
    // The last text starts with a digit but goes on as a piece of a query; it must be refused
    // whole, not read as 1.
    for (const QString typed : {"abc", "2.5", "1 id from shou) or (1=1"}) {
        Form1->ComboBox16->SetText(typed);
        script.Answer(IDOK);
        script.ClearLog();

        // Flipping the box makes each round a real change, whatever state the refused one before
        // left it in.
        Form1->CheckBox1->SetChecked(!Form1->CheckBox1->Checked());

        // Stops the test here if there is no entry, since the next line reads the first one.
        ASSERT_EQ(script.Log().size(), 1u) << qPrintable(typed);
        EXPECT_EQ(script.Log()[0].kind, DialogKind::Exception) << qPrintable(typed);
        EXPECT_EQ(queryColumn("order.dba", "select tid from shou where gid<>0"), QStringList()) << qPrintable(typed);
    }
}

TEST_F(GridTest, ClickingTheTickCellOfAHeadRowTicksTheOrderAndStoresItOnThatRow)
{
    start(singleOrders(3));
    // Index 1 is the order on row 2, the row clicked below.
    const QString second = gridColumn("tid")[1];

    clickCell(2, 0);

    EXPECT_EQ(gridColumn("gid"), (QStringList{"0", "1", "0"}));
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou where gid=1"), QStringList{second});

    clickCell(2, 0);

    EXPECT_EQ(queryColumn("order.dba", "select tid from shou where gid=1"), QStringList());
}

TEST_F(GridTest, AMergedOrderIsTickedOnItsHeadRowOnlyAndItsFurtherRowGoesWithIt)
{
    start(orderOf("T001", 2, waitingOrder(1)));

    clickCell(2, 0);  // the further row's mark: no tick there

    // A click on the further row's mark changes neither that row nor its head.
    EXPECT_EQ(storedTicks(), (QStringList{"T001/1=0", "T001/2=3"}));
    EXPECT_EQ(gridColumn("gid"), (QStringList{"0", "3"}));

    clickCell(1, 0);  // the head row's box ticks the order

    EXPECT_EQ(storedTicks(), (QStringList{"T001/1=1", "T001/2=3"}));
    EXPECT_EQ(gridColumn("gid"), (QStringList{"1", "3"}));
}

TEST_F(GridTest, DoubleClickingAFurtherRowsMarkChangesItInTheGridUntilTheNextReload)
{
    start(orderOf("T001", 2, waitingOrder(1)));
    Form1->MemTableEh1->SetRecNo(2);
    // The handler is called directly, so the current row and column are set by hand first, as no
    // click does it.
    Form1->DBGridEh1->SetSelectedIndex(0);

    Form1->DBGridEh1->OnDblClick(Form1->DBGridEh1);

    // The 3 becomes 2 in the grid only; the file keeps 3, which the reload below brings back.
    EXPECT_EQ(gridColumn("gid"), (QStringList{"0", "2"}));
    EXPECT_EQ(storedTicks(), (QStringList{"T001/1=0", "T001/2=3"}));
    Form1->reloadListRows(1);
    EXPECT_EQ(gridColumn("gid"), (QStringList{"0", "3"}));
}

TEST_F(GridTest, ClickingAnotherRowRefillsTheShownDetailsWindow)
{
    std::vector<OrderLine> lines = singleOrders(2);
    lines[0].orderNumber = "No-1";
    lines[1].orderNumber = "No-2";
    start(lines);
    // Taken in list order, so numbers[1] belongs to row 2 however the list is sorted.
    const QStringList numbers = gridColumn("订单号");
    Form7->Show();

    // The clicks use columns 3 to 5, away from the tick column 0, so they move between rows
    // without ticking.
    clickCell(2, 3);
    EXPECT_EQ(Form7->Edit1->Text(), numbers[1]);
    clickCell(1, 4);
    EXPECT_EQ(Form7->Edit1->Text(), numbers[0]);

    // The row shown last, clicked again after the window was filled otherwise, changes nothing.
    Form7->Edit1->SetText("edited");
    clickCell(1, 5);
    EXPECT_EQ(Form7->Edit1->Text(), "edited");
}
