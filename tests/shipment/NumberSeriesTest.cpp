// Paper waybill numbers by hand: a series down the ticked orders from the number of the
// grid's row, the number after the last series, and a typed number written back.
#include "ShipmentFixture.h"
#include "TForm1.h"
#include "TForm16.h"
#include "TForm2.h"

class NumberSeriesTest : public ShipmentTest {
protected:
    // T1 ... T6 on the paper tab 中通快递; T1 and T6 hold old numbers.
    void startSix()
    {
        writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通快递\nitem1=中通热敏\n"));
        std::vector<OrderLine> lines;
        for (int n = 1; n <= 6; ++n) lines.push_back(order(QStringLiteral("T%1").arg(n), n == 1 || n == 6 ? QStringLiteral("OLD%1").arg(n) : QString()));
        start(lines);
        chooseTab(0);
    }
    // Every order back as startSix made it, no series made yet.
    void resetSix()
    {
        execSql("order.dba", "update shou set gid=0, 快递单号='', 快递='中通快递'");
        execSql("order.dba", "update shou set 快递单号='OLD'||substr(tid,2) where tid in ('T1','T6')");
        execSql("order.dba", "update report set numbo=''");
        Form1->reopenList();
        reloadTemplates();
        chooseTab(0);
        script.ClearLog();
    }
    void reloadTemplates()
    {
        Form2->ADOQuery1->Close();
        Form2->MemTableEh1->Close();
        Form2->MemTableEh1->Open();
    }
    void chooseTab(int index)
    {
        Form1->TabControl1->SetTabIndex(index);
        Form1->TabControl1Change(Form1->TabControl1);
    }
    void setNumber(const QString& tid, const QString& number)
    {
        execSql("order.dba", QStringLiteral("update shou set 快递单号='%1' where tid='%2'").arg(number, tid));
        Form1->reloadListRows(1);
    }
    void onRow(const QString& tid) { ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", tid)); }
    QStringList numbers() const { return queryColumn("order.dba", "select 快递单号 from shou order by tid"); }
    QString numbo() const { return queryValue("order.dba", "select numbo from report where name='中通快递'"); }
};

TEST_F(NumberSeriesTest, ASeriesNumbersTheTickedOrdersBelowTheBaseAndRemembersItsEnd)
{
    struct Case {
        const char* base;
        int step;
        const char* ticked;
        QStringList numbers;   // T1 ... T6 afterwards
        const char* numbo;
    };
    startSix();
    for (const Case& c : {
             Case{"7733862514", 1, "'T1','T3','T4','T5'", {"OLD1", "7733862514", "7733862515", "7733862516", "7733862517", "OLD6"}, "7733862517"},
             Case{"7733862514", -1, "'T1','T3','T4','T5'", {"OLD1", "7733862514", "7733862513", "7733862512", "7733862511", "OLD6"}, "7733862514"},
             Case{"55667", 1, "'T3','T5'", {"OLD1", "55667", "55668", "", "55669", "OLD6"}, "55669"},
             Case{"8800000123", 1, "'T4'", {"OLD1", "8800000123", "", "8800000124", "", "OLD6"}, "8800000124"},
             Case{"8899999999", 1, "'T3'", {"OLD1", "8899999999", "88100000000", "", "", "OLD6"}, "88100000000"},
         }) {
        SCOPED_TRACE(std::string(c.base) + (c.step > 0 ? " up" : " down"));
        resetSix();
        tickOrders(QStringLiteral("tid in (%1)").arg(c.ticked));
        setNumber("T2", c.base);
        onRow("T2");
        (c.step > 0 ? Form1->N1 : Form1->N2)->Click();

        EXPECT_EQ(numbers(), c.numbers);
        EXPECT_EQ(numbo(), c.numbo);
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 快递单号<>'' and 快递单号 not like 'OLD%' and 快递<>'中通快递'"), "0");
        EXPECT_EQ(Form1->MemTableEh1->RecNo(), 1);
        EXPECT_EQ(script.Texts(), QStringList());
    }
}

TEST_F(NumberSeriesTest, ASeriesThatCannotStartSaysWhy)
{
    struct Case {
        const char* what;
        const char* base;
        int tab;
        const char* ticked;
        const char* message;
        QString baseAfter;
    };
    startSix();
    for (const Case& c : {Case{"no base", "", 0, "'T3'", "请先输入一个基础单号！", ""},
                          Case{"thermal", "123", 1, "'T3'", "电子面单单号不可修改！", "123"},
                          Case{"nothing below", "123", 0, "'T1'", "请选择要自动录入的订单！", "123"},
                          Case{"below zero", "00000001", 0, "'T3','T4'", "基础单号不足以向下递减到所选的每个订单，请检查基础单号！", "00000001"}}) {
        SCOPED_TRACE(c.what);
        resetSix();
        chooseTab(c.tab);
        tickOrders(QStringLiteral("tid in (%1)").arg(c.ticked));
        setNumber("T2", c.base);
        onRow("T2");
        script.Answer(IDOK);
        Form1->N2->Click();
        EXPECT_EQ(script.Texts(), QStringList{c.message});
        EXPECT_EQ(numbers().mid(1, 4), (QStringList{c.baseAfter, "", "", ""}));
        EXPECT_EQ(numbo(), "");
    }
}

TEST_F(NumberSeriesTest, TheNextNumberFollowsTheLastSeriesOnEveryRowItIsAskedFor)
{
    startSix();
    script.Answer(IDOK);
    onRow("T2");
    Form1->N4->Click();
    EXPECT_EQ(script.Texts(), QStringList{"该类型面单未曾打印，普通面单只能从历史单号中自动获取！"});

    execSql("order.dba", "update report set numbo='8800000123' where name='中通快递'");
    reloadTemplates();
    chooseTab(0);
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
    start(lines);
    chooseTab(1);
    script.Answer(IDOK);
    Form1->N5->Click();
    EXPECT_EQ(script.Texts(), QStringList{"电子面单单号不可修改！"});
    EXPECT_TRUE(Form1->DBGridEh1->ReadOnly());

    chooseTab(0);
    Form1->N18->Click();
    EXPECT_FALSE(Form1->DBGridEh1->ReadOnly());
    EXPECT_TRUE(Form1->DBGridEh1->Columns()->Items(7)->ReadOnly());
    EXPECT_FALSE(Form1->DBGridEh1->Columns()->Items(8)->ReadOnly());

    auto type = [](const QString& number) {
        Form1->MemTableEh1->Edit();
        Form1->MemTableEh1->FieldByName("快递单号")->SetAsString(number);
        char16_t key = u'1';
        Form1->DBGridEh1->SetSelectedIndex(8);
        Form1->DBGridEh1KeyPress(Form1->DBGridEh1, key);
        Form1->DBGridEh1->SetSelectedIndex(9);
        Form1->DBGridEh1ColExit(Form1->DBGridEh1);
    };
    onRow("T1");
    type("YT1001");
    EXPECT_EQ(queryValue("order.dba", "select 快递单号 || '|' || 快递 from shou where tid='T1'"), "YT1001|中通快递");

    ASSERT_TRUE(Form1->MemTableEh1->Locate("id", queryValue("order.dba", "select id from shou where tid='T2' and orderno=2")));
    EXPECT_TRUE(Form1->DBGridEh1->ReadOnly());
    type("YT2002");
    EXPECT_EQ(queryColumn("order.dba", "select 快递单号 from shou where tid='T2'"), (QStringList{"", ""}));
    EXPECT_EQ(Form1->numberEdited, 0);
}

TEST_F(NumberSeriesTest, NumberActionsNeedTheOrderRight)
{
    startSix();
    numberEntryMode = 0;  // a module global: it outlives an earlier test's program
    tickOrders("tid='T3'");
    setNumber("T2", "100");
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
