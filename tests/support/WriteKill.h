#pragma once
// A kill at a statement the test names, for a child process that is to die at a known
// moment of its work however fast the machine runs: the process dies (SIGKILL: no
// handler runs, nothing is flushed) just before the `at`th statement that writes and
// whose text holds `marker` ("" for every one), counted over the connections it watches
// on every thread. One at a time, outliving the connections it watches (as it does in
// a child that dies by it).
#include <QByteArray>
#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

class WriteKill {
public:
    explicit WriteKill(int at, QByteArray marker = {});
    ~WriteKill();
    // A connection open now.
    void watch(sqlite3* db);
    // Every connection opened from now on, also by workers that open their own.
    void watchNewConnections();
    WriteKill(const WriteKill&) = delete;
    WriteKill& operator=(const WriteKill&) = delete;

private:
    static int traced(unsigned, void* context, void* statement, void*);
    void before(sqlite3_stmt* statement);

    const int at_;
    const QByteArray marker_;
    std::atomic<int> writes_ = 0;
};
