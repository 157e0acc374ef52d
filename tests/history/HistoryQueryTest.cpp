// The history query: each field filter exact and fuzzy, the number check, the all-field
// search, the time basis, and what a failing query shows.
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "DialogScript.h"
#include "HistoryFixture.h"
#include "TForm1.h"
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace {
// The orders differ in just the fields the filters ask for, so each case can name its tids
// exactly. A, B, C and E are printed inside the fixture's window, D outside it.
std::vector<OrderLine> knownArchive()
{
    OrderLine a = archived(QStringLiteral("A"));
    a.mobile = QStringLiteral("13800000001");
    a.waybill = QStringLiteral("7001");
    a.items = QStringLiteral("红色围巾*1");
    a.paid = 30;
    a.freight = 5;

    OrderLine b = archived(QStringLiteral("B"));
    // The apostrophe would end a quoted text in a statement if it were put in as it is.
    b.name = QStringLiteral("O'Brien");
    b.province = QStringLiteral("江苏省");
    b.city = QStringLiteral("南京市");
    b.totalCount = 5;
    // B must match >50 并且 <100 although 100 was paid: less the freight of 10 it comes to 90.
    b.paid = 100;
    b.freight = 10;
    b.weight = 2.5;
    b.flag = 4;
    b.message = QStringLiteral("请发EMS");
    b.waybill = QStringLiteral("50%off");
    b.items = QStringLiteral("蓝色帽子*5");

    OrderLine c = archived(QStringLiteral("C"));
    c.province = QStringLiteral("广东省");
    c.city = QStringLiteral("广州市");
    c.totalCount = 2;
    c.paid = 12.5;
    c.memo = QStringLiteral("加急");
    // An empty weight, not a zero; the filter 总重 0 has to list C all the same.
    c.extra.insert(QStringLiteral("总重"), QVariant());

    // The one order with a ship time, so a query by ship time lists just E.
    OrderLine e = archived(QStringLiteral("E"));
    e.shipped = true;
    e.extra.insert(QStringLiteral("printime"), QStringLiteral("2024-05-02 09:00:00"));
    e.extra.insert(QStringLiteral("sendtime"), QStringLiteral("2024-05-04 10:00:00"));

    OrderLine outside = archived(QStringLiteral("D"));
    outside.extra.insert(QStringLiteral("printime"), QStringLiteral("2024-04-01 12:00:00"));
    // B goes in through orderOf with 2, yet the tests expect its tid once in the list.
    return concat({{a}, orderOf(QStringLiteral("B"), 2, b), {c, e, outside}});
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}
}  // namespace

TEST_F(HistoryTest, EachFieldFilterListsTheMatchingHeadRowsOfTheWindow)
{
    archive(knownArchive());
    struct Case {
        const char* field;
        const char* value;
        bool exact;
        QStringList tids;
    };
    const Case cases[] = {
        {"买家ID", "全部", true, {"A", "B", "C", "E"}},
        {"买家ID", "买家A", true, {"A"}},
        {"买家ID", "买家", false, {"A", "B", "C", "E"}},
        {"收件人", "O'Brien", true, {"B"}},
        {"手机号", "0000", false, {"A"}},
        {"快递单号", "7001", true, {"A"}},
        {"快递单号", "%", false, {"B"}},  // a typed % is looked for, not a wildcard
        {"商品总数", "5", true, {"B"}},
        {"商品总数", ">=2", true, {"B", "C"}},
        {"商品总额", ">50 并且 <100", true, {"B"}},
        {"总重", "0", true, {"A", "C", "E"}},
        {"到达省份", "不含-浙江省,江苏省", true, {"C"}},
        {"到达省份", "包含-江苏省", true, {"B"}},
        {"抵达区域", "包含-广州", true, {"C"}},
        {"旗帜", "蓝旗", true, {"B"}},
        {"买家留言", "EMS", true, {"B"}},
        {"买家留言", "非空", true, {"B"}},
        {"商品信息", "围巾", false, {"A"}},
        {"卖家备注", "加急", true, {"C"}},
        {"综合查询", "收件人C", false, {"C"}},
        {"综合查询", "收件人C", true, {"C"}},
        {"综合查询", "收件人", true, {}},
    };
    for (const Case& c : cases) {
        // The tids are sorted before comparing, as the grid's own order is not under test. For
        // 买家留言, EMS finds 请发EMS even with exact set, while 综合查询 with exact set needs the full
        // 收件人C.
        query(QString::fromUtf8(c.field), QString::fromUtf8(c.value), c.exact);
        EXPECT_EQ(sorted(listed()), c.tids) << c.field << " " << c.value << (c.exact ? " exact" : " fuzzy");
    }
}

TEST_F(HistoryTest, ANumberFieldTakesWholeNumbersOnlyAndARefusedValueQueriesNothing)
{
    archive(knownArchive());
    // Lists one row first, so that the last check can tell a refused value, which keeps the rows,
    // from a query that found nothing.
    query(QStringLiteral("买家ID"), QStringLiteral("买家A"));
    DialogScript script;
    script.Answer(IDOK);
    query(QStringLiteral("商品总额"), QStringLiteral("12.5"));
    EXPECT_EQ(script.Texts(), QStringList{"此项必须输入有效的数字！"});
    EXPECT_EQ(listed(), QStringList{"A"});  // the earlier rows stay
}

TEST_F(HistoryTest, TheSearchBoxAppliesToOneQueryAndNamesTheBuyerByAccount)
{
    archive(knownArchive());
    Form1->ComboBox17->SetText(QStringLiteral("旗帜"));
    Form1->ComboBox18->SetText(QStringLiteral("蓝旗"));
    // The field filter still says 蓝旗, which would list B. Getting C shows that the search box
    // takes its place for this query.
    Form1->Edit23->SetText(QStringLiteral("买家C"));
    Form1->SpeedButton68->Click();
    EXPECT_EQ(listed(), QStringList{"C"});
    // The search text is emptied once used; otherwise the next click would search for the account
    // again instead of the flag.
    EXPECT_TRUE(searchText.isEmpty());
    Form1->SpeedButton31->Click();  // the field filter again
    EXPECT_EQ(listed(), QStringList{"B"});
}

TEST_F(HistoryTest, ByShipTimeTheWindowIsOnTheShipTimeAndTheColumnSaysSo)
{
    archive(knownArchive());
    // Index 1 sets the window on the ship time. E was shipped on 2024-05-04, inside it; the others
    // have no ship time and drop out.
    Form1->ComboBox19->SetItemIndex(1);
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    EXPECT_EQ(listed(), QStringList{"E"});
    EXPECT_EQ(Form1->DBGridEh3->Columns()->Items(1)->Title()->Caption(), QStringLiteral("发货时间"));
    EXPECT_EQ(Form1->DBGridEh3->Columns()->Items(1)->FieldName(), QStringLiteral("sendtime"));
}

// The seller's input that the query cannot take, refused by the program or by the engine:
// the query says it failed, not that a file is at fault.
TEST_F(HistoryTest, AQueryThatFailsSaysSoAndShowsNoRowsOfAnEarlierOne)
{
    const struct {
        const char* name;
        std::function<void()> failing;
    } cases[] = {
        {"an hour out of range",
         [this] {
             // Hours end at 23, so no time can be made of this one.
             Form1->ComboBox14->SetText(QStringLiteral("25"));
             query(QStringLiteral("买家ID"), QStringLiteral("全部"));
         }},
        {"a search text too long to match",
         [] {
             // Within what the box takes, longer than the engine matches.
             Form1->Edit23->SetText(QString(17000, QChar(u'中')));
             // The text is 17000 characters of three UTF-8 bytes each, 51000 bytes in all.
             Form1->SpeedButton68->Click();
         }},
    };
    // Kept because the first case leaves 25 in the box; each round puts the good hour back before
    // its first query.
    const QString lastHour = Form1->ComboBox14->Text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive(knownArchive());
        Form1->ComboBox14->SetText(lastHour);
        query(QStringLiteral("买家ID"), QStringLiteral("全部"));
        // Four rows must be on show before the failure. The empty list afterwards then proves that
        // they were cleared, not that there were none.
        ASSERT_EQ(listed().size(), 4);
        DialogScript script;
        script.Answer(IDOK);
        c.failing();
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("查询失败"))) << script.Texts()[0].left(200).toStdString();
        EXPECT_TRUE(listed().isEmpty());
        // The next round archives the same orders again, so these have to go first.
        execSql(QStringLiteral("backup.dba"), QStringLiteral("delete from shou"));
    }
}

// Another program holds the archive after the road found it open: the seller is told
// which file is held and what to do, not the engine's words or the statement.
TEST_F(HistoryTest, AnArchiveHeldByAnotherProgramIsNamedInsteadOfTheEngineWords)
{
    archive(knownArchive());
    // This first query succeeds, so the archive is known to open before the other program takes
    // it.
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    ASSERT_EQ(listed().size(), 4);
    DatabaseHolder other(archiveDbConnectionString(QFileInfo(file(QStringLiteral("backup.dba"))).path() + '/', QString()));
    ASSERT_TRUE(other.opened());
    // The exclusive transaction is left open, so the archive stays held by the second connection
    // while the program queries it.
    ASSERT_EQ(other.run(QStringLiteral("begin exclusive; select count(*) from shou;")), QStringLiteral("ok"));
    DialogScript script;
    script.Answer(IDOK);
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    ASSERT_EQ(script.Texts().size(), 1);
    const QString text = script.Texts()[0];
    EXPECT_TRUE(text.contains(QStringLiteral("正被其他程序占用")) && text.contains(file(QStringLiteral("backup.dba"))))
        << text.toStdString();
    // Compared without regard to case, so neither SELECT nor Locked gets through.
    for (const char* raw : {"locked", "select "}) EXPECT_FALSE(text.contains(QLatin1String(raw), Qt::CaseInsensitive));
    EXPECT_TRUE(listed().isEmpty());
}
