// The province, number and carrier panels of the search bar: which one the value
// box's list opens, the selection text each writes, and what 查询 lists with it.
#include "DetailsFixture.h"
#include "ListCondition.h"
#include "SavedLists.h"
#include "TForm1.h"
#include <set>

namespace {
// Turns a box's entries into a list, so one comparison checks both their content and their order;
// an empty box gives an empty list.
QStringList items(TComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->Items()->Count(); ++i) out << box->Items()->Strings(i);
    return out;
}

// Chooses the field, opens the value list and closes it on item `index` (-1: the last).
void closeUpOn(const QString& field, int index)
{
    // The field has to be set before the drop-down handler runs, because the values offered depend
    // on it. Both handlers are called directly, so no popup is needed.
    Form1->ComboBox6->SetText(field);
    Form1->ComboBox7DropDown(Form1->ComboBox7);
    TComboBox* values = Form1->ComboBox7;
    // With -1 the index becomes Count() - 1: for 全部, 包含-北京, 自定义 that is 2, the 自定义 entry, wherever
    // the number of saved selections puts it.
    values->SetItemIndex(index < 0 ? values->Items()->Count() - 1 : index);
    values->OnCloseUp(values);
}

// The town is the same in each order and holds none of the place names the tests select by, so a
// match can come only from the province, city or district given.
OrderLine orderIn(const QString& tid, const QString& province, const QString& city, const QString& district)
{
    OrderLine o = waitingOrder(tid);
    o.province = province;
    o.city = city;
    o.district = district;
    o.town = QStringLiteral("城区街道");
    return o;
}
}

// Shared steps for the panel tests. Form1 is used directly, so a test calls start() first, then
// listMay2024() if it is going to query, then works the panel and reads the result through
// queriedTids().
class ValuePanelsTest : public DetailsTest {
protected:
    // The tids the grid lists after 查询, each once, sorted.
    QStringList queriedTids()
    {
        Form1->SpeedButton22->Click();
        // The set drops the repeats when an order fills several rows and gives a sorted list, so
        // expectations don't depend on the grid's order. The walk leaves the grid at its end.
        std::set<QString> seen;
        TMemTableEh* grid = Form1->MemTableEh1;
        for (grid->First(); !grid->Eof(); grid->Next()) seen.insert(grid->FieldByName(QStringLiteral("tid"))->AsString());
        return QStringList(seen.begin(), seen.end());
    }
    void listMay2024()
    {
        Form1->DateTimePicker1->SetDate(StrToDate(QStringLiteral("2024-05-01")));
        Form1->DateTimePicker2->SetDate(StrToDate(QStringLiteral("2024-05-31")));
        Form1->ComboBox1->SetText(QStringLiteral("00"));
        Form1->ComboBox5->SetItemIndex(0);
    }
};

TEST_F(ValuePanelsTest, ClosingTheValueListOpensThePanelOfTheField)
{
    // The report rows are changed before start(), so the form meets them from the outset. The two
    // carriers are then expected as the fifth and sixth entries of ListBox1.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set \"index\"=6 where name='EMS'"));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set \"index\"=7 where name='邮政快递包裹'"));
    start({});
    // The province, number and carrier panels, in that order; comparing all three at once also
    // shows that opening one leaves the others shut.
    auto shown = [] { return QList<bool>{Form1->Panel16->Visible(), Form1->Panel17->Visible(), Form1->Panel20->Visible()}; };

    closeUpOn(QStringLiteral("到达省份"), 0);  // 全部
    EXPECT_EQ(shown(), QList<bool>({false, false, false}));
    closeUpOn(QStringLiteral("商品总额"), 1);
    EXPECT_EQ(shown(), QList<bool>({false, true, false}));
    closeUpOn(QStringLiteral("买家留言"), 1);  // 非空
    EXPECT_FALSE(Form1->Panel20->Visible());
    closeUpOn(QStringLiteral("买家留言"), 2);
    EXPECT_TRUE(Form1->Panel20->Visible());
    // The list's text ends in a line break, which would give an empty last piece without
    // SkipEmptyParts.
    EXPECT_EQ(Form1->ListBox1->Items()->toStringList().Text().split("\r\n", Qt::SkipEmptyParts),
              QStringList({"含中通", "含圆通", "含申通", "含韵达", "含EMS/ems/特快专递", "含邮政邮局", "含中通", "含圆通"}));

    // Both controls are moved off their starting state before the panel opens, so the checks below
    // can tell what opening resets (the ticks) from what it keeps (the radio choice).
    Form1->CheckBox5->SetChecked(true);
    Form1->RadioGroup3->SetItemIndex(1);
    closeUpOn(QStringLiteral("到达省份"), -1);
    EXPECT_TRUE(Form1->Panel16->Visible());
    EXPECT_FALSE(Form1->CheckBox50->Visible());
    EXPECT_FALSE(Form1->ComboBox22->Visible());
    EXPECT_FALSE(Form1->CheckBox5->Checked());        // the provinces start unticked
    EXPECT_EQ(Form1->RadioGroup3->ItemIndex(), 1);    // include or exclude stays
    // The district field shares Panel16 with the provinces; the controls for another place and the
    // district selections' own box are what it adds.
    closeUpOn(QStringLiteral("抵达区域"), -1);
    EXPECT_TRUE(Form1->CheckBox50->Visible());
    EXPECT_TRUE(Form1->Edit24->Visible());
    EXPECT_TRUE(Form1->ComboBox22->Visible());
}

TEST_F(ValuePanelsTest, AnExcludingProvinceSelectionIsSavedAndLeavesThoseProvincesOut)
{
    start({orderIn("B1", "北京市", "北京市", "朝阳区"), orderIn("S1", "上海市", "上海市", "浦东新区"),
           orderIn("Z1", "浙江省", "杭州市", "西湖区")});
    listMay2024();
    closeUpOn(QStringLiteral("到达省份"), -1);
    // Item 1 writes the prefix 不含-, item 0 writes 包含-. The ticked names follow it, joined by a
    // full-width comma.
    Form1->RadioGroup3->SetItemIndex(1);
    Form1->CheckBox5->SetChecked(true);   // 北京
    Form1->CheckBox24->SetChecked(true);  // 上海
    Form1->BitBtn1->Click();

    EXPECT_FALSE(Form1->Panel16->Visible());
    EXPECT_EQ(Form1->ComboBox7->Text(), "不含-北京，上海");
    EXPECT_EQ(items(Form1->ComboBox10), QStringList{"不含-北京，上海"});
    EXPECT_EQ(items(Form1->ComboBox7), QStringList({"全部", "不含-北京，上海", "自定义"}));
    // The orders say 北京市 and 上海市 while the selection says 北京 and 上海, so the short names must match
    // the longer ones; only the 浙江省 order remains.
    EXPECT_EQ(queriedTids(), QStringList{"Z1"});
}

TEST_F(ValuePanelsTest, AnOtherPlaceGoesIntoTheDistrictSelections)
{
    // Key secms holds the district selections and secm the province ones. Seeding one entry before
    // start() shows that the new selection joins the saved ones instead of replacing them.
    saveSettingsList(file(QStringLiteral("zered.dba")), QStringLiteral("secms"), {QStringLiteral("包含-杭州")});
    start({orderIn("B1", "北京市", "北京市", "朝阳区"), orderIn("Z1", "浙江省", "杭州市", "西湖区")});
    listMay2024();
    closeUpOn(QStringLiteral("抵达区域"), -1);
    Form1->RadioGroup3->SetItemIndex(0);
    Form1->CheckBox50->SetChecked(true);
    Form1->Edit24->SetText(QStringLiteral("朝阳"));
    Form1->BitBtn1->Click();

    EXPECT_EQ(Form1->ComboBox7->Text(), "包含-朝阳");
    EXPECT_EQ(items(Form1->ComboBox22), QStringList({"包含-朝阳", "包含-杭州"}));  // sorted
    // The province box stays empty: a district selection must not leak into the other list.
    EXPECT_EQ(items(Form1->ComboBox10), QStringList{});
    EXPECT_EQ(queriedTids(), QStringList{"B1"});

    closeUpOn(QStringLiteral("抵达区域"), -1);
    Form1->CheckBox50->SetChecked(false);
    Form1->BitBtn1->Click();
    EXPECT_EQ(Form1->ComboBox7->Text(), "包含-");  // nothing chosen: the bare prefix
}

TEST_F(ValuePanelsTest, DeletingASavedSelectionTakesItOutOfBothLists)
{
    saveSettingsList(file(QStringLiteral("zered.dba")), QStringLiteral("secm"), {"包含-北京", "不含-上海", "包含-天津"});
    start({});
    closeUpOn(QStringLiteral("到达省份"), -1);
    // Looked up by text, so the test doesn't depend on where the program places the entry.
    Form1->ComboBox10->SetItemIndex(Form1->ComboBox10->Items()->IndexOf(QStringLiteral("包含-北京")));

    Form1->BitBtn2->Click();

    EXPECT_EQ(items(Form1->ComboBox10), QStringList({"不含-上海", "包含-天津"}));
    EXPECT_EQ(items(Form1->ComboBox7), QStringList({"全部", "不含-上海", "包含-天津", "自定义"}));
    // After the deletion the box stands on its first remaining entry instead of on none.
    EXPECT_EQ(Form1->ComboBox10->ItemIndex(), 0);
}

// One filling of the number panel and its outcome: o1 with a, then o2 with b. The last two are
// used only when second is set. The strings are read as UTF-8.
struct NumberCase {
    const char* o1;
    const char* a;
    bool second;
    const char* o2;
    const char* b;
    const char* value;   // the value box afterwards
    int messages;        // "输入内容必须是数字！" shown
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class NumberPanelTest : public ValuePanelsTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberPanelTest, TheComparisonsBecomeOneSelectionText)
{
    const NumberCase& c = GetParam();
    start({});
    closeUpOn(QStringLiteral("总重"), 1);
    ASSERT_TRUE(Form1->Panel17->Visible());
    ASSERT_FALSE(Form1->ComboBox9->Enabled());
    // A known text in the value box makes "nothing written" visible: the case =1 with >2 must
    // leave 全部 standing.
    Form1->ComboBox7->SetText(QStringLiteral("全部"));
    Form1->ComboBox8->SetText(QString::fromUtf8(c.o1));
    Form1->Edit13->SetText(QString::fromUtf8(c.a));
    Form1->CheckBox39->SetChecked(c.second);
    // The tick comes first because the second comparison's fields are disabled until it is set,
    // and switching it off empties them.
    if (c.second) {
        Form1->ComboBox9->SetText(QString::fromUtf8(c.o2));
        Form1->Edit14->SetText(QString::fromUtf8(c.b));
    }
    // Each expected message needs an OK waiting for it. The log is then cleared, so the texts
    // compared below come from the click alone.
    for (int i = 0; i < c.messages; ++i) script.Answer(IDOK);
    script.ClearLog();

    Form1->Button4->Click();

    EXPECT_EQ(Form1->ComboBox7->Text(), QString::fromUtf8(c.value));
    EXPECT_EQ(script.Texts(), QStringList(c.messages, QStringLiteral("输入内容必须是数字！")));
    EXPECT_FALSE(Form1->Panel17->Visible());
}

// Two comparisons are joined by 并且 when they overlap in a range and by 或者 when they don't: >9 with
// <10 is a range, >10 with <5 is not, and equal limits such as <5 with >5 leave no overlap either.
// Compared as text, "9" would come after "10" and the second case would turn into 或者.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, NumberPanelTest,
    ::testing::Values(NumberCase{">=", "3", false, "", "", ">=3", 0},
                      NumberCase{">", "9", true, "<", "10", ">9 并且 <10", 0},    // 9 below 10 as numbers
                      NumberCase{">", "10", true, "<", "5", ">10 或者 <5", 0},
                      NumberCase{"<", "3", true, ">", "8", "<3 或者 >8", 0},
                      NumberCase{"<", "8", true, ">", "3", "<8 并且 >3", 0},
                      NumberCase{"<", "5", true, ">", "5", "<5 或者 >5", 0},
                      NumberCase{"=", "1", true, "=", "2", "=1 或者 =2", 0},
                      NumberCase{"=", "1", true, ">", "2", "全部", 0},          // no rule: unchanged
                      NumberCase{">", "x", false, "", "", ">x", 1},
                      NumberCase{">=", "1.5", true, "<=", "y", ">=1.5 或者 <=y", 2}));

// Both fields are filled before the box is unticked, so finding them empty proves they were
// cleared and not merely disabled.
TEST_F(ValuePanelsTest, TheSecondComparisonIsClearedWhenSwitchedOff)
{
    start({});
    Form1->CheckBox39->SetChecked(true);
    EXPECT_TRUE(Form1->ComboBox9->Enabled());
    EXPECT_TRUE(Form1->Edit14->Enabled());
    Form1->ComboBox9->SetText(QStringLiteral("<"));
    Form1->Edit14->SetText(QStringLiteral("7"));

    Form1->CheckBox39->SetChecked(false);

    EXPECT_FALSE(Form1->ComboBox9->Enabled());
    EXPECT_FALSE(Form1->Edit14->Enabled());
    EXPECT_EQ(Form1->ComboBox9->Text(), "");
    EXPECT_EQ(Form1->Edit14->Text(), "");
}

// Follows a range from the panel into the query: of the weights 3, 7 and 12, only 7 satisfies >5
// 并且 <10. The order ids carry the weight, so a wrong result names itself.
TEST_F(ValuePanelsTest, ARangeFromTheNumberPanelListsTheOrdersWithin)
{
    std::vector<OrderLine> lines;
    for (int weight : {3, 7, 12}) {
        OrderLine o = waitingOrder(QStringLiteral("W%1").arg(weight));
        o.weight = weight;
        lines.push_back(o);
    }
    start(lines);
    listMay2024();
    closeUpOn(QStringLiteral("总重"), 1);
    Form1->ComboBox8->SetText(QStringLiteral(">"));
    Form1->Edit13->SetText(QStringLiteral("5"));
    Form1->CheckBox39->SetChecked(true);
    Form1->ComboBox9->SetText(QStringLiteral("<"));
    Form1->Edit14->SetText(QStringLiteral("10"));
    Form1->Button4->Click();

    EXPECT_EQ(queriedTids(), QStringList{"W7"});
}

// The chosen entry loses its leading 含 in the value box, and the slashes separate alternative
// spellings: 请发ems matches through the second one, while 请发中通 matches none.
TEST_F(ValuePanelsTest, AChosenCarrierFindsTheBuyerMessagesThatNameIt)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set \"index\"=6 where name='EMS'"));
    OrderLine ems = waitingOrder(QStringLiteral("E1"));
    ems.message = QStringLiteral("请发ems");
    OrderLine other = waitingOrder(QStringLiteral("O1"));
    other.message = QStringLiteral("请发中通");
    start({ems, other});
    listMay2024();
    closeUpOn(QStringLiteral("买家留言"), 2);
    Form1->ListBox1->SetItemIndex(Form1->ListBox1->Items()->IndexOf(QStringLiteral("含EMS/ems/特快专递")));

    Form1->ListBox1->Click();

    EXPECT_FALSE(Form1->Panel20->Visible());
    EXPECT_EQ(Form1->ComboBox7->Text(), "EMS/ems/特快专递");
    EXPECT_EQ(queriedTids(), QStringList{"E1"});
}

// The parameter picks the panel: true for the provinces, false for the numbers.
class PanelCloseTest : public ValuePanelsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PanelCloseTest, TheCloseButtonResetsTheSearchMembersButNotTheList)
{
    start({});
    // The search puts mergedHead at the front of listPrefix. Without that starting point the
    // change to plainHead after closing would prove nothing.
    listOrders(QStringLiteral("买家ID"), QStringLiteral("张"));   // a search that lists whole orders
    ASSERT_NE(Form1->listSearchCond, "");
    ASSERT_EQ(Form1->listPrefix, listcond::mergedHead + Form1->listTimeCond + Form1->listStatusCond);
    const bool province = GetParam();
    closeUpOn(province ? QStringLiteral("到达省份") : QStringLiteral("总重"), province ? -1 : 1);
    Form1->ComboBox7->SetText(QStringLiteral("包含-北京"));
    // Kept to show that closing rebuilds the list members but leaves the statement of the query
    // behind the grid as it was.
    const QString statement = Form1->ADOQuery1->SQL()->Text();

    (province ? Form1->SpeedButton24 : Form1->SpeedButton25)->Click();

    EXPECT_EQ(Form1->ComboBox7->Text(), "全部");
    EXPECT_EQ(Form1->listSearchCond, "");
    EXPECT_EQ(Form1->listPrefix, listcond::plainHead + Form1->listTimeCond + Form1->listStatusCond);
    EXPECT_EQ(Form1->listSql, Form1->listPrefix + Form1->listTabCond);
    EXPECT_EQ(Form1->ADOQuery1->SQL()->Text(), statement);
    EXPECT_FALSE((province ? Form1->Panel16 : Form1->Panel17)->Visible());
}

INSTANTIATE_TEST_SUITE_P(ProvinceAndNumber, PanelCloseTest, ::testing::Bool());
