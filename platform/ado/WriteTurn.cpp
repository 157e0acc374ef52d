#include "WriteTurn.h"
#include "SysUtils.h"
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <sqlite3.h>

namespace {
struct Turns {
    std::mutex mutex;
    std::condition_variable moved;
    // Per file: the ticket holding the turn first, then those waiting, in order.
    std::map<QByteArray, std::deque<quint64>> queues;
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
}

WriteTurn::WriteTurn(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return;
    Turns& t = turns();
    std::unique_lock lock(t.mutex);
    file_ = file;
    ticket_ = ++t.lastTicket;
    std::deque<quint64>& queue = t.queues[file_];
    queue.push_back(ticket_);
    // The patience starts again whenever the turn moves on: a queue that moves is waited for.
    quint64 ahead = 0;
    auto deadline = std::chrono::steady_clock::now();
    while (queue.front() != ticket_) {
        if (queue.front() != ahead) {
            ahead = queue.front();
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        }
        if (t.moved.wait_until(lock, deadline) == std::cv_status::timeout && queue.front() == ahead) {
            leave(t, file_, ticket_);
            throw Exception(QStringLiteral("database is locked"));
        }
    }
}

WriteTurn::~WriteTurn()
{
    if (file_.isEmpty()) return;
    Turns& t = turns();
    std::lock_guard lock(t.mutex);
    leave(t, file_, ticket_);
}
