// The status tabs and the delivery-note tabs over one set of orders that covers
// every print, ship and refund state; the change flags; a refused statement.
#include "ListFixture.h"
#include "TestTime.h"
#include <QFile>
#include <sqlite3.h>

namespace {
std::vector<OrderLine> everyState()
{
    // Each change is a lambda of its own type, hence the auto parameter. The order comes back as a
    // vector of one so that concat can join it with the two-row groups from orderOf.
    auto with = [](const QString& tid, auto change) {
        OrderLine line = order(tid);
        change(line);
        return std::vector<OrderLine>{line};
    };
    OrderLine refundedSome = order(QStringLiteral("F"));
    refundedSome.refound = 1;
    OrderLine refundedAll = order(QStringLiteral("G"));
    refundedAll.refound = 2;
    OrderLine outside = order(QStringLiteral("I"));
    outside.payTime = QStringLiteral("2024-04-20 12:00:00");
    return concat({
        with(QStringLiteral("A"), [](OrderLine&) {}),
        with(QStringLiteral("B"), [](OrderLine& o) { o.printed = true; o.notePrinted = true; }),
        with(QStringLiteral("C"), [](OrderLine& o) { o.printed = true; o.waybill = QStringLiteral("ZT1"); }),
        with(QStringLiteral("D"), [](OrderLine& o) { o.printed = true; o.shipped = true; o.notePrinted = true; }),
        with(QStringLiteral("E"), [](OrderLine& o) { o.refund = QStringLiteral("退款中"); }),
        orderOf(QStringLiteral("F"), 2, refundedSome),
        orderOf(QStringLiteral("G"), 2, refundedAll),
        with(QStringLiteral("H"), [](OrderLine& o) { o.waybill = QStringLiteral("ZT2"); }),
        {outside},
        with(QStringLiteral("J"), [](OrderLine& o) { o.statu = QStringLiteral("已发货"); }),
    });
}
}

TEST_F(ListTest, EachStatusTabListsItsOrdersOfTheWindowAndStatus)
{
    openWith(everyState());
    query(QStringLiteral("到达省份"), QStringLiteral("全部"));

    // What each tab keeps shows in who is missing. Tab 5 drops D (shipped), E (refund text) and G
    // (refound 2) but keeps F (refound 1). F therefore stands on the unprinted tab 1 and on the
    // refund tab 7 as well. H has a waybill without being printed, so it is on tabs 1 and 4 but
    // not on 2.
    const std::vector<std::pair<int, QStringList>> expected = {
        {0, {"A", "B", "C", "D", "E", "F", "G", "H"}},
        {2, {"B", "C", "D"}},
        {3, {"B", "C"}},
        {4, {"C", "H"}},
        {5, {"A", "B", "C", "F", "H"}},
        {6, {"D"}},
        {7, {"E", "F", "G"}},
        {1, {"A", "F", "H"}},
    };
    // The tabs are clicked in a row with no new 查询 between them, so each must replace the
    // condition of the one before. H, missing on tab 3, has to come back on tab 4.
    for (const auto& [tab, tidsOfTab] : expected) {
        clickTab(Form1->TabControl2, tab);
        EXPECT_EQ(tids(), tidsOfTab) << "tab " << tab;
        // The query runs exactly listSql plus listOrderBy. This is what lets the other tests
        // compare listSql alone to see whether the list was rebuilt. Text() ends with a line
        // break, hence the trim.
        EXPECT_EQ(Form1->ADOQuery1->SQL()->Text().trimmed(), Form1->listSql + Form1->listOrderBy);
    }
    // A group is listed whole, head row first.
    EXPECT_EQ(rows().filter(QStringLiteral("F/")), QStringList({"F/1", "F/2"}));
}

TEST_F(ListTest, DeliveryNoteTabsReplaceTheStatusTabAndTheOtherWay)
{
    openWith(everyState());
    query(QStringLiteral("到达省份"), QStringLiteral("全部"));

    clickTab(Form1->TabControl5, 1);
    // D is shipped and still listed: this tab goes by the printed note alone and does not leave
    // out shipped orders.
    EXPECT_EQ(tids(), QStringList({"B", "D"}));
    EXPECT_EQ(Form1->TabControl2->TabIndex(), -1);

    // A refresh through the status tabs while they show none leaves the list alone.
    const QString before = Form1->listSql;
    // The handler is called directly because no tab is selected to click. With index -1 it must
    // return before it builds a condition.
    Form1->TabControl2Change(Form1->TabControl2);
    EXPECT_EQ(Form1->listSql, before);
    EXPECT_EQ(tids(), QStringList({"B", "D"}));

    Form1->TabControlc5();
    EXPECT_EQ(Form1->TabControl5->TabIndex(), 0);
    // The orders of the window without a printed note, less the refunds E and G. F, refunded only
    // in part, stays.
    EXPECT_EQ(tids(), QStringList({"A", "C", "F", "H"}));

    clickTab(Form1->TabControl2, 6);
    EXPECT_EQ(Form1->TabControl5->TabIndex(), -1);
    EXPECT_EQ(tids(), QStringList({"D"}));
}

TEST_F(ListTest, TimeAndStatusControlsOnlyRaiseTheChangeFlags)
{
    openWith(everyState());
    query(QStringLiteral("到达省份"), QStringLiteral("全部"));
    const QString listed = Form1->listSql;

    // The handlers are taken from the controls themselves, so a control that lost its handler in
    // the form fails at the ASSERT below. They are called with a null sender and must not use it.
    const std::vector<std::pair<const char*, TNotifyEvent>> changes = {
        {"DateTimePicker1", Form1->DateTimePicker1->OnChange}, {"DateTimePicker2", Form1->DateTimePicker2->OnChange},
        {"ComboBox1", Form1->ComboBox1->OnChange}, {"ComboBox2", Form1->ComboBox2->OnChange},
        {"ComboBox3", Form1->ComboBox3->OnChange}, {"ComboBox4", Form1->ComboBox4->OnChange},
        {"ComboBox5", Form1->ComboBox5->OnChange}, {"ComboBox16", Form1->ComboBox16->OnChange},
    };
    for (const auto& [name, change] : changes) {
        windowChanged = fullDownload = listStale = 0;   // as an incremental download and 查询 leave them
        ASSERT_TRUE(change) << name;
        change(nullptr);
        // All three flags start at 0 and go to 1, so the sum is 3 only if this one handler raised
        // each of them.
        EXPECT_EQ(windowChanged + fullDownload + listStale, 3) << name;
    }
    EXPECT_EQ(Form1->listSql, listed);

    // A tab does not read the edited controls; 查询 does, and clears only listStale.
    Form1->ComboBox5->SetItemIndex(1);
    clickTab(Form1->TabControl2, 0);
    // A to H are still listed although the box now asks for the other status, which only J has.
    EXPECT_EQ(tids().size(), 8);
    query(QStringLiteral("到达省份"), QStringLiteral("全部"));
    EXPECT_EQ(tids(), QStringList({"J"}));
    EXPECT_EQ(listStale, 0);
    // Both flags are still up from the last handler called in the loop; 查询 must leave them for the
    // next download.
    EXPECT_EQ(windowChanged, 1);
    EXPECT_EQ(fullDownload, 1);
}

// No search the seller types is refused (values go in as literals, numbers are
// checked): the database refuses the reload while another PC holds the shared order
// database longer than the program waits for it.
TEST_F(ListTest, TabReloadWithARefusedStatementReportsNothingAndListsNothing)
{
    openWith(everyState());
    query(QStringLiteral("到达省份"), QStringLiteral("全部"));
    // Without rows here, the empty list at the end would prove nothing.
    ASSERT_FALSE(rows().isEmpty());
    sqlite3* otherPc = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file(QStringLiteral("order.dba"))).constData(), &otherPc), SQLITE_OK);
    // This connection waits for a lock the program may still hold instead of failing at once.
    sqlite3_busy_timeout(otherPc, ceilingMs(60000));
    ASSERT_EQ(sqlite3_exec(otherPc, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    // No answer is queued, so a message box opened by the reload would show up in the log.
    DialogScript script;

    clickTab(Form1->TabControl2, 0);

    // The lock goes before the checks, so that a failed one cannot leave the database locked for
    // the teardown.
    sqlite3_exec(otherPc, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(otherPc);
    EXPECT_TRUE(script.Log().empty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ListTest, TimeWindowTakesWholeMinutesOnPayTimeOrCreationTime)
{
    auto paidAt = [](const QString& tid, const QString& time, const QString& created = {}) {
        OrderLine line = order(tid);
        line.payTime = time;
        line.creaTime = created;
        line.statu = QStringLiteral("已发货");
        return line;
    };
    // The window runs from 2024-05-01 17:00:00 to 2024-05-07 23:59:59, both ends included. The
    // first four orders lie one second outside or exactly on an end. The last two have one time
    // inside and one outside, so they tell which of the two times was compared.
    std::vector<OrderLine> lines = {
        paidAt("before", "2024-05-01 16:59:59"),
        paidAt("first", "2024-05-01 17:00:00"),
        paidAt("last", "2024-05-07 23:59:59"),
        paidAt("after", "2024-05-08 00:00:00"),
        paidAt("madeInside", "2024-04-01 10:00:00", "2024-05-03 10:00:00"),
        paidAt("madeOutside", "2024-05-03 10:00:00", "2024-04-01 10:00:00"),
    };
    // The loop runs over a copy because push_back may move the elements of lines. Each order gets
    // a twin with W on its tid and the waiting status, so both statuses are tested with the same
    // times.
    for (OrderLine& line : std::vector<OrderLine>(lines)) {
        line.tid += QStringLiteral("W");
        line.statu = QStringLiteral("等待发货");
        lines.push_back(line);
    }
    openWith(lines);

    query(QStringLiteral("到达省份"), QStringLiteral("全部"));
    clickTab(Form1->TabControl2, 0);
    EXPECT_EQ(tids(), QStringList({"firstW", "lastW", "madeOutsideW"}));

    Form1->ComboBox5->SetItemIndex(1);  // 已发货: the window compares the creation time
    query(QStringLiteral("到达省份"), QStringLiteral("全部"));
    // madeInside now replaces madeOutside. first and last were given no creation time and are
    // still found, placed by their pay time.
    EXPECT_EQ(tids(), QStringList({"first", "last", "madeInside"}));
}
