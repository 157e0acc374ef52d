// The main window's start-up: DPI class, time base, compaction, connections, the
// shop table and the print library.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "TForm1.h"
#include "TestTime.h"
#include "TimeBase.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <sqlite3.h>
#include <thread>

namespace {
// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whole means that SQLite's own check reports "ok" and the shop table has at least one row, so an
// empty but valid database does not count. Opening read-only keeps a missing file from being
// created by the check itself.
bool isCompleteDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, and it has to be closed too;
        // closing a null one does nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* check = nullptr;
    // The check gives the single row "ok" for a sound file and rows describing the damage
    // otherwise, so the first row decides.
    bool ok = sqlite3_prepare_v2(db, "pragma integrity_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    sqlite3_stmt* users = nullptr;
    // A failed first check skips this query; `users` then stays null, which finalize accepts. Both
    // statements must be finalized before the close, which would otherwise refuse and leave the
    // file open.
    ok = ok && sqlite3_prepare_v2(db, "select count(*) from tuser", -1, &users, nullptr) == SQLITE_OK &&
         sqlite3_step(users) == SQLITE_ROW && sqlite3_column_int(users, 0) > 0;
    sqlite3_finalize(users);
    sqlite3_close(db);
    return ok;
}
}

// The pair holds the pixels per inch and the DPI class expected for them.
class DpiTest : public AppTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DpiTest, TheScreenResolutionGivesTheDpiClassAndTheDefaultRowHeight)
{
    const auto [ppi, dpiClass] = GetParam();
    Screen->SetPixelsPerInch(ppi);
    createMainWindow();
    EXPECT_EQ(Form1->dpiClass, dpiClass);
    // Integer arithmetic, rounding down: 96 gives 39, 120 gives 48 (from 48.75), 144 gives 58 and
    // 192 gives 78.
    EXPECT_EQ(Form1->DBGridEh1->RowHeight(), ppi * 39 / 96);
    EXPECT_EQ(Form1->DBGridEh3->RowHeight(), ppi * 39 / 96);
}

// The class is not simply a running step: 96 to 168 give 0 to 3, but 192 gives 192 itself.
INSTANTIATE_TEST_SUITE_P(Resolutions, DpiTest,
                         ::testing::Values(std::pair{96, 0}, std::pair{120, 1}, std::pair{144, 2}, std::pair{168, 3},
                                           std::pair{192, 192}));

TEST(TimeBase, AddsWholeSecondsOfTheTickCountWithoutTimeZoneShift)
{
    const qint64 day = 19000LL * 86400;  // 2022-01-08 00:00:00
    // The base is in seconds and the tick count in milliseconds, of which only whole seconds
    // count: 999 adds nothing, 5999 adds 5.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", timeBaseDateTime(day, 999)), "2022-01-08 00:00:00");
    EXPECT_EQ(timeBaseDateTime(day, 5999).Val(), timeBaseDateTime(day + 5, 0).Val());
    // Far beyond the 49.7 days of a 32-bit count: no wrap.
    EXPECT_EQ(timeBaseDateTime(day, 5000000000ULL).Val(), timeBaseDateTime(day + 5000000, 0).Val());
}

TEST_F(AppTest, StartUpTakesTheTimeBaseFromTheClock)
{
    createMainWindow();
    const double now = TDateTime::FromQDateTime(QDateTime::currentDateTime()).Val();
    // A TDateTime counts days, so 2.0 / 86400 allows two seconds between the start taking the
    // clock and this test reading it.
    EXPECT_NEAR(timeBaseNow(Form1->serverTimeBase).Val(), now, 2.0 / 86400);
}

TEST_F(AppTest, ALeftoverCopyIsRemovedAndTheOrderDatabaseCompacted)
{
    // Dropping the table leaves its roughly 400000 bytes as free pages inside the file, which does
    // not shrink by itself; this is what gives the start something to compact.
    execSql("order.dba", "create table filler (x); insert into filler values (randomblob(400000)); drop table filler");
    const qint64 sizeBefore = QFileInfo(file("order.dba")).size();
    QFile leftover(file("item.de"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half a copy");
    leftover.close();

    createMainWindow();

    EXPECT_FALSE(QFileInfo::exists(file("item.de")));
    // The leftover's removal alone would not show that a compaction ran; the smaller file does.
    EXPECT_LT(QFileInfo(file("order.dba")).size(), sizeBefore);
    EXPECT_TRUE(isCompleteDatabase(file("order.dba")));
    EXPECT_TRUE(Form1->ADOTable1->Active());
}

// With the order database gone, the copy may be the last whole set of orders, so the start must
// not clear it away as it does a leftover beside an existing database.
TEST_F(AppTest, ACopyLeftWithoutTheOrderDatabaseIsKept)
{
    collectUnexpectedDialogs = true;
    ASSERT_TRUE(QFile::rename(file("order.dba"), file("item.de")));

    createMainWindow();

    EXPECT_TRUE(isCompleteDatabase(file("item.de")));
    // The assertion guards the access to the first entry below.
    ASSERT_FALSE(unexpectedDialogs.isEmpty());
    EXPECT_EQ(unexpectedDialogs[0], "文件缺失，请重新安装程序！");
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(AppTest, AFileWithFewFreePagesIsNotCopied)
{
    // The same filler as in the compaction test, but the table stays, so its pages are in use and
    // there is little to gain from a copy.
    execSql("order.dba", "create table filler (x); insert into filler values (randomblob(400000))");
    const QByteArray before = contents(file("order.dba"));

    createMainWindow();

    // Compared byte for byte, because a rewritten file could hold the same rows and pass a query.
    EXPECT_EQ(contents(file("order.dba")), before);
    EXPECT_TRUE(Form1->ADOTable1->Active());
}

TEST_F(AppTest, AFailedReplaceLeavesTheOrderDatabaseWholeAndStartUpGoesOn)
{
    // Free pages again, so that the start has a reason to compact; without them the unchanged file
    // would say nothing about a failed attempt.
    execSql("order.dba", "create table filler (x); insert into filler values (randomblob(400000)); drop table filler");
    // A leftover that cannot be removed makes the compaction fail.
    ASSERT_TRUE(QDir().mkpath(file("item.de/blocked")));
    const QByteArray before = contents(file("order.dba"));

    createMainWindow();

    EXPECT_EQ(contents(file("order.dba")), before);
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    EXPECT_TRUE(Form1->ADOTable1->Active());
    EXPECT_FALSE(Application->Terminated());
}

// The compaction killed a number of milliseconds after its copy has appeared.
class CompactionKillTest : public AppTest, public ::testing::WithParamInterface<int> {};

// The compaction program runs here on its own, as a separate process that can be killed without
// ending the test. The order database is checked twice: right after the kill, and after a start
// that finds the half-made copy.
TEST_P(CompactionKillTest, LeavesTheWholeOrderDatabaseAndTheNextStartCompactsIt)
{
    // Enough rows that copying them takes a while.
    execSql("order.dba", "insert into shou (tid, 买家留言) select 'K' || i, hex(randomblob(250)) from "
                         "(with recursive n(i) as (select 1 union all select i+1 from n where i<60000) select i from n)");
    const QString rows = queryValue("order.dba", "select count(*) from shou");
    QProcess compaction;
    compaction.start(QString::fromUtf8(COMPACT_ORDER_DATABASE), {file("order.dba"), file("item.de")});
    ASSERT_TRUE(compaction.waitForStarted());
    waitUntil([&] { return QFileInfo::exists(file("item.de")); }, 10000);
    ASSERT_TRUE(QFileInfo::exists(file("item.de"))) << "the copy never appeared";
    // Counted from the moment the copy is seen: 0 kills at once, the larger values let the copying
    // get further.
    QThread::msleep(GetParam());
    compaction.kill();
    // The process must be gone, and its hold on the files with it, before the database is checked.
    ASSERT_TRUE(compaction.waitForFinished());

    EXPECT_TRUE(isCompleteDatabase(file("order.dba")));
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), rows);

    createMainWindow();

    EXPECT_FALSE(QFileInfo::exists(file("item.de")));
    EXPECT_TRUE(isCompleteDatabase(file("order.dba")));
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), rows);
    EXPECT_TRUE(Form1->ADOTable1->Active());
    EXPECT_FALSE(Application->Terminated());
    // Reached only after the checks above have run, and their failures still count. A run that
    // ended by itself never tested an interrupted copy, so it is shown as skipped instead of
    // passed.
    if (compaction.exitStatus() == QProcess::NormalExit) GTEST_SKIP() << "the compaction ended before the kill";
}

INSTANTIATE_TEST_SUITE_P(Moments, CompactionKillTest, ::testing::Values(0, 30, 120));

// Another program has the order database open while this one starts: a second
// instance on this PC, or, when this PC is the LAN server, another PC through the
// share. The start leaves the file to it: a save it has under way and what it saves
// afterwards land whole in the database this program works on.
class OrderDatabaseInUseTest : public AppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OrderDatabaseInUseTest, TheStartLeavesTheFileToItAndItsLaterSavesLand)
{
    const bool throughTheShare = GetParam();
    if (throughTheShare) {
        ASSERT_TRUE(QDir().mkpath(lanRoot() + "srv"));
        // The share is a link to this test's own folder, so both paths lead to one and the same
        // file. The target is absolute because a relative one would be resolved from the link's
        // folder.
        ASSERT_TRUE(QFile::link(QDir(dir.path()).absolutePath(), lanRoot() + "srv/Tessaly"));
    }
    DatabaseHolder other(orderDbConnectionString(dir.path(), throughTheShare ? "srv" : ""));
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run("insert into shou (tid) values ('first half')"), "ok");

    createMainWindow();

    // Had the start put a compacted copy in the file's place, this connection would still write to
    // the old file, and the row would be missing from the query below, which opens the file by its
    // path.
    EXPECT_EQ(other.run("insert into shou (tid) values ('second half')"), "ok");
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou where tid like '% half' order by id"),
              (QStringList{"first half", "second half"}));
    EXPECT_TRUE(Form1->ADOTable1->Active());
    EXPECT_FALSE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Holders, OrderDatabaseInUseTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AnotherPcThroughTheShare" : "AnotherInstance"; });

// A program that is none of ours (a database tool, a script) is writing to the order
// database as this one starts, and commits a moment later: its write is not lost to
// the compaction, and lands in the database this program works on.
TEST_F(AppTest, AWriteOfAnotherProgramUnderWayAtTheStartLands)
{
    // Free pages enough for the start to compact the file.
    execSql("order.dba", "insert into shou (tid, 买家留言) select 'K' || i, hex(randomblob(250)) from "
                         "(with recursive n(i) as (select 1 union all select i+1 from n where i<20000) select i from n)");
    // The deleted rows' pages stay in the file as free pages.
    execSql("order.dba", "delete from shou where tid like 'K%'");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file("order.dba")).constData(), &other), SQLITE_OK);
    // "begin immediate" takes the write lock at once, so the insert is pending and the file locked
    // against other writers when the start begins.
    ASSERT_EQ(sqlite3_exec(other, "begin immediate; insert into shou (tid) values ('outside')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    int committed = -1;
    // The commit needs a thread of its own, since createMainWindow() keeps this one busy while the
    // lock is held.
    std::thread commitLater([&] {
        QThread::msleep(1500);
        committed = sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    });

    createMainWindow();
    // Joined before `committed` is read and the connection closed, as the thread uses both.
    commitLater.join();

    EXPECT_EQ(committed, SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou where tid='outside'"), QStringList{"outside"});
    EXPECT_TRUE(Form1->ADOTable1->Active());
}

// The same tool having switched the file to a write-ahead log, open and idle as this
// program starts, writing a moment later: the file this program works on stays whole
// (the tool's write either lands in it or fails).
TEST_F(AppTest, AToolWritingThroughALogBesideTheFileLeavesItWholeAtTheStart)
{
    execSql("order.dba", "insert into shou (tid, 买家留言) select 'K' || i, hex(randomblob(250)) from "
                         "(with recursive n(i) as (select 1 union all select i+1 from n where i<20000) select i from n)");
    // Rows 1 to 15000 go, for the free pages; the 5000 left give the tool rows to delete after the
    // start.
    execSql("order.dba", "delete from shou where tid like 'K%' and cast(substr(tid, 2) as int) <= 15000");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file("order.dba")).constData(), &other), SQLITE_OK);
    // The log mode is stored in the file and so holds for later connections too. Both statements
    // run to their end, so no transaction stays open.
    ASSERT_EQ(sqlite3_exec(other, "pragma journal_mode=wal; select count(*) from shou", nullptr, nullptr, nullptr), SQLITE_OK);

    createMainWindow();
    // Execution stops at the first error, so a failed delete also means no insert. Taking every
    // third id spreads the changes over the remaining rows' pages.
    const bool landed = sqlite3_exec(other, "delete from shou where tid like 'K%' and id % 3 = 0;"
                                            " insert into shou (tid) values ('outside')", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);

    EXPECT_EQ(queryValue("order.dba", "pragma integrity_check").toStdString(), "ok");
    // Either outcome is accepted, but it must match what the tool was told: the row is there
    // exactly when its write succeeded.
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou where tid='outside'"), landed ? QStringList{"outside"} : QStringList());
    EXPECT_TRUE(Form1->ADOTable1->Active());
}

TEST_F(AppTest, ALanServerIsUsedForBothDatabasesAndNamedToThePrintLibrary)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    // The share gets files of its own, so the paths below tell it from the local folder.
    ASSERT_TRUE(QFile::copy(file("order.dba"), share + "order.dba"));
    ASSERT_TRUE(QFile::copy(file("backup.dba"), share + "backup.dba"));
    writeSettings("[rname]\nid=srv\n");

    createMainWindow();

    // Canonical paths compare the files themselves, however each path is spelled.
    EXPECT_EQ(QFileInfo(Form1->ADOConnection2->DatabaseFile()).canonicalFilePath(),
              QFileInfo(share + "order.dba").canonicalFilePath());
    EXPECT_EQ(QFileInfo(Form1->ADOConnection1->DatabaseFile()).canonicalFilePath(),
              QFileInfo(share + "backup.dba").canonicalFilePath());
    EXPECT_EQ(Form1->Edit21->Text(), "srv");
    // Exactly one call is expected, carrying the server's name as its fourth field.
    EXPECT_EQ(printCalls(), QStringList{"20|0|0|srv|0|0|0|0"});
}

TEST_F(AppTest, TheFirstShopBecomesCurrentAndNoOrderStaysTicked)
{
    // Two of the three orders start with gid 1, so the count of 0 at the end shows that the start
    // reset them. The shop's type is changed before the window is created, as the start reads it.
    execSql("order.dba", "update tuser set type='OTHERS', ver=1, sess='s-1';"
                         "insert into shou (tid, gid) values ('t1', 1), ('t2', 1), ('t3', 0)");

    createMainWindow();

    EXPECT_EQ(Form1->waybillChannel, 2);
    EXPECT_EQ(Form1->shopSess, "s-1");
    EXPECT_EQ(Form1->Label61->Caption(), Form1->Label65->Caption());
    EXPECT_EQ(Form1->DBLookupComboBox1->KeyValue().toString(), "admin");
    EXPECT_EQ(Form1->DBLookupComboboxEh1->KeyValue().toString(), "admin");
    // Asked through the window's own query, so the answer comes from the database the program
    // works on.
    Form1->ADOQuery3->SQL()->Clear();
    Form1->ADOQuery3->SQL()->Add("select count(*) as n from shou where gid=1");
    Form1->ADOQuery3->Open();
    EXPECT_EQ(Form1->ADOQuery3->FieldByName("n")->AsInteger(), 0);
}

// The counterpart of the test above: with the shop table left as installed, the channel is 1 and
// the two labels differ.
TEST_F(AppTest, TheFirstRelayBaseStaysForAShopOfTheFirstInterface)
{
    createMainWindow();
    EXPECT_NE(Form1->Label61->Caption(), Form1->Label65->Caption());
    EXPECT_EQ(Form1->waybillChannel, 1);
    EXPECT_EQ(Form1->PageControl1->ActivePageIndex(), 0);
    // The first page is the active one although its tab is hidden.
    EXPECT_FALSE(Form1->PageControl1->Pages(0)->TabVisible());
}

TEST_F(AppTest, ALibraryWithoutTaskKeysIsLeftUnboundWithoutAMessage)
{
    // Installed before the window is created, because the start does the binding; both function
    // pointers must then be null.
    installPrintLibrary(PRINT_LIBRARY_WITHOUT_TASKKEYS);
    createMainWindow();
    EXPECT_EQ(Form1->taskKeysFn, nullptr);
    EXPECT_EQ(Form1->md5BasegwFn, nullptr);
}
