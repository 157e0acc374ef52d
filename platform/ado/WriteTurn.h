#pragma once
// The writers of one database file in this process write in turn, first come first
// served. SQLite lets a writer that finds the file locked only look again now and then;
// a writer that commits and begins again at once (the merge pass's short batches, an
// import's) finds the file free each time first, and the one looking gives up at its
// time-out with "database is locked", however short each batch is. So a connection
// takes its turn before it locks the file for writing (a transaction, or a statement
// that writes on its own) and gives it back when the lock goes. Other processes and
// PCs still meet at the file's own lock, as before.
#include <QByteArray>

struct sqlite3;

// How long a writer waits for the writer ahead of it, here and at the file's lock.
inline constexpr int kBusyTimeoutMs = 10000;

class WriteTurn {
public:
    // Waits for the turn at writing `db`'s main file. Raises Exception "database is
    // locked" when the writer ahead keeps its turn kBusyTimeoutMs without giving it back.
    // A database without a file (in memory) has no turns.
    explicit WriteTurn(sqlite3* db);
    ~WriteTurn();
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

private:
    QByteArray file_;
    quint64 ticket_ = 0;
};
