// The list shows its first rows at once and reads the rest behind: whatever the
// program reads from the list while the rest is still coming is the whole list's
// answer, the current row and the ticks outlast the rest's arrival, a new 查询 or
// a closed list ends the reading cleanly, and the file stays writable meanwhile.
#include "JetSql.h"
#include "ListFixture.h"
#include "TestTime.h"
#include <QFile>
#include <QTableView>
#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {
// Enough lines that the list is far longer than its first rows.
constexpr int kLines = 3000;

class ListReadBehindTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        openWith(generateOrders(kLines));
    }

    // 查询 of the whole window: the list still reads behind when it returns.
    void queryAll()
    {
        query(QStringLiteral("收件人"), QStringLiteral("全部"));
        ASSERT_TRUE(Form1->MemTableEh1->readingBehind()) << "the list was read whole at once";
    }

    // The ids of the list statement in its order, read straight from the file.
    QStringList storedIds() const
    {
        QByteArray sql = jet::translate(Form1->ADOQuery1->SQL()->Text()).sql;
        sql.replace(0, sql.indexOf(" from "), "select id");
        return queryColumn(QStringLiteral("order.dba"), QString::fromUtf8(sql));
    }

    QStringList listedIds() const
    {
        QStringList ids;
        TMemTableEh* t = Form1->MemTableEh1;
        for (t->First(); !t->Eof(); t->Next()) ids << t->FieldByName(QStringLiteral("id"))->AsString();
        return ids;
    }

    static void waitForTheRest()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->MemTableEh1->readingBehind(), ceilingMs(10000));
    }
};

double paidSum(TDataSet* t)
{
    double sum = 0;
    for (t->First(); !t->Eof(); t->Next()) sum += t->FieldByName(QStringLiteral("付款总额"))->AsFloat();
    return sum;
}
}

TEST_F(ListReadBehindTest, ReadsThatNeedTheRestGiveTheWholeListsAnswer)
{
    queryAll();
    const QStringList ids = storedIds();
    ASSERT_GT(ids.size(), 1000);
    double storedSum = 0;
    for (const QString& s : queryColumn(QStringLiteral("order.dba"),
                                        QStringLiteral("select sum(付款总额) from shou where id in (%1)").arg(ids.join(','))))
        storedSum = s.toDouble();

    struct Case {
        const char* read;
        std::function<void()> check;
    };
    TMemTableEh* t = Form1->MemTableEh1;
    const Case cases[] = {
        {"RecordCount", [&] { EXPECT_EQ(t->RecordCount(), ids.size()); }},
        {"Last", [&] {
             t->Last();
             EXPECT_EQ(t->RecNo(), ids.size());
             EXPECT_EQ(t->FieldByName(QStringLiteral("id"))->AsString(), ids.last());
         }},
        {"Locate past the first rows", [&] {
             ASSERT_TRUE(t->Locate(QStringLiteral("id"), ids.last().toInt()));
             EXPECT_EQ(t->RecNo(), ids.size());
         }},
        {"the source's locate", [&] {
             ASSERT_TRUE(Form1->ADOQuery1->Locate(QStringLiteral("id"), ids.at(ids.size() - 2).toInt()));
             EXPECT_EQ(Form1->ADOQuery1->RecNo(), ids.size() - 1);
         }},
        {"a walk to Eof, in order", [&] { EXPECT_EQ(listedIds(), ids); }},
        {"a sum over the walk", [&] { EXPECT_NEAR(paidSum(t), storedSum, 1e-6); }},
        {"a jump past the first rows", [&] {
             t->SetRecNo(int(ids.size()) - 5);
             EXPECT_EQ(t->FieldByName(QStringLiteral("id"))->AsString(), ids.at(ids.size() - 6));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        queryAll();
        c.check();
        EXPECT_FALSE(t->readingBehind());
        // The grid shows every row once the read has them.
        EXPECT_EQ(Form1->DBGridEh1->view()->model()->rowCount(), ids.size());
    }
}

TEST_F(ListReadBehindTest, CurrentRowAndTicksOutlastTheRestsArrival)
{
    queryAll();
    TMemTableEh* t = Form1->MemTableEh1;
    const QStringList ids = storedIds();
    t->SetRecNo(3);
    const QString third = t->FieldByName(QStringLiteral("id"))->AsString();
    EXPECT_EQ(third, ids.at(2));
    // The grid shows the first rows before the rest has come.
    EXPECT_LT(Form1->DBGridEh1->view()->model()->rowCount(), ids.size());

    waitForTheRest();
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->FieldByName(QStringLiteral("id"))->AsString(), third);
    EXPECT_EQ(Form1->DBGridEh1->view()->model()->rowCount(), ids.size());
    EXPECT_EQ(Form1->DBGridEh1->view()->currentIndex().row(), 2);

    // A tick right after 查询, while the rest is still read: stored, shown, counted.
    queryAll();
    int head = 2;   // an order's head row, which carries the tick
    for (t->SetRecNo(head); t->FieldByName(QStringLiteral("gid"))->AsInteger() != 0; t->SetRecNo(++head)) {}
    ASSERT_TRUE(t->readingBehind());
    const QString headId = t->FieldByName(QStringLiteral("id"))->AsString();
    Form1->DBGridEh1CellClick(Form1->DBGridEh1->Columns()->Items(0));
    waitForTheRest();
    EXPECT_EQ(queryColumn(QStringLiteral("order.dba"), QStringLiteral("select gid from shou where id=") + headId),
              QStringList({"1"}));
    ASSERT_TRUE(t->Locate(QStringLiteral("id"), headId.toInt()));
    EXPECT_EQ(t->RecNo(), head);
    EXPECT_EQ(t->FieldByName(QStringLiteral("gid"))->AsInteger(), 1);
    EXPECT_EQ(t->RecordCount(), ids.size());
}

TEST_F(ListReadBehindTest, NewQueryOrCloseEndsTheReadingCleanly)
{
    for (int i = 0; i < 5; ++i) queryAll();   // each 查询 drops the read before it
    const QStringList ids = storedIds();
    EXPECT_EQ(listedIds(), ids);

    queryAll();
    Form1->ADOQuery1->Close();
    Form1->MemTableEh1->Close();
    QTest::qWait(50);   // a rest that came meanwhile reaches no one
    EXPECT_FALSE(Form1->MemTableEh1->Active());

    // A data set freed while it reads behind.
    auto* own = new TADOQuery(nullptr);
    own->SetConnection(Form1->ADOQuery1->Connection());
    own->SQL()->Add(Form1->ADOQuery1->SQL()->Text());
    own->Open();
    EXPECT_TRUE(own->readingBehind());
    delete own;
    QTest::qWait(50);

    queryAll();
    EXPECT_EQ(listedIds(), ids);
}

TEST_F(ListReadBehindTest, WritesRightAfterQueryNeitherStallNorChangeTheListedRows)
{
    queryAll();
    const QStringList ids = storedIds();
    // Another connection of this thread (as the print library has): it waits for the
    // read behind, which goes on without this thread, and does not time out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file(QStringLiteral("order.dba"))).constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, ceilingMs(60000));
    EXPECT_EQ(sqlite3_exec(other, "UPDATE shou SET 卖家备注='x' WHERE id=1", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);

    // A write of the program's own right after 查询 comes after the whole read: the
    // list holds the rows as they stood when it was read, all of them.
    queryAll();
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(QStringLiteral("update shou set 快单打印=true"));
    q->ExecSQL();
    EXPECT_EQ(listedIds(), ids);
    EXPECT_EQ(queryColumn(QStringLiteral("order.dba"), QStringLiteral("select count(*) from shou where 快单打印=0")),
              QStringList({"0"}));
}
