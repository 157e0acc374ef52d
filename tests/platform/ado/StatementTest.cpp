// Values written through the data layer's prepared statement, into a real file, read
// back as the program reads them: its queries in the Jet dialect and their fields.
#include "DatabaseFailure.h"
#include "OrderDb.h"
#include "SqlStatement.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
struct StatementTest : ::testing::Test {
    OrderDb db;
    std::unique_ptr<TADOConnection> connection = connect(db);

    // Writes `value` into `column` of order line 4 by a statement the writer built itself.
    void store(const char* column, const QVariant& value)
    {
        SqlStatement update(*connection, sqliteDialect, "UPDATE shou SET \"" + QByteArray(column) + "\"=? WHERE id=?");
        update.bind(1, value);
        update.bind(2, 4);
        EXPECT_FALSE(update.step());
        EXPECT_EQ(update.changes(), 1);
    }

    // Line 4's field as a query of the program reads it.
    QString read(const char* column, const QString& condition = QString())
    {
        auto q = openQuery(*connection, QStringLiteral("select %1 from shou where id=4%2")
                                            .arg(QString::fromUtf8(column), condition.isEmpty() ? QString() : " and " + condition));
        return q->Eof() ? QStringLiteral("(no row)") : q->Fields(0)->AsString();
    }
};

// A Yes/No value is stored as every reader takes it: -1 and 0, found by the dialect's
// true and false as by Jet's own -1, read back as a Yes/No field.
TEST_F(StatementTest, ValuesReadBackAsTheProgramReadsThem)
{
    const QString gbkOnly = QStringLiteral("喆镕堃·𠀀");   // two characters past GB2312, one past GBK
    const struct {
        const char* column;
        QVariant value;
        QString stored;      // as the file holds it
        QString condition;   // a condition of the program's that finds the row
        QString read;        // as the field reads it
    } cases[] = {
        {"cod", true, "-1", "cod=true", "True"},
        {"cod", false, "0", "cod=false", "False"},
        {"快单打印", true, "-1", "快单打印=-1", "True"},
        {"message", false, "0", "message<>true", "False"},
        {"数量", 7, "7", "数量=7", "7"},
        {"数量", qint64(1) << 40, "1099511627776", "数量>2147483647", "1099511627776"},
        {"付款总额", 12.35, "12.35", "付款总额=12.35", "12.35"},
        {"付款总额", -0.5, "-0.5", "付款总额<0", "-0.5"},
        {"printime", QDateTime(QDate(2024, 5, 2), QTime(8, 30, 15)), "2024-05-02 08:30:15",
         "printime='2024-05-02 08:30:15'", DateTimeToStr(TDateTime::FromQDateTime(QDateTime(QDate(2024, 5, 2), QTime(8, 30, 15))))},
        {"姓名", QStringLiteral("张三"), "张三", "姓名='张三'", "张三"},
        {"卖家备注", gbkOnly, gbkOnly, "卖家备注 like '%堃%'", gbkOnly},
        {"卖家备注", QStringLiteral("O'Brien"), "O'Brien", "卖家备注='O''Brien'", "O'Brien"},
        {"卖家备注", QString(""), "", "卖家备注=''", ""},
        {"卖家备注", QVariant(), "(null)", "卖家备注 is null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value.toString().toStdString());
        store(c.column, c.value);
        const QVariant raw = db.scalar(QStringLiteral("select \"%1\" from shou where id=4").arg(QString::fromUtf8(c.column)));
        EXPECT_EQ(raw.isNull() ? QStringLiteral("(null)") : raw.toString(), c.stored);
        EXPECT_EQ(read(c.column, c.condition), c.read);
    }
}

// Named places take the same values; a name the statement does not use is passed over.
TEST_F(StatementTest, NamedPlacesTakeTheSameValues)
{
    SqlStatement update(*connection, sqliteDialect, "UPDATE shou SET cod=:cod, 姓名=:name WHERE id=4");
    update.bind(QStringLiteral("cod"), true);
    update.bind(QStringLiteral("name"), QStringLiteral("王五"));
    update.bind(QStringLiteral("unused"), 1);
    update.step();
    EXPECT_EQ(read("姓名", "cod=true"), QStringLiteral("王五"));
    EXPECT_EQ(db.scalar("select cod from shou where id=4").toInt(), -1);
}

// Files written before hold a Yes/No value as 1, or as the words the framework
// writes: every reader still takes them for what they say.
TEST_F(StatementTest, YesNoValuesOfEarlierWritesReadAsTheySay)
{
    db.exec("update shou set cod=1 where id=4");
    EXPECT_EQ(read("cod", "cod=true"), QStringLiteral("True"));
    db.exec("update shou set cod='True' where id=4");
    EXPECT_EQ(read("cod"), QStringLiteral("True"));
    db.exec("update shou set cod='False' where id=4");
    EXPECT_EQ(read("cod"), QStringLiteral("False"));
}

// Column reads and the connection's last insert, as the writers use them.
TEST_F(StatementTest, ColumnsReadAsStored)
{
    SqlStatement insert(*connection, sqliteDialect, "INSERT INTO shou (tid, 姓名, 付款总额) VALUES (?, ?, ?)");
    insert.bind(1, QStringLiteral("T9"));
    insert.bind(2, QStringLiteral("赵六"));
    insert.bind(3, 3.5);
    insert.step();
    const qint64 id = insert.lastInsertId();

    SqlStatement select(*connection, sqliteDialect, "SELECT id, 姓名, 付款总额, printime FROM shou WHERE id=?");
    select.bind(1, id);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnCount(), 4);
    EXPECT_EQ(select.integer(0), id);
    EXPECT_EQ(select.text(1), QStringLiteral("赵六"));
    EXPECT_EQ(select.kind(2), CellKind::Float);
    EXPECT_EQ(select.real(2), 3.5);
    EXPECT_EQ(select.kind(3), CellKind::Null);
    EXPECT_FALSE(select.step());
}
// How often the statement behind `st` has run since it was prepared.
int runs(const SqlStatement& st) { return sqlite3_stmt_status(st.handle(), SQLITE_STMTSTATUS_RUN, 0); }

// Whether this process holds the file open.
bool heldOpen(const QString& path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == file) return true;
    return false;
}

// A batch runs the same text once per order: the connection prepares it once, and
// each use starts as if new (no values left from the last one, its own step).
TEST_F(StatementTest, ATextIsPreparedOncePerConnectionAndEachUseStartsAfresh)
{
    const QString text = QStringLiteral("select 姓名 from shou where id=:id");
    for (int use = 0; use < 3; ++use) {
        SqlStatement select(*connection, text);
        EXPECT_EQ(runs(select), use);
        if (use == 0) select.bind(QStringLiteral("id"), 2);
        ASSERT_EQ(select.step(), use == 0) << "use " << use;   // unbound: id is NULL, no row
        if (use == 0) {
            EXPECT_EQ(select.text(0), QStringLiteral("O'Brien"));
            EXPECT_FALSE(select.step());
        }
    }

    // The same text twice at once: two statements, each read on its own.
    SqlStatement first(*connection, sqliteDialect, "SELECT id FROM shou ORDER BY id");
    SqlStatement second(*connection, sqliteDialect, "SELECT id FROM shou ORDER BY id");
    EXPECT_NE(first.handle(), second.handle());
    ASSERT_TRUE(first.step());
    ASSERT_TRUE(first.step());
    ASSERT_TRUE(second.step());
    EXPECT_EQ(first.integer(0), 2);
    EXPECT_EQ(second.integer(0), 1);
}

// A kept statement never shows a table as it was: the program's queries see a column
// this connection has just added, before their first row.
TEST_F(StatementTest, KeptStatementsFollowTheConnectionsSchemaChanges)
{
    const QString text = QStringLiteral("select * from shou where id=4");
    const int before = openQuery(*connection, text)->FieldCount();
    SqlStatement(*connection, sqliteDialect, "ALTER TABLE shou ADD COLUMN 新列 TEXT DEFAULT '新'").step();
    const auto q = openQuery(*connection, text);
    EXPECT_EQ(q->FieldCount(), before + 1);
    ASSERT_NE(q->FindField(QStringLiteral("新列")), nullptr);
    EXPECT_EQ(q->FieldByName(QStringLiteral("新列"))->AsString(), QStringLiteral("新"));
}

// A failing statement is the file's refusal only where the file would not take it or
// lacks what this build reads; the program's and the input's own faults keep the
// engine's words, so that a fault never reads as a full disk.
TEST_F(StatementTest, OnlyTheFilesRefusalIsToldAsTheFilesAndTheRestInTheEnginesWords)
{
    const QString missing = db.dirPath() + QStringLiteral("/gone.dba");
    const struct {
        const char* name;
        QByteArray setUp;       // on the statement's own connection, first
        QString statement;      // in the program's dialect
        QString reached;        // the file a refusal names; empty for a fault
        const char* words;      // the engine's, which the message keeps
    } cases[] = {
        {"a table the file lacks", "", "select count(*) from printjob", db.path(), "no such table"},
        {"a column the file lacks", "", "select 新列 from shou", db.path(), "no such column"},
        {"a write to a column the file lacks", "", "insert into shou (新列) values (1)", db.path(), "no column named"},
        {"a full file", "PRAGMA max_page_count=1", "insert into shou (姓名) values (zeroblob(1000000))", db.path(), "full"},
        {"a file that may not be written", "PRAGMA query_only=1", "update shou set 姓名='王五' where id=4", db.path(), "readonly"},
        {"a file that cannot be opened", "", "select count(*) from shou in '" + missing + "'", missing, "unable to open"},
        {"a constraint", "", "insert into shou (id) values (1)", "", "UNIQUE constraint failed"},
        {"a mismatched value", "", "update shou set id='x' where id=4", "", "datatype mismatch"},
        {"a statement the engine cannot read", "", "select from shou where", "", "syntax error"},
        {"an input too long to match", "", "select count(*) from shou where 姓名 like '%" + QString(50001, 'x') + "%'",
         "", "pattern too complex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = connect(db);
        if (!c.setUp.isEmpty()) SqlStatement::run(*own, c.setUp);
        try {
            SqlStatement failing(*own, c.statement);
            while (failing.step()) {
            }
            ADD_FAILURE() << "the statement did not fail";
        } catch (const Exception& e) {
            const auto* refused = dynamic_cast<const DatabaseRefused*>(&e);
            EXPECT_EQ(refused != nullptr, !c.reached.isEmpty()) << e.Message().toStdString();
            if (refused) EXPECT_TRUE(filesReached(*refused).contains(c.reached)) << filesReached(*refused).join('|').toStdString();
            else EXPECT_EQ(dynamic_cast<const DatabaseTrouble*>(&e), nullptr);
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.words))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(db.scalar("select count(*) from shou").toInt(), 4);
}

// Closing a connection lets go of its file, kept statements and all.
TEST_F(StatementTest, ClosingLetsGoOfTheFileWithItsKeptStatements)
{
    openQuery(*connection, QStringLiteral("select * from shou"))->Close();
    SqlStatement(*connection, sqliteDialect, "UPDATE shou SET 姓名='王五' WHERE id=4").step();
    EXPECT_TRUE(heldOpen(db.path()));
    connection->Close();
    EXPECT_FALSE(heldOpen(db.path()));
    EXPECT_EQ(openQuery(*connection, QStringLiteral("select 姓名 from shou where id=4"))->Fields(0)->AsString(), QStringLiteral("王五"));
}
}  // namespace
