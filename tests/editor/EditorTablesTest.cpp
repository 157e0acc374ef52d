// The editor's own tables in the order database: a shipped database has neither, so
// the program creates them at start; tables that exist keep their rows.
#include "ADODB.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "EditorFixture.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm10.h"

namespace {

void run(const QString& sql)
{
    TADOQuery q;
    q.SetConnection(Form1->ADOConnection2);
    q.SQL()->Add(sql);
    q.ExecSQL();
}

// itemp as an earlier run of the program left it.
const char* const itemTable =
    "CREATE TABLE itemp (编号 INTEGER PRIMARY KEY AUTOINCREMENT, gid INTEGER DEFAULT 0, 订单号 TEXT,"
    " creatime TEXT, paytime TEXT, channel TEXT, 编码 TEXT, 品名 TEXT, 规格 TEXT, 单价 REAL DEFAULT 0,"
    " 数量 INTEGER DEFAULT 1, 金额 REAL DEFAULT 0, id TEXT)";

} // namespace

TEST_F(EditorTest, MissingEditorTablesAreCreatedWithTheirLayout)
{
    startWith();
    EXPECT_EQ(queryColumn("order.dba", "select name from pragma_table_info('itemp')"),
              QStringList({"编号", "gid", "订单号", "creatime", "paytime", "channel", "编码", "品名", "规格", "单价",
                           "数量", "金额", "id"}));
    EXPECT_EQ(queryColumn("order.dba", "select name from pragma_table_info('sendn')"),
              QStringList({"id", "sendname", "sendphone"}));

    // An item row written with its name only takes the layout's defaults.
    run("insert into itemp (品名) values ('T恤')");
    EXPECT_EQ(queryColumn("order.dba", "select gid || '|' || 数量 || '|' || 单价 || '|' || 金额 from itemp"),
              QStringList{"0|1|0.0|0.0"});

    // One sender per phone: the index refuses a second row with the same phone.
    run("insert into sendn (sendname, sendphone) values ('王五', '13900139000')");
    EXPECT_THROW(run("insert into sendn (sendname, sendphone) values ('王六', '13900139000')"), Exception);
    EXPECT_EQ(queryColumn("order.dba", "select sendname from sendn"), QStringList{"王五"});
}

TEST_F(EditorTest, EditorTablesThatExistKeepTheirRows)
{
    // itemp is there, sendn is not: sendn is created, the failing creation of itemp
    // is passed over without a message.
    execSql("order.dba", itemTable);
    execSql("order.dba", "insert into itemp (品名) values ('旧品')");
    startWith();
    EXPECT_EQ(queryColumn("order.dba", "select name from sqlite_master where name='sendn'"), QStringList{"sendn"});
    EXPECT_EQ(queryColumn("order.dba", "select 品名 from itemp"), QStringList{"旧品"});
    EXPECT_TRUE(script.Texts().isEmpty());
}

TEST_F(EditorTest, StoredSendersAreListedAtStart)
{
    execSql("order.dba", itemTable);
    execSql("order.dba",
            "CREATE TABLE sendn (id INTEGER PRIMARY KEY AUTOINCREMENT, sendname TEXT, sendphone TEXT)");
    execSql("order.dba", "insert into sendn (sendname, sendphone) values ('张三', '13800000001'), ('李四', '13800000002')");
    startWith();
    EXPECT_EQ(Form10->ComboBox4->Items()->Count(), 2);
    EXPECT_EQ(Form10->ComboBox4->Items()->Strings(1), "李四");
    EXPECT_EQ(queryColumn("order.dba", "select count(*) from sendn"), QStringList{"2"});
}

// Two PCs on one order database: each opens the editor on item rows of its own. The
// other PC empties and fills the scratch table while this PC's editor has it open.
TEST_F(EditorTest, AnotherPcUsingTheEditorLeavesThisPcsItemRowsAlone)
{
    startWith();
    DatabaseHolder other(orderDbConnectionString(dir.path(), QString()));
    ASSERT_TRUE(other.opened());
    typeNewOrder(QStringLiteral("王五"), QStringLiteral("本机商品"));
    ASSERT_EQ(Form10->MemTableEh1->RecordCount(), 1);

    ASSERT_EQ(other.run("delete from itemp; insert into itemp (品名,id) values ('别人的商品','999')"), "ok");
    Form10->SpeedButton10Click(Form10->SpeedButton10);
    Form1->N11Click(nullptr);   // 订单录入 again

    EXPECT_EQ(script.Texts(), QStringList());
    ASSERT_EQ(Form10->MemTableEh1->RecordCount(), 1);
    EXPECT_EQ(Form10->MemTableEh1->FieldByName("品名")->AsString(), "本机商品");
    EXPECT_EQ(queryColumn("order.dba", "select 品名 from itemp"), QStringList{"别人的商品"});
}
