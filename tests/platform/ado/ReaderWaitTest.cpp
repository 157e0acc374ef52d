// How long a reader waits for the file while writers of this process queue for it.
#include "DatabaseHolder.h"
#include "OrderDb.h"
#include "SqlStatement.h"
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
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
    constexpr auto transactionLasts = 2500ms;
    QString writerFailure;
    std::thread writer([&] {
        try {
            writerConnection.BeginTrans();
            std::this_thread::sleep_for(transactionLasts);
            SqlStatement(writerConnection, sqliteDialect, "UPDATE shou SET 卖家备注='batch' WHERE id=1").step();
            writerConnection.CommitTrans();
        } catch (const Exception& e) {
            writerFailure = e.Message();
        }
    });
    std::this_thread::sleep_for(200ms);   // the writer waits for the file

    int rows = -1;
    QString readerFailure;
    Clock::time_point readerDone;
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
        readerDone = Clock::now();
    });
    std::this_thread::sleep_for(200ms);   // the reader waits for the file too
    const Clock::time_point freed = Clock::now();
    holder->release();
    reader.join();
    writer.join();
    holder.reset();

    EXPECT_EQ(readerFailure.toStdString(), "");
    EXPECT_EQ(rows, 4);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(readerDone - freed);
    EXPECT_LT(waited.count(), 1000) << "the reader waited for the writer's transaction";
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
