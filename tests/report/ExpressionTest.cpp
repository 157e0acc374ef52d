// Bracket expressions in memo texts read variables and data-set fields.
#include "Expressions.h"
#include "ReportFixture.h"
#include <gtest/gtest.h>

// Checks how bracketed names in memo texts are replaced when a report is prepared. Each text goes
// into its own memo on a single page, so one Prepare call evaluates the whole table against the
// same variables and data-set cursors. A second Prepare, after the cursor moves, shows that fields
// are read anew on each run.
TEST(ReportExpressions, MemoTextsReadVariablesAndFields)
{
    ScratchDb db(QStringLiteral("create table shou (id integer, 姓名 text, 代收金额 real);"
                                "insert into shou values (1,'张三',25.5),(2,'李四',0);"
                                "create table goods (品名 text); insert into goods values ('苹果');"));
    auto orders = db.query(QStringLiteral("select * from shou order by id"));
    auto goods = db.query(QStringLiteral("select 品名 from goods"));
    // Moves to the second order, so the table expects 李四 and 0; a lookup that always took the
    // first row would give 张三 and 25.5.
    orders->Next();

    struct Case {
        QString text;
        QString expected;
    };
    // Unknown names become empty text, while unpaired brackets stay as typed: "]a[姓名][" gives
    // "]a李四[".
    const std::vector<Case> cases = {
        {QStringLiteral("[代收金额]元"), QStringLiteral("0元")},
        {QStringLiteral("[寄方.姓名]"), QStringLiteral("王五")},
        {QStringLiteral("[年]年[月]月"), QStringLiteral("2026年12月")},
        {QStringLiteral("收：[姓名]"), QStringLiteral("收：李四")},
        {QStringLiteral("[收方.姓名]"), QStringLiteral("李四")},
        {QStringLiteral("[收方.\"姓名\"]"), QStringLiteral("李四")},
        {QStringLiteral("[发货明细.品名]"), QStringLiteral("苹果")},
        {QStringLiteral("[ 姓名 ]"), QStringLiteral("李四")},
        {QStringLiteral("[无此字段]x"), QStringLiteral("x")},
        {QStringLiteral("[发货明细.无此字段]"), QString()},
        {QStringLiteral("a[b"), QStringLiteral("a[b")},
        {QStringLiteral("]a[姓名]["), QStringLiteral("]a李四[")},
    };
    std::vector<ReportView> views;
    // The index in the name ties each printed memo to its case: m0 is the amount, m1 the sender.
    for (size_t i = 0; i < cases.size(); ++i) views.push_back(memoView(QStringLiteral("m%1").arg(i), 0, 0, 1000, 1000, cases[i].text));
    Report report;
    report.Template() = onePage(views);
    report.AddDataSet(QStringLiteral("收方"), orders.get());
    report.AddDataSet(QStringLiteral("发货明细"), goods.get());
    report.SetMainDataSet(QStringLiteral("收方"));
    // The dot is part of the variable's name here; no data set called 寄方 is registered.
    report.SetVariable(QStringLiteral("寄方.姓名"), QStringLiteral("王五"));
    report.SetVariable(QStringLiteral("年"), 2026);
    report.SetVariable(QStringLiteral("月"), 12);
    const auto pages = report.Prepare();
    // Comparing with a one-item list also requires the memo to be placed exactly once, even where
    // its text is empty.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(placedTexts(pages, QStringLiteral("m%1").arg(i)), QStringList{cases[i].expected}) << cases[i].text.toStdString();

    // The first order's own values once the cursor is back on it.
    orders->First();
    EXPECT_EQ(placedTexts(report.Prepare(), QStringLiteral("m0")), QStringList{QStringLiteral("25.5元")});
}
