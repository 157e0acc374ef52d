// Start-up compaction never leaves the program without a whole database.
#include "DatabaseHolder.h"
#include "OrderDb.h"
#include "TestTime.h"
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {
struct CompactionTest : ::testing::Test {
    OrderDb db;
    QString temp = db.dirPath() + "/item.de";

    QByteArray contents() const
    {
        QFile f(db.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(CompactionTest, ShrinksTheFileAndKeepsEveryRow)
{
    db.exec("insert into shou (tid,买家留言) select 'X', hex(randomblob(500)) from "
            "(with recursive n(i) as (select 1 union all select i+1 from n where i<2000) select i from n)");
    db.exec("delete from shou where tid='X'");
    QFile leftover(temp);   // a broken copy from an interrupted start
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("partial");
    leftover.close();
    const qint64 before = QFileInfo(db.path()).size();

    compactDatabase(db.path(), temp);

    EXPECT_LT(QFileInfo(db.path()).size(), before);
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(db.scalar("select count(*) from shou").toInt(), 4);
    EXPECT_EQ(db.scalar("select 姓名 from shou where id=4").toString(), "李四");
    EXPECT_EQ(db.scalar("pragma integrity_check").toString(), "ok");
}

TEST_F(CompactionTest, FailedCopyLeavesTheOriginalUntouched)
{
    const QByteArray original = contents();
    EXPECT_THROW(compactDatabase(db.path(), db.dirPath() + "/no/such/folder/item.de"), Exception);
    EXPECT_EQ(contents(), original);

    // The original gone and a copy left: the copy may be the only one.
    ASSERT_TRUE(QFile::rename(db.path(), temp));
    EXPECT_THROW(compactDatabase(db.path(), temp), Exception);
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_FALSE(QFile::exists(db.path()));   // nothing made up in its place
}

// Another program has the file open (another instance, the print library of one,
// another PC on the share), idle or in the middle of a save: the compaction leaves
// the file to it, and what it writes afterwards, the end of that save included,
// lands in the file everybody opens.
TEST_F(CompactionTest, AFileAnotherProgramHasOpenIsLeftToIt)
{
    struct Case {
        const char* name;
        const char* before;  // run before the compaction
        const char* after;   // and after it
        const char* landed;
    };
    const Case cases[] = {
        {"idle", "select 1", "insert into shou (tid) values ('after')", "after"},
        {"in the middle of a save", "begin; insert into shou (tid) values ('before')",
         "insert into shou (tid) values ('after'); commit", "before,after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("delete from shou where tid in ('before','after')");
        DatabaseHolder other(db.connectionString());
        ASSERT_TRUE(other.opened());
        ASSERT_EQ(other.run(c.before), "ok");

        try {
            compactDatabase(db.path(), temp);
        } catch (const Exception&) {
        }

        EXPECT_EQ(other.run(c.after), "ok");
        EXPECT_EQ(db.scalar("select group_concat(tid) from (select tid from shou where tid in ('before','after') "
                            "order by id)").toString(), c.landed);
        EXPECT_FALSE(QFile::exists(temp));
    }
}

// A program that is none of ours (a database tool, a script) leaves no mark: a write it
// has under way keeps the file as it is, and one it begins after the compaction either
// lands in the compacted file or fails; none is reported done and lost.
TEST_F(CompactionTest, AWriteOfAProgramNotOursIsNeverLost)
{
    struct Case {
        const char* name;
        const char* before;  // run before the compaction
        const char* after;   // and after it
        bool compacted;
    };
    const Case cases[] = {
        {"in the middle of a write", "begin immediate; insert into shou (tid) values ('outside')", "commit", false},
        {"open and idle", "select 1", "insert into shou (tid) values ('outside')", true},
        {"in the middle of a read", "begin; select count(*) from shou", "insert into shou (tid) values ('outside'); commit", true},
        // A tool that switches the file to a write-ahead log: its log beside the file would
        // be laid over the compacted copy, whose pages are numbered anew; the file is left.
        {"writing through a log",
         "insert into shou (tid,买家留言) select 'gap', hex(randomblob(500)) from"
         " (with recursive n(i) as (select 1 union all select i+1 from n where i<2000) select i from n);"
         " delete from shou where tid='gap' and id % 2 = 0; pragma journal_mode=wal",
         "delete from shou where tid='gap' and id % 3 = 0; insert into shou (tid,买家留言) select 'gap', hex(randomblob(300))"
         " from (with recursive n(i) as (select 1 union all select i+1 from n where i<500) select i from n);"
         " insert into shou (tid) values ('outside')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("delete from shou where tid in ('outside', 'gap')");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.before, nullptr, nullptr, nullptr), SQLITE_OK);
        const QByteArray before = contents();

        bool compacted = true;
        try {
            compactDatabase(db.path(), temp);
        } catch (const Exception&) {
            compacted = false;
        }
        const bool landed = sqlite3_exec(other, c.after, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(other);

        EXPECT_EQ(compacted, c.compacted);
        if (!compacted) {
            EXPECT_EQ(contents().size(), before.size());
        }
        EXPECT_EQ(db.scalar("select count(*) from shou where tid='outside'").toInt(), landed ? 1 : 0);
        EXPECT_EQ(db.scalar("select count(*) from shou where tid not in ('outside', 'gap')").toInt(), 4);
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_EQ(db.scalar("pragma integrity_check").toString().toStdString(), "ok");
    }
}

// A connection of this process (the print library's) counts too; once the last one
// has closed, the file is compacted again.
TEST_F(CompactionTest, TheFileIsCompactedOnceTheLastConnectionHasClosed)
{
    auto connection = connect(db);
    connection->Open();
    const QByteArray before = contents();
    EXPECT_THROW(compactDatabase(db.path(), temp), Exception);
    EXPECT_EQ(contents(), before);

    connection->Close();
    EXPECT_NO_THROW(compactDatabase(db.path(), temp));
    EXPECT_EQ(db.scalar("select count(*) from shou").toInt(), 4);
}

// A connection opened while the compaction runs waits for it and then works on the
// compacted file: nothing it writes goes into the file being replaced.
TEST_F(CompactionTest, AConnectionOpenedMeanwhileWorksOnTheCompactedFile)
{
    db.exec("insert into shou (tid,买家留言) select 'X', hex(randomblob(250)) from "
            "(with recursive n(i) as (select 1 union all select i+1 from n where i<60000) select i from n)");
    std::thread compaction([&] { EXPECT_NO_THROW(compactDatabase(db.path(), temp)); });
    waitUntil([&] { return QFile::exists(temp); }, 10000);

    auto connection = connect(db);
    TADOQuery insert;
    insert.SetConnection(connection.get());
    insert.SQL()->Add("insert into shou (tid) values ('meanwhile')");
    insert.ExecSQL();
    compaction.join();

    EXPECT_EQ(db.scalar("select count(*) from shou where tid='meanwhile'").toInt(), 1);
}

// A program that died in the middle of a write leaves its rollback journal
// beside the half-written file. Compacting must not make a copy of the half-
// written pages (and leave the journal to be played over the copy): whatever
// the compaction does, the next connection sees the rows as they were.
TEST_F(CompactionTest, InterruptedWriteIsRolledBackNotCompacted)
{
    db.exec("insert into shou (tid,买家留言) select 'X', hex(randomblob(300)) from "
            "(with recursive n(i) as (select 1 union all select i+1 from n where i<1000) select i from n)");
    const QString crashed = db.dirPath() + "/crashed";
    ASSERT_TRUE(QDir().mkpath(crashed));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &writer), SQLITE_OK);
    // A small page cache makes the update write changed pages into the file
    // before it commits, as a large write does.
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA cache_size=10; BEGIN; update shou set 买家留言='half-written'",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(QFile::copy(db.path(), crashed + "/order.dba"));
    ASSERT_TRUE(QFile::copy(db.path() + "-journal", crashed + "/order.dba-journal"));
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    try {
        compactDatabase(crashed + "/order.dba", crashed + "/item.de");
    } catch (const Exception&) {
        // Refusing is sound too: the file stays as it was, journal and all.
    }
    EXPECT_FALSE(QFile::exists(crashed + "/item.de"));
    TADOConnection c;
    c.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + crashed + "/order.dba;Jet OLEDB:Database Password=");
    auto q = openQuery(c, "select count(*) as n, sum(买家留言='half-written') as half from shou");
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 1004);
    EXPECT_EQ(q->FieldByName("half")->AsInteger(), 0);
    auto check = openQuery(c, "pragma integrity_check");
    EXPECT_EQ(check->Fields(0)->AsString(), "ok");
}
}  // namespace
