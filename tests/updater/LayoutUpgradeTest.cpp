// "update 3695" on an order database made by an older version: what the program and
// the archive copy rely on afterwards.
#include "RunUpdate.h"
#include "Compaction.h"
#include "DatabaseUse.h"
#include "SysUtils.h"
#include "TestTime.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}

class Db {
public:
    explicit Db(const QString& file) { sqlite3_open(file.toUtf8().constData(), &db_); }
    ~Db() { sqlite3_close(db_); }
    void exec(const QString& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << message << " in: " << sql.left(200).toStdString();
            sqlite3_free(message);
        }
    }
    // Each row as its values joined by "|".
    QStringList rows(const QString& sql)
    {
        QStringList result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql.toStdString();
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            result << values.join('|');
        }
        sqlite3_finalize(stmt);
        return result;
    }
    QStringList columns(const QString& table, const QString& schema = "main")
    {
        return rows("SELECT name FROM pragma_table_info('" + table + "', '" + schema + "')");
    }

private:
    sqlite3* db_ = nullptr;
};

// `sql` with the column lines of `table` passed through `edit`.
QString editTable(QString sql, const QString& table, const std::function<void(QStringList&)>& edit)
{
    const QString head = "CREATE TABLE " + table + " (\n";
    const qsizetype start = sql.indexOf(head) + head.size();
    const qsizetype end = sql.indexOf("\n);", start);
    QStringList lines = sql.mid(start, end - start).split('\n');
    for (QString& line : lines)
        if (line.endsWith(',')) line.chop(1);
    edit(lines);
    return sql.replace(start, end - start, lines.join(",\n"));
}

auto removing(const QStringList& names)
{
    return [names](QStringList& lines) {
        lines.removeIf([&](const QString& line) { return names.contains(line.trimmed().section(' ', 0, 0)); });
    };
}

// The layout of an older version: shou without `name` and `sendname` (neither at the
// end) and with a whole-table index on outb instead of the indexes of printed and
// archived rows, no tuser, userid without `email` but with a column of its own, report
// without its last column.
QString olderLayout()
{
    QString sql = readText(sourceDir() + "data/order.sql");
    sql.remove(QRegularExpression("CREATE INDEX shou_(printed|archived) [^;]*;"));
    sql += "CREATE INDEX shou_outb ON shou (outb, printime);\n";
    sql = editTable(sql, "shou", removing({"name", "sendname"}));
    sql = editTable(sql, "userid", [](QStringList& lines) {
        removing({"email"})(lines);
        lines << "  note TEXT DEFAULT 'none'";
    });
    sql = editTable(sql, "report", removing({"默认"}));
    const qsizetype tuser = sql.indexOf("CREATE TABLE tuser");
    return sql.remove(tuser, sql.indexOf("\n);", tuser) + 3 - tuser);
}

class LayoutUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Db db(file);
        db.exec(olderLayout());
        db.exec("INSERT INTO shou (tid, 姓名, 手机, sendphone, outb) VALUES"
                " ('T1', '张三', '13800000001', '0571-1', 1), ('T2', '李四', '13800000002', '0571-2', 1),"
                " ('T3', '王五', '13800000003', '0571-3', 1)");
        db.exec("DELETE FROM shou WHERE tid='T3'");
        db.exec("INSERT INTO userid (user, pass, bz, note) VALUES ('boss', '1', 1, 'main'), ('gone', '2', 0, 'x'),"
                " ('clerk', '3', 0, 'n''3')");
        db.exec("DELETE FROM userid WHERE user='gone'");
        db.exec("INSERT INTO report (name, sort) VALUES ('EMS', 1)");
    }

    QTemporaryDir dir;
    QString file = dir.filePath("order.dba");
};
}

TEST_F(LayoutUpgradeTest, OlderDatabaseGetsTheLayoutAndKeepsItsRows)
{
    const UpdateRun run = runUpdate({"3695", file});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();

    Db layout(":memory:");
    layout.exec(readText(sourceDir() + "data/order.sql"));
    Db db(file);
    EXPECT_EQ(db.columns("tuser"), layout.columns("tuser"));
    EXPECT_EQ(db.rows("SELECT count(*) FROM tuser"), QStringList{"0"});
    EXPECT_EQ(db.columns("userid"), layout.columns("userid") << "note");
    EXPECT_EQ(db.columns("report"), layout.columns("report"));
    EXPECT_EQ(db.rows("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
              (QStringList{"code_city", "shou_archived", "shou_gid", "shou_pay_time", "shou_printed", "shou_tid"}));

    // Rows keep their values, row ids and positions; new columns hold their defaults.
    EXPECT_EQ(db.rows("SELECT id, tid, 姓名, name, sendname, sendphone FROM shou ORDER BY id"),
              (QStringList{"1|T1|张三|||0571-1", "2|T2|李四|||0571-2"}));
    EXPECT_EQ(db.rows("SELECT rowid, user, email, note FROM userid"), (QStringList{"1|boss||main", "3|clerk||n'3"}));
    EXPECT_EQ(db.rows("SELECT name, 默认 FROM report"), QStringList{"EMS|0"});
    db.exec("INSERT INTO shou (tid) VALUES ('T4')");
    EXPECT_EQ(db.rows("SELECT id FROM shou WHERE tid='T4'"), QStringList{"4"}) << "an id was given out twice";

    // The start-up archive copy moves rows with "select *" into the archive's shou.
    ASSERT_TRUE(QFile::copy(shippedDir() + "backup.dba", dir.filePath("backup.dba")));
    Db archive(dir.filePath("backup.dba"));
    archive.exec("ATTACH '" + file + "' AS o");
    archive.exec("INSERT INTO shou SELECT * FROM o.shou WHERE outb=1");
    EXPECT_EQ(archive.rows("SELECT tid, 姓名, 手机, sendphone, outb FROM main.shou ORDER BY id"),
              (QStringList{"T1|张三|13800000001|0571-1|1", "T2|李四|13800000002|0571-2|1"}));
}

// A start of the program while the tool still works on a large database (a quick
// restart after the start that launched it) leaves the file to the tool: the start's
// compaction would otherwise replace it under the tool's writes.
TEST_F(LayoutUpgradeTest, AStartMeanwhileDoesNotCompactTheFileFromUnderTheTool)
{
    Db(file).exec("INSERT INTO shou (tid, 买家留言) SELECT 'B' || i, hex(randomblob(100)) FROM"
                  " (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200000) SELECT i FROM n)");
    QProcess tool;
    tool.start(builtProgramDir() + "update", {"3695", file});
    ASSERT_TRUE(tool.waitForStarted());
    bool held = false;
    while (!held && tool.state() == QProcess::Running) held = !DatabaseUse(file).tryAlone();
    ASSERT_TRUE(held) << "the tool ended before it was seen at work";

    EXPECT_THROW(compactDatabase(file, dir.filePath("item.de")), Exception);

    ASSERT_TRUE(tool.waitForFinished(ceilingMs(120000)));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    Db db(file);
    EXPECT_EQ(db.rows("SELECT count(*) FROM shou"), QStringList{"200002"});
    EXPECT_TRUE(db.columns("shou").contains("sendname"));
}

// A large archive made anew (a column missing in the middle of its order table) takes
// a while: the order database, already brought up, is free meanwhile for the other PCs'
// writes.
TEST_F(LayoutUpgradeTest, TheOrderDatabaseIsFreeWhileALargeArchiveIsMadeAnew)
{
    const QString archiveFile = dir.filePath("backup.dba");
    ASSERT_TRUE(QFile::copy(shippedDir() + "backup.dba", archiveFile));
    QFile::setPermissions(archiveFile, QFile::ReadOwner | QFile::WriteOwner);
    Db(archiveFile).exec("ALTER TABLE shou DROP COLUMN 卖家备注; INSERT INTO shou (id, tid, 买家留言) SELECT i, 'A' || i, "
                         "hex(randomblob(100)) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000)"
                         " SELECT i FROM n)");
    QProcess tool;
    tool.start(builtProgramDir() + "update", {"3695", file});
    ASSERT_TRUE(tool.waitForStarted());
    // The moment the orders' step is committed and the archive's is still under way.
    // Polled without waiting: a file the tool holds answers busy at once.
    const auto answers = [](const QString& path, const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        const int rc = sqlite3_exec(db, sql, [](void*, int, char**, char**) { return 1; }, nullptr, nullptr);
        sqlite3_close(db);
        return rc;
    };
    bool seen = false;
    while (!seen && tool.state() == QProcess::Running)
        seen = answers(file, "SELECT 1 FROM pragma_table_info('shou') WHERE name='sendname'") == SQLITE_ABORT &&
               answers(archiveFile, "BEGIN IMMEDIATE; ROLLBACK") == SQLITE_BUSY;
    ASSERT_TRUE(seen) << "the tool ended before it was seen at the archive";

    sqlite3* other = nullptr;
    sqlite3_open(file.toUtf8().constData(), &other);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO shou (tid) VALUES ('other')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    EXPECT_EQ(answers(archiveFile, "BEGIN IMMEDIATE; ROLLBACK"), SQLITE_BUSY) << "the write came after the archive's step";

    ASSERT_TRUE(tool.waitForFinished(ceilingMs(120000)));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    Db archive(archiveFile);
    EXPECT_EQ(archive.rows("SELECT count(*), count(DISTINCT id) FROM shou"), QStringList{"100000|100000"});
    EXPECT_TRUE(archive.columns("shou").contains("卖家备注"));
    EXPECT_EQ(Db(file).rows("SELECT count(*) FROM shou WHERE tid='other'"), QStringList{"1"});
}

// The program starts the tool in the program folder: the tool leaves there nothing but
// the databases it worked on and their in-use marks.
TEST_F(LayoutUpgradeTest, TheToolLeavesNoStrayFileInTheFolderItRunsIn)
{
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(builtProgramDir() + "update", {"3695", file});
    ASSERT_TRUE(tool.waitForFinished(ceilingMs(120000)));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"order.dba", "order.dba-lock"}));
}

TEST_F(LayoutUpgradeTest, TheArchiveBesideItGetsTheOrderTablesNewColumnsAndKeepsItsRowsAndIndexes)
{
    // An archive of a version whose shou ended before the parcel money columns.
    const QString archiveFile = dir.filePath("backup.dba");
    {
        Db archive(archiveFile);
        const QString sql = editTable(readText(sourceDir() + "data/order.sql"), "shou",
                                      removing({"ownpaid", "ownpost", "ownins", "ownother", "owncod"}));
        archive.exec(sql.left(sql.indexOf("\n);", sql.indexOf("CREATE TABLE shou")) + 3));
        archive.exec("CREATE INDEX shou_printime ON shou (printime)");
        archive.exec("INSERT INTO shou (id, tid, 付款总额) VALUES (100, 'A1', 12.5)");
    }

    const UpdateRun run = runUpdate({"3695", file});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();

    Db layout(":memory:");
    layout.exec(readText(sourceDir() + "data/order.sql"));
    Db archive(archiveFile);
    EXPECT_EQ(archive.columns("shou"), layout.columns("shou"));
    EXPECT_EQ(archive.rows("SELECT tid, 付款总额, ownpaid IS NULL FROM shou"), QStringList{"A1|12.5|1"});
    EXPECT_EQ(archive.rows("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
              (QStringList{"shou_order_number", "shou_printime", "shou_tid"}));
    archive.exec("ATTACH '" + file + "' AS o");
    archive.exec("INSERT INTO shou SELECT * FROM o.shou WHERE outb=1");
    EXPECT_EQ(archive.rows("SELECT count(*) FROM main.shou"), QStringList{"3"});
}

TEST_F(LayoutUpgradeTest, TheArchiveBesideGetsTheIndexesItLacks)
{
    // An archive of an older build: the shipped one without the index by order number.
    const QString archiveFile = dir.filePath("backup.dba");
    ASSERT_TRUE(QFile::copy(shippedDir() + "backup.dba", archiveFile));
    QFile::setPermissions(archiveFile, QFile::ReadOwner | QFile::WriteOwner);
    {
        Db archive(archiveFile);
        archive.exec("INSERT INTO shou (id, tid, 订单号) VALUES (7, 'T1', 'X1')");
        archive.exec("DROP INDEX shou_order_number");
    }
    const UpdateRun run = runUpdate({"3695", file});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();

    Db archive(archiveFile);
    EXPECT_EQ(archive.rows("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='shou' ORDER BY name"),
              (QStringList{"shou_order_number", "shou_printime", "shou_tid"}));
    EXPECT_EQ(archive.rows("SELECT id, tid FROM shou WHERE 订单号='X1'"), QStringList{"7|T1"});
}

TEST_F(LayoutUpgradeTest, ASecondRunChangesNothing)
{
    ASSERT_EQ(runUpdate({"3695", file}).exitCode, 0);
    const QByteArray before = fileHash(file);
    ASSERT_EQ(runUpdate({"3695", file}).exitCode, 0);
    EXPECT_EQ(fileHash(file), before);
}

TEST(UpdateArguments, WrongCallsFailWithALine)
{
    const QTemporaryDir dir;
    const QString missing = dir.filePath("order.dba");
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{}, 1},
        {{"1234"}, 1},
        {{"3695", missing, "extra"}, 1},
        {{"1514", "extra"}, 1},
        {{"3695", missing}, 2},
    };
    for (const auto& c : cases) {
        const UpdateRun run = runUpdate(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(run.errorOutput.trimmed().isEmpty()) << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing)) << "a missing database must not be created empty";
}

// The statements that name an order and its state run once per order in a batch, and
// the housekeeping's once per start over every row: each must take the index that
// narrows it most, whatever the states of the rows.
TEST(OrderLayout, EachStatementOnOrderStatesFindsItsRowsThroughTheNarrowestIndex)
{
    Db db(":memory:");
    db.exec(readText(sourceDir() + "data/order.sql"));
    struct Case {
        const char* statement;
        const char* index;
    };
    const Case cases[] = {
        {"update shou set outb=1 where outb=0 and tid='T1'", "shou_tid"},
        {"update shou set outb=1 where tid='T1' and outb=2", "shou_tid"},
        {"select id from shou where id in (1,2) or (outb in (2,3) and tid in ('T1','T2'))", "shou_tid"},
        {"select id from shou where outb=1", "shou_printed"},
        {"select id,sendtime from shou where outb=3", "shou_printed"},
        {"delete from shou where outb=2 and printime<'2024-01-01 00:00:00'", "shou_archived"},
    };
    for (const Case& c : cases) {
        const QString plan = db.rows(QStringLiteral("explain query plan ") + c.statement).join('\n');
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX ") + c.index + ' ')) << c.statement << '\n' << plan.toStdString();
    }
}

TEST_F(LayoutUpgradeTest, OwnMoneyComesFilledWhereTheRowsTellItAndEmptyWhereAParcelSummedSeveralOrders)
{
    const QString older = dir.filePath("older.dba");
    {
        Db db(older);
        db.exec(editTable(readText(sourceDir() + "data/order.sql"), "shou",
                          removing({"ownpaid", "ownpost", "ownins", "ownother", "owncod"})));
        db.exec("INSERT INTO shou (tid, 订单号, ordercount, orderno, 付款总额, 运费, 代收金额) VALUES"
                " ('X', 'X', 1, 1, 60, 8, 60),"                      // an order of its own
                " ('Y', 'Y', 2, 1, 30, 8, 0), ('Y', 'Y', 2, 2, 0, 0, 0),"   // one order's two lines
                " ('A', 'A', 2, 1, 201, 16, 0), ('A', 'B', 2, 2, 0, 0, 0)");   // two orders summed on the head
    }
    const UpdateRun run = runUpdate({"3695", older});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();

    Db db(older);
    const QString own = "CASE WHEN %1 IS NULL THEN '-' ELSE printf('%g', %1) END";
    EXPECT_EQ(db.rows("SELECT 订单号, orderno, " + own.arg("ownpaid") + ", " + own.arg("ownpost") + ", " +
                      own.arg("owncod") + " FROM shou ORDER BY id"),
              (QStringList{"X|1|60|8|60", "Y|1|30|8|0", "Y|2|0|0|0", "A|1|-|-|-", "B|2|-|-|-"}));

    // A second run finds the columns there and leaves them.
    db.exec("UPDATE shou SET ownpaid=NULL WHERE tid='X'");
    ASSERT_EQ(runUpdate({"3695", older}).exitCode, 0);
    EXPECT_EQ(db.rows("SELECT count(*) FROM shou WHERE ownpaid IS NULL AND tid='X'"), QStringList{"1"});
}
