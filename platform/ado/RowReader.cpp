#include "RowReader.h"
#include "RowBlocks.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include "Threads.h"
#include "Workers.h"
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

namespace {
struct PendingReads {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};

// Never destroyed, as the kept statements: a static connection may close last.
PendingReads& pending()
{
    static auto* p = new PendingReads;
    return *p;
}
}

Row currentRow(RowBuilder& b, sqlite3_stmt* s)
{
    const int n = sqlite3_column_count(s);
    b.start(n);
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: b.addInteger(sqlite3_column_int64(s, c)); break;
        case SQLITE_FLOAT: b.addFloat(sqlite3_column_double(s, c)); break;
        case SQLITE_NULL: b.addNull(); break;
        default: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            b.addText(text, size_t(sqlite3_column_bytes(s, c)));
            break;
        }
        }
    }
    return b.finish();
}

struct RowReader::Shared {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::vector<Row> rows;
    QString error;
    // Touched only on the thread that made the reader.
    std::function<void()> arrived;
};

bool RowReader::canReadBehind()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

RowReader::RowReader(std::unique_ptr<SqlStatement> statement, std::function<void()> arrived)
    : shared_(std::make_shared<Shared>()), statement_(std::move(statement))
{
    shared_->arrived = std::move(arrived);
    {
        std::lock_guard lock(pending().mutex);
        ++pending().count;
    }
    // One of the program's workers until its thread has handed the rest over: the end
    // waits for it while the windows stand. The read is not cut short there: it runs
    // without pause anyway, and a list read in part would pass for the whole.
    thread_ = std::thread([shared = shared_, st = statement_.get(), running = std::make_shared<RunningWorker>(nullptr)] {
        std::vector<Row> rows;
        QString error;
        sqlite3_stmt* s = st->handle();
        RowBuilder b;
        try {
            const BulkRows bulk;
            while (!shared->stop.load(std::memory_order_relaxed) && st->step()) rows.push_back(currentRow(b, s));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Stopped part-way: the read ends here, and with it the lock.
        if (shared->stop) sqlite3_reset(s);
        {
            std::lock_guard lock(pending().mutex);
            if (--pending().count == 0) pending().idle.notify_all();
        }
        {
            std::lock_guard lock(shared->mutex);
            shared->rows = std::move(rows);
            shared->error = error;
            shared->done = true;
        }
        shared->doneChanged.notify_all();
        if (shared->stop) return;
        TThread::Queue([shared] {
            if (shared->arrived) shared->arrived();
        });
    });
}

RowReader::~RowReader()
{
    shared_->arrived = nullptr;
    shared_->stop = true;
    thread_.join();
}

std::vector<Row> RowReader::take()
{
    shared_->arrived = nullptr;
    std::unique_lock lock(shared_->mutex);
    shared_->doneChanged.wait(lock, [this] { return shared_->done; });
    if (!shared_->error.isEmpty()) throw Exception(shared_->error);
    return std::move(shared_->rows);
}

void waitForPendingReads()
{
    std::unique_lock lock(pending().mutex);
    pending().idle.wait(lock, [] { return pending().count == 0; });
}
