// The seven members of the list condition, written out in full after 查询 and the
// tab rows: every batch action concatenates them as they stand, so each must keep
// its form to the character.
#include "ListFixture.h"

namespace {
// An order of one line is judged by its 退款 text, one of several lines by refound. Null is asked
// for separately because in SQL null='' is not true.
const QString notRefunded =
    "((ordercount<2 and (退款 is null or 退款='')) or (ordercount>1 and refound<2))";
const QString unprintedTab = " and 快单打印=false and " + notRefunded;

// Filled by position in members() and in the tests. All seven are strings, so a swapped pair would
// still compile.
struct Members {
    QString time, status, search, tab, orderBy, prefix, sql;
};

Members members()
{
    const TForm1* f = Form1;
    return {f->listTimeCond, f->listStatusCond, f->listSearchCond, f->listTabCond,
            f->listOrderBy,  f->listPrefix,     f->listSql};
}

// Compared as UTF-8 text, so that a failure shows the statements.
void expectMembers(const Members& expected)
{
    const Members actual = members();
    const std::pair<QString, QString> pairs[] = {
        {actual.time, expected.time},       {actual.status, expected.status}, {actual.search, expected.search},
        {actual.tab, expected.tab},         {actual.orderBy, expected.orderBy}, {actual.prefix, expected.prefix},
        {actual.sql, expected.sql},
    };
    // EXPECT goes on after a mismatch, so one run shows each member that differs.
    for (const auto& [is, shouldBe] : pairs) EXPECT_EQ(is.toStdString(), shouldBe.toStdString());
    // The list's statement is one line: the statement and its ordering.
    EXPECT_EQ(Form1->ADOQuery1->SQL()->Count(), 1);
    // listSql holds no ordering; it is added only in the statement given to the query.
    EXPECT_EQ(Form1->ADOQuery1->SQL()->Strings(0).toStdString(), (expected.sql + expected.orderBy).toStdString());
}
}

// The blocks build on each other: each starts with the tab and the boxes as the block before left
// them.
TEST_F(ListTest, TheListMembersKeepTheirFormsThroughSearchesAndTabs)
{
    openWith({order(QStringLiteral("A"))});
    const QString byPayTime = "pay_time>='2024-05-01 17:00:00' and pay_time<='2024-05-07 23:59:59'";
    const QString waiting = " and statu='等待发货'";
    const QString orderBy = " order by pay_time DESC,tid,orderno";
    clickTab(Form1->TabControl2, 0);
    // Tab 1 stays chosen, which is why the first search below is expected to carry unprintedTab.
    clickTab(Form1->TabControl2, 1);

    {
        SCOPED_TRACE("merged search");
        query(QStringLiteral("买家ID"), QStringLiteral("bob"));
        const QString prefix = "select * from shou WHERE tid in (select tid from shou where " + byPayTime + waiting;
        const QString search = " and 昵称 like '%bob%'";
        // The merged prefix opens a bracket at "tid in (" and does not close it. Only sql has the
        // closing one, after the search and tab conditions, so code that joins the members itself
        // must add it.
        expectMembers({byPayTime, waiting, search, unprintedTab, orderBy, prefix, prefix + search + unprintedTab + ")"});

        clickTab(Form1->TabControl2, 6);
        expectMembers({byPayTime, waiting, search, " and 已发货=true", orderBy, prefix,
                       prefix + search + " and 已发货=true)"});

        clickTab(Form1->TabControl5, 0);
        const QString noteTab = " and 货单打印=false and " + notRefunded;
        // A tab of TabControl5 replaces the condition set by TabControl2; the two are not added
        // together.
        expectMembers({byPayTime, waiting, search, noteTab, orderBy, prefix, prefix + search + noteTab + ")"});
    }
    {
        SCOPED_TRACE("plain search, cash on delivery by creation time");
        Form1->ComboBox5->SetItemIndex(3);  // 货到付款
        query(QStringLiteral("收件人"), QStringLiteral("张"));
        // With this status the window is compared with creatime instead of pay_time, though the
        // list is still ordered by pay_time.
        const QString byCreation = "creatime>='2024-05-01 17:00:00' and creatime<='2024-05-07 23:59:59'";
        const QString cod = " and statu='等待发货' and type='cod'";
        const QString prefix = "select * from shou where " + byCreation + cod;
        const QString search = " and name like '%张%'";
        const QString noteTab = " and 货单打印=false and " + notRefunded;
        // The plain prefix opens no bracket, so nothing is appended. The condition of the
        // TabControl5 tab chosen in the block before outlasts the new search.
        expectMembers({byCreation, cod, search, noteTab, orderBy, prefix, prefix + search + noteTab});

        clickTab(Form1->TabControl2, 0);
        expectMembers({byCreation, cod, search, "", orderBy, prefix, prefix + search});
    }
    {
        SCOPED_TRACE("全部");
        Form1->ComboBox5->SetItemIndex(1);  // 已发货
        query(QStringLiteral("收件人"), QStringLiteral("全部"));
        const QString byCreation = "creatime>='2024-05-01 17:00:00' and creatime<='2024-05-07 23:59:59'";
        const QString shipped = " and statu='已发货'";
        const QString prefix = "select * from shou where " + byCreation + shipped;
        // 全部 leaves the search empty and tab 0 has no condition, so the statement is the prefix
        // alone.
        expectMembers({byCreation, shipped, "", "", orderBy, prefix, prefix});
    }
}
