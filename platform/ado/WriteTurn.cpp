#include "WriteTurn.h"
#include "SysUtils.h"
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

struct Turns {
    std::mutex mutex;
    std::condition_variable moved;
    // Per file: the ticket holding the turn first, then those waiting, in order.
    std::map<QByteArray, std::deque<quint64>> queues;
    // Per file: the connection whose turn it is.
    std::map<QByteArray, sqlite3*> holders;
    quint64 lastTicket = 0;
};

// Never destroyed, as the kept statements: a static connection may close last.
Turns& turns()
{
    static auto* t = new Turns;
    return *t;
}

void leave(Turns& t, const QByteArray& file, quint64 ticket)
{
    auto queue = t.queues.find(file);
    std::erase(queue->second, ticket);
    if (queue->second.empty()) t.queues.erase(queue);
    t.moved.notify_all();
}

QByteArray mainFile(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return file ? QByteArray(file) : QByteArray();
}

// The turn a call into the engine on this thread took while it waited for the file,
// and when that wait began.
struct LockWait {
    Clock::time_point since;
    std::unique_ptr<WriteTurn> turn;
};
thread_local LockWait lockWait;

int waitForLock(void* connection, int tries)
{
    auto* db = static_cast<sqlite3*>(connection);
    const Clock::time_point now = Clock::now();
    if (tries == 0) lockWait.since = now;
    const Clock::time_point deadline = lockWait.since + std::chrono::milliseconds(kBusyTimeoutMs);
    if (now >= deadline) return 0;
    // A call that holds no lock for writing takes a place among the writers of this
    // process: once it is first, the writers after it wait until it is through, so
    // writers following each other never shut it out. Meanwhile it looks at the file
    // again, for a writer still writing lets it read. One holding the file for writing
    // (its turn, or a statement that wrote without one) waits for readers only.
    if (!lockWait.turn && !WriteTurn::heldBy(db) && sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE)
        lockWait.turn = WriteTurn::placeFor(db);
    // Look again after a while, more seldom the longer it lasts.
    static constexpr int pauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const auto pause = std::chrono::milliseconds(pauses[std::min<size_t>(size_t(tries), std::size(pauses) - 1)]);
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    return 1;
}
}

WriteTurn::WriteTurn(sqlite3* db)
{
    if (!enter(db)) throw DatabaseBusy(QStringLiteral("database is locked"));
}

std::unique_ptr<WriteTurn> WriteTurn::placeFor(sqlite3* db)
{
    std::unique_ptr<WriteTurn> place(new WriteTurn);
    const QByteArray file = mainFile(db);
    if (file.isEmpty()) return place;
    Turns& t = turns();
    std::lock_guard lock(t.mutex);
    place->file_ = file;
    place->ticket_ = ++t.lastTicket;
    t.queues[file].push_back(place->ticket_);
    return place;
}

bool WriteTurn::enter(sqlite3* db)
{
    const QByteArray file = mainFile(db);
    if (file.isEmpty()) return true;
    Turns& t = turns();
    std::unique_lock lock(t.mutex);
    const quint64 ticket = ++t.lastTicket;
    std::deque<quint64>& queue = t.queues[file];
    queue.push_back(ticket);
    // The patience starts again whenever the turn moves on: a queue that moves is waited for.
    quint64 ahead = 0;
    Clock::time_point deadline = Clock::now();
    while (queue.front() != ticket) {
        if (queue.front() != ahead) {
            ahead = queue.front();
            deadline = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        }
        if (t.moved.wait_until(lock, deadline) == std::cv_status::timeout && queue.front() == ahead) {
            leave(t, file, ticket);
            return false;
        }
    }
    file_ = file;
    ticket_ = ticket;
    holder_ = db;
    t.holders[file] = db;
    return true;
}

WriteTurn::~WriteTurn()
{
    if (file_.isEmpty()) return;
    Turns& t = turns();
    std::lock_guard lock(t.mutex);
    if (holder_) t.holders.erase(file_);
    leave(t, file_, ticket_);
}

bool WriteTurn::heldBy(sqlite3* db)
{
    const QByteArray file = mainFile(db);
    Turns& t = turns();
    std::lock_guard lock(t.mutex);
    const auto holder = t.holders.find(file);
    return holder != t.holders.end() && holder->second == db;
}

void waitForLocksInTurn(sqlite3* db) { sqlite3_busy_handler(db, waitForLock, db); }

void endLockWait() { lockWait.turn.reset(); }
