// How long a reader waits for the file while writers of this process queue for it.
#include "BackToBackWriter.h"
#include "DatabaseHolder.h"
#include "OrderDb.h"
#include "SqlStatement.h"
#include "TestTime.h"
#include "WriteTurn.h"
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <thread>

namespace {
using namespace std::chrono_literals;

// Something holding the file alone for a while, so that readers meet a locked file.
struct FileHolder {
    virtual ~FileHolder() = default;
    virtual void release() = 0;
};

// Another program (another instance, the print library, another PC) in an exclusive transaction.
struct OtherProgram : FileHolder {
    DatabaseHolder other;
    explicit OtherProgram(const OrderDb& db) : other(db.connectionString())
    {
        EXPECT_TRUE(other.opened());
        EXPECT_EQ(other.run("BEGIN EXCLUSIVE").toStdString(), "ok");
    }
    void release() override { EXPECT_EQ(other.run("COMMIT").toStdString(), "ok"); }
};

// A batch of another thread of this process whose writes outgrew its cache: the file is
// its alone until it commits.
struct OutgrownBatch : FileHolder {
    std::thread thread;
    std::atomic<bool> held{false}, go{false};
    QString failure;
    explicit OutgrownBatch(const OrderDb& db)
    {
        thread = std::thread([this, cs = db.connectionString()] {
            try {
                TADOConnection c;
                c.SetConnectionString(cs);
                SqlStatement::run(c, "CREATE TABLE IF NOT EXISTS batch (b BLOB); PRAGMA cache_size=10");
                c.BeginTrans();
                SqlStatement(c, sqliteDialect, "INSERT INTO batch VALUES (zeroblob(200000))").step();
                held = true;
                while (!go) std::this_thread::sleep_for(1ms);
                c.CommitTrans();
            } catch (const Exception& e) {
                failure = e.Message();
                held = true;
            }
        });
        while (!held) std::this_thread::sleep_for(1ms);
    }
    void release() override { go = true; }
    ~OutgrownBatch() override
    {
        go = true;
        thread.join();
        EXPECT_EQ(failure.toStdString(), "");
    }
};

struct Case {
    const char* name;
    std::function<std::unique_ptr<FileHolder>(const OrderDb&)> holder;
    bool opensItsConnection;   // the worker opening its connection, or a read on one already open
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReaderWaitTest : public ::testing::TestWithParam<Case> {};

// A writer of this process is waiting for the file when a reader comes; the file comes
// free, the writer takes it for writing and works on in its transaction a while (a
// batch of a merge pass or an import). Writing for a transaction leaves the file
// readable, so the reader reads at once, as it did before writers queued: it does not
// wait for the writer's whole transaction, which may outlast the reader's time-out.
TEST_P(ReaderWaitTest, ReadsOnceTheFileIsFreeWhileAQueuedWriterWorksOnInItsTransaction)
{
    OrderDb db;
    auto readerConnection = connect(db);
    readerConnection->Open();
    TADOConnection writerConnection;
    writerConnection.SetConnectionString(db.connectionString());
    writerConnection.Open();

    std::unique_ptr<FileHolder> holder = GetParam().holder(db);
    // The writer's transaction lasts until the reader is through, or past the reader's
    // time-out when the reader waits for it.
    std::atomic<bool> read{false}, committed{false}, readBeforeTheCommit{false};
    QString writerFailure;
    std::thread writer([&] {
        try {
            writerConnection.BeginTrans();
            waitUntil([&] { return read.load(); }, 3 * kBusyTimeoutMs);
            SqlStatement(writerConnection, sqliteDialect, "UPDATE shou SET 卖家备注='batch' WHERE id=1").step();
            writerConnection.CommitTrans();
        } catch (const Exception& e) {
            writerFailure = e.Message();
        }
        committed = true;
    });
    std::this_thread::sleep_for(200ms);   // the writer waits for the file

    int rows = -1;
    QString readerFailure;
    std::thread reader([&] {
        try {
            if (GetParam().opensItsConnection) {
                TADOConnection own;
                own.SetConnectionString(db.connectionString());
                own.Open();
                rows = openQuery(own, "select * from shou")->RecordCount();
            } else {
                rows = openQuery(*readerConnection, "select * from shou")->RecordCount();
            }
        } catch (const Exception& e) {
            readerFailure = e.Message();
        }
        readBeforeTheCommit = !committed;
        read = true;
    });
    std::this_thread::sleep_for(200ms);   // the reader waits for the file too
    holder->release();
    reader.join();
    writer.join();
    holder.reset();

    EXPECT_EQ(readerFailure.toStdString(), "");
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(readBeforeTheCommit) << "the reader waited for the writer's transaction";
    EXPECT_EQ(writerFailure.toStdString(), "");
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=1").toString().toStdString(), "batch");
}

std::unique_ptr<FileHolder> otherProgram(const OrderDb& db) { return std::make_unique<OtherProgram>(db); }
std::unique_ptr<FileHolder> outgrownBatch(const OrderDb& db) { return std::make_unique<OutgrownBatch>(db); }

INSTANTIATE_TEST_SUITE_P(
    Holders, ReaderWaitTest,
    ::testing::Values(Case{"OtherProgram_OpeningAConnection", otherProgram, true},
                      Case{"OtherProgram_OnAnOpenConnection", otherProgram, false},
                      Case{"OutgrownBatch_OpeningAConnection", outgrownBatch, true},
                      Case{"OutgrownBatch_OnAnOpenConnection", outgrownBatch, false}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
// Eight readers, each with its own connection, read over and over while two writers
// write back to back, each transaction adding one order line: no reader waits anywhere
// out its time-out (none fails), and every count read is one the writers left behind.
struct Load {
    const char* name;
    bool alone;   // the writers' batches outgrow their cache: readers wait for each commit
};

void PrintTo(const Load& l, std::ostream* os) { *os << l.name; }

class ManyReadersTest : public ::testing::TestWithParam<Load> {};

TEST_P(ManyReadersTest, EveryReaderGetsInWhileTwoWritersWriteBackToBack)
{
    OrderDb db;
    constexpr int kReaders = 8;
    static constexpr int kEach = 10;   // reads of every reader, and commits of the writers, before they stop
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0};
    std::atomic<int> committed{0};
    db.exec("CREATE TABLE batch (b BLOB)");
    QString failures[kReaders + 2];
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w) {
        threads.emplace_back([&, w] {
            try {
                TADOConnection c;
                c.SetConnectionString(db.connectionString());
                if (GetParam().alone) SqlStatement::run(c, "PRAGMA cache_size=10");
                while (!stop) {
                    c.BeginTrans();
                    if (GetParam().alone) {
                        SqlStatement(c, sqliteDialect, "DELETE FROM batch").step();
                        SqlStatement(c, sqliteDialect, "INSERT INTO batch VALUES (zeroblob(200000))").step();
                    }
                    SqlStatement(c, sqliteDialect, "INSERT INTO shou (tid) VALUES ('S')").step();
                    c.CommitTrans();
                    ++committed;
                }
            } catch (const Exception& e) {
                failures[kReaders + w] = e.Message();
                ++failed;
            }
        });
    }
    std::atomic<int> reads[kReaders] = {};
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            try {
                TADOConnection c;
                c.SetConnectionString(db.connectionString());
                c.Open();
                int last = 0;
                while (!stop) {
                    const int n = openQuery(c, "select count(*) as n from shou where tid='S'")->FieldByName("n")->AsInteger();
                    if (n < last) throw Exception(QStringLiteral("count went back from %1 to %2").arg(last).arg(n));
                    last = n;
                    ++reads[r];
                }
            } catch (const Exception& e) {
                failures[r] = e.Message();
                ++failed;
            }
        });
    }
    waitUntil([&] {
        return failed > 0 || (committed >= kEach && std::all_of(std::begin(reads), std::end(reads), [](const auto& n) { return n >= kEach; }));
    });
    stop = true;
    for (std::thread& t : threads) t.join();

    for (int i = 0; i < kReaders + 2; ++i) EXPECT_EQ(failures[i].toStdString(), "") << "thread " << i;
    for (int r = 0; r < kReaders; ++r) EXPECT_GE(reads[r].load(), kEach) << "reader " << r;
    EXPECT_GE(committed.load(), kEach);
    EXPECT_EQ(db.scalar("select count(*) from shou where tid='S'").toInt(), committed.load());
}

INSTANTIATE_TEST_SUITE_P(Writers, ManyReadersTest,
                         ::testing::Values(Load{"ForWriting", false}, Load{"Alone", true}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
// A statement run on its own that writes without waiting for a turn first (the tables
// and indexes the program makes itself when it starts using them) holds the file for
// writing while it works. When its commit then meets a read under way (a list being
// read, another PC), it waits for that read, not for the writer of this process that
// meanwhile queued behind its write: both get through once the read ends, neither
// waiting out its time-out.
struct QueuedWriter {
    const char* name;
    std::function<void(TADOConnection&)> write;
};

void PrintTo(const QueuedWriter& w, std::ostream* os) { *os << w.name; }

class UnqueuedWriteTest : public ::testing::TestWithParam<QueuedWriter> {};

// Whether `sql` is let in at once by the file's locks, on a connection of its own.
bool letsIn(const OrderDb& db, const char* sql)
{
    sqlite3* probe = nullptr;
    sqlite3_open(db.path().toUtf8().constData(), &probe);
    const int rc = sqlite3_exec(probe, sql, nullptr, nullptr, nullptr);
    sqlite3_close(probe);   // ends a transaction begun
    return rc != SQLITE_BUSY;
}

TEST_P(UnqueuedWriteTest, CommitsOnceTheReadEndsWhileAnotherWriterQueues)
{
    OrderDb db;
    auto making = connect(db);
    auto writingConnection = connect(db);
    // The read under way: the first row of a list read by another PC.
    sqlite3* reading = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &reading), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reading, "select * from shou", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);

    QString makeFailure, writeFailure;
    std::atomic<bool> made{false}, writing{false};
    std::thread maker([&] {
        try {
            // Some time at work with the file held for writing, then the commit.
            SqlStatement::run(*making, "CREATE TABLE made AS SELECT count(*) AS n FROM (WITH RECURSIVE c(i) AS "
                                       "(SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<3000000) SELECT i FROM c)");
        } catch (const Exception& e) {
            makeFailure = e.Message();
        }
        made = true;
    });
    EXPECT_TRUE(waitUntil([&] { return made || !letsIn(db, "BEGIN IMMEDIATE"); })) << "the statement never held the file";
    std::thread writer([&] {
        writing = true;
        try {
            GetParam().write(*writingConnection);
        } catch (const Exception& e) {
            writeFailure = e.Message();
        }
    });
    waitUntil([&] { return writing.load(); });
    // The statement's commit meets the read: readers that come now are kept out.
    EXPECT_TRUE(waitUntil([&] { return made || !letsIn(db, "select count(*) from shou"); }));
    EXPECT_FALSE(made) << "the statement committed past the read";
    sqlite3_reset(read);
    maker.join();
    writer.join();
    sqlite3_finalize(read);
    sqlite3_close(reading);

    EXPECT_EQ(makeFailure.toStdString(), "");
    EXPECT_EQ(writeFailure.toStdString(), "");
    EXPECT_EQ(db.scalar("select n from made").toInt(), 3000000);
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=1").toString().toStdString(), "written");
}

INSTANTIATE_TEST_SUITE_P(
    Writers, UnqueuedWriteTest,
    ::testing::Values(QueuedWriter{"Transaction",
                                   [](TADOConnection& c) {
                                       c.BeginTrans();
                                       SqlStatement(c, sqliteDialect, "UPDATE shou SET 卖家备注='written' WHERE id=1").step();
                                       c.CommitTrans();
                                   }},
                      QueuedWriter{"StatementOnItsOwn",
                                   [](TADOConnection& c) {
                                       SqlStatement(c, sqliteDialect, "UPDATE shou SET 卖家备注='written' WHERE id=1").step();
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
// The windows' thread opens a long list (its rest read on behind) and at once saves an
// edit through another connection, while a worker writes back to back with the file held
// alone: the save waits for the list's rest and the worker's commit, never its time-out.
TEST(ListAndSaveOnOneThreadTest, SaveWhileTheListIsReadOnBehindAndAWorkerWrites)
{
    OrderDb db;
    db.exec("INSERT INTO shou (tid) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<5000) "
            "SELECT 'L' || i FROM c");
    auto list = connect(db);
    auto save = connect(db);
    auto worker = std::make_unique<BackToBackWriter>(db.connectionString(), BackToBackWriter::Holds::Alone);
    QString failure;
    try {
        for (int i = 0; i < 10; ++i) {
            auto q = openQuery(*list, "select * from shou order by id");
            TADOQuery edit;
            edit.SetConnection(save.get());
            edit.SQL()->Add("update shou set 卖家备注=:m where id=1");
            edit.Parameters()->ParamByName("m")->SetValue(QString::number(i));
            edit.ExecSQL();
            EXPECT_EQ(q->RecordCount(), 5004);
        }
    } catch (const Exception& e) {
        failure = e.Message();
    }
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(worker->failure().toStdString(), "");
    worker.reset();   // the raw read below takes no turn
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=1").toString().toStdString(), "9");
}
}  // namespace
