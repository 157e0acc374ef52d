// Paper waybill numbers by hand: a series down the ticked orders from the number typed
// into the grid's row, the number after the last series, and a typed number written back.
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "GridCell.h"
#include "ShipmentFixture.h"
#include "TForm1.h"
#include "TForm16.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

class NumberSeriesTest : public ShipmentTest {
protected:
    // T1 ... T6 on the paper tab 中通快递; T1 and T6 hold old numbers, T2 the one given.
    void startSix(const QString& second = QString())
    {
        writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通快递\nitem1=中通热敏\n"));
        std::vector<OrderLine> lines;
        for (int n = 1; n <= 6; ++n) lines.push_back(order(QStringLiteral("T%1").arg(n), n == 1 || n == 6 ? QStringLiteral("OLD%1").arg(n) : QString()));
        lines[1].waybill = second;
        start(lines);
        chooseTab(0);
    }
    void chooseTab(int index)
    {
        Form1->TabControl1->SetTabIndex(index);
        Form1->TabControl1Change(Form1->TabControl1);
    }
    // 录入单号 on the order's row and the number typed into its cell, which stays open.
    void typeNumber(const QString& tid, const QString& number)
    {
        onRow(tid);
        Form1->N5->Click();
        typeIntoCell(Form1->DBGridEh1, Form1->MemTableEh1->RecNo(), "快递单号", number);
    }
    // The seller moves on to the next cell of the row.
    void leaveCell() { Form1->DBGridEh1->SetSelectedIndex(Form1->DBGridEh1->SelectedIndex() + 1); }
    void onRow(const QString& tid) { ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", tid)); }
    QStringList numbers() const { return queryColumn("order.dba", "select 快递单号 from shou order by tid"); }
    QString numbo() const { return queryValue("order.dba", "select numbo from report where name='中通快递'"); }
};

namespace {

struct SeriesCase {
    const char* name;
    const char* base;
    int step;
    const char* ticked;
    QStringList numbers;   // T1 ... T6 afterwards
    const char* numbo;
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class SeriesTest : public NumberSeriesTest, public ::testing::WithParamInterface<SeriesCase> {};

// The series button itself takes the number still being typed as its base.
TEST_P(SeriesTest, NumbersTheTickedOrdersBelowTheBaseAndRemembersItsEnd)
{
    const SeriesCase& c = GetParam();
    startSix();
    tickOrders(QStringLiteral("tid in (%1)").arg(c.ticked));
    typeNumber("T2", c.base);
    (c.step > 0 ? Form1->N1 : Form1->N2)->Click();

    EXPECT_EQ(numbers(), c.numbers);
    EXPECT_EQ(numbo(), c.numbo);
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 快递单号<>'' and 快递单号 not like 'OLD%' and 快递<>'中通快递'"), "0");
    EXPECT_EQ(Form1->MemTableEh1->RecNo(), 1);
    EXPECT_EQ(script.Texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesTest,
    ::testing::Values(
        SeriesCase{"Up", "7733862514", 1, "'T1','T3','T4','T5'", {"OLD1", "7733862514", "7733862515", "7733862516", "7733862517", "OLD6"}, "7733862517"},
        SeriesCase{"Down", "7733862514", -1, "'T1','T3','T4','T5'", {"OLD1", "7733862514", "7733862513", "7733862512", "7733862511", "OLD6"}, "7733862514"},
        SeriesCase{"SkipsUnticked", "55667", 1, "'T3','T5'", {"OLD1", "55667", "55668", "", "55669", "OLD6"}, "55669"},
        SeriesCase{"OneTicked", "8800000123", 1, "'T4'", {"OLD1", "8800000123", "", "8800000124", "", "OLD6"}, "8800000124"},
        SeriesCase{"CounterGrowsADigit", "8899999999", 1, "'T3'", {"OLD1", "8899999999", "88100000000", "", "", "OLD6"}, "88100000000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* base;
    int tab;
    const char* ticked;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSeriesTest : public NumberSeriesTest, public ::testing::WithParamInterface<RefusedCase> {};

// The base typed earlier (the seller left its cell) stays; nothing else is numbered.
TEST_P(RefusedSeriesTest, SaysWhyAndNumbersNothing)
{
    const RefusedCase& c = GetParam();
    startSix();
    tickOrders(QStringLiteral("tid in (%1)").arg(c.ticked));
    if (*c.base) {
        typeNumber("T2", c.base);
        leaveCell();
    }
    chooseTab(c.tab);
    onRow("T2");
    script.Answer(IDOK);
    Form1->N2->Click();
    EXPECT_EQ(script.Texts(), QStringList{c.message});
    EXPECT_EQ(numbers().mid(1, 4), (QStringList{c.base, "", "", ""}));
    EXPECT_EQ(numbo(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSeriesTest,
    ::testing::Values(RefusedCase{"NoBase", "", 0, "'T3'", "请先输入一个基础单号！"},
                      RefusedCase{"Thermal", "123", 1, "'T3'", "电子面单单号不可修改！"},
                      RefusedCase{"NothingBelow", "123", 0, "'T1'", "请选择要自动录入的订单！"},
                      RefusedCase{"BelowZero", "00000001", 0, "'T3','T4'", "基础单号不足以向下递减到所选的每个订单，请检查基础单号！"},
                      RefusedCase{"LettersAtTheEnd", "YT1234AB", 0, "'T3'", "基础单号的末尾不是数字，无法依次编号，请检查基础单号！"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(NumberSeriesTest, TheNextNumberFollowsTheLastSeriesOnEveryRowItIsAskedFor)
{
    startSix();
    script.Answer(IDOK);
    onRow("T2");
    Form1->N4->Click();
    EXPECT_EQ(script.Texts(), QStringList{"该类型面单未曾打印，普通面单只能从历史单号中自动获取！"});

    tickOrders("tid='T5'");
    typeNumber("T4", "8800000122");
    Form1->N1->Click();
    ASSERT_EQ(numbo(), "8800000123");
    for (const char* tid : {"T2", "T3"}) {
        onRow(tid);
        Form1->N4->Click();
    }
    EXPECT_EQ(numbers().mid(1, 2), (QStringList{"8800000124", "8800000124"}));
    EXPECT_EQ(queryValue("order.dba", "select 快递 from shou where tid='T3'"), "中通快递");
    EXPECT_EQ(numbo(), "8800000123");
}

TEST_F(NumberSeriesTest, ATypedNumberIsWrittenBackOnlyForAFirstRow)
{
    std::vector<OrderLine> lines{order("T1")};
    for (const OrderLine& row : orderOf("T2", 2, order("T2"))) lines.push_back(row);
    writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通快递\nitem1=中通热敏\n"));
    // A series printed in an earlier session.
    execSql("order.dba", "update report set numbo='8800000123' where name='中通快递'");
    start(lines);
    chooseTab(1);
    script.Answer(IDOK);
    Form1->N5->Click();
    EXPECT_EQ(script.Texts(), QStringList{"电子面单单号不可修改！"});
    EXPECT_TRUE(Form1->DBGridEh1->ReadOnly());

    chooseTab(0);
    Form1->N18->Click();
    QCoreApplication::processEvents();   // the Enter it sends opens the number cell
    EXPECT_FALSE(Form1->DBGridEh1->ReadOnly());
    EXPECT_TRUE(Form1->DBGridEh1->Columns()->Items(7)->ReadOnly());
    EXPECT_FALSE(Form1->DBGridEh1->Columns()->Items(8)->ReadOnly());

    onRow("T1");
    typeIntoCell(Form1->DBGridEh1, Form1->MemTableEh1->RecNo(), "快递单号", "YT1001");
    leaveCell();
    EXPECT_EQ(queryValue("order.dba", "select 快递单号 || '|' || 快递 from shou where tid='T1'"), "YT1001|中通快递");

    // A further row takes no typing, and the next number asked for there is not written.
    ASSERT_TRUE(Form1->MemTableEh1->Locate("id", queryValue("order.dba", "select id from shou where tid='T2' and orderno=2")));
    EXPECT_TRUE(Form1->DBGridEh1->ReadOnly());
    Form1->N4->Click();
    EXPECT_EQ(queryColumn("order.dba", "select 快递单号 from shou where tid='T2'"), (QStringList{"", ""}));
    EXPECT_EQ(Form1->numberEdited, 0);
}

TEST_F(NumberSeriesTest, NumberActionsNeedTheOrderRight)
{
    startSix("100");
    tickOrders("tid='T3'");
    onRow("T2");
    TMemTableEh* user = Form16->MemTableEh1;
    user->Edit();
    user->FieldByName("odedit")->SetAsBoolean(false);
    user->Post();
    for (TMenuItem* item : {Form1->N1, Form1->N2, Form1->N4, Form1->N5}) {
        script.Answer(IDOK);
        item->Click();
    }
    EXPECT_EQ(script.Texts(), QStringList(4, "无此权限，请用主账号登录！"));
    EXPECT_EQ(numbers().mid(1, 2), (QStringList{"100", ""}));
    EXPECT_EQ(numberEntryMode, 0);
}

// The order database held by another program when the series is written: one plain
// notice names it and no order takes a number.
TEST_F(NumberSeriesTest, AHeldOrderDatabaseIsNamedAndNoOrderTakesANumber)
{
    startSix();
    tickOrders("tid='T5'");
    typeNumber("T4", "8800000122");
    ASSERT_NO_FATAL_FAILURE(clickWithTheOrderDatabase(Unusable::Held, [] { Form1->N1->Click(); }));
    EXPECT_EQ(queryColumn("order.dba", "select 快递单号 from shou order by tid"),
              (QStringList{"OLD1", "", "", "", "", "OLD6"}));
}

// A number typed into the grid while another program holds the order database: the
// cell's commit is refused with one notice naming the file, the grid shows the orders as
// the file holds them, and the same number typed once the file is free is written.
TEST_F(NumberSeriesTest, ANumberTypedWithTheOrderDatabaseHeldIsNamedAndCanBeTypedAgain)
{
    startSix();
    typeNumber("T3", "YT1001");
    ASSERT_NO_FATAL_FAILURE(clickWithTheOrderDatabase(Unusable::Held, [this] { leaveCell(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(numbers(), (QStringList{"OLD1", "", "", "", "", "OLD6"}));
    ASSERT_TRUE(Form1->MemTableEh1->Active());
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", "T3"));
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("快递单号")->AsString(), "");

    typeNumber("T3", "YT1001");
    leaveCell();
    EXPECT_EQ(numbers(), (QStringList{"OLD1", "", "YT1001", "", "", "OLD6"}));
    EXPECT_EQ(script.Texts().size(), 1);
}

// The same, the notice read while the other program still holds the file, which lets go
// before the seller answers: the orders are read again once the notice is answered, not
// under it, and show as stored.
TEST_F(NumberSeriesTest, ARefusedNumberIsReadAgainOnceItsNoticeIsAnswered)
{
    startSix();
    typeNumber("T3", "YT1001");
    DatabaseHolder other(orderDbConnectionString(QFileInfo(file("order.dba")).path() + '/', QString()));
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run("begin exclusive"), "ok");
    script.Drive([&other](QMessageBox* box) {
        QCoreApplication::processEvents();  // the window goes on while the seller reads
        other.run("rollback");
        box->buttons().value(0)->click();
    });
    RunHandler([this] { leaveCell(); });
    QCoreApplication::processEvents();

    EXPECT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(numbers(), (QStringList{"OLD1", "", "", "", "", "OLD6"}));
    ASSERT_TRUE(Form1->MemTableEh1->Active());
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", "T3"));
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("快递单号")->AsString(), "");
}
