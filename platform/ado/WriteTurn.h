#pragma once
// The writers of one database file in this process write in turn, first come first
// served. SQLite lets a connection that finds the file locked only look again now and
// then; a writer that commits and begins again at once (the merge pass's short batches,
// an import's, the windows' saves) finds the file free each time first, and the one
// looking gives up at its time-out with "database is locked", however short each batch
// is. So a connection takes its turn before it locks the file for writing (a
// transaction, or a statement that writes on its own) and gives it back when the lock
// goes. A connection that only reads (a worker opening its connection, a list being
// read) and finds the file locked by a writer of this process queues for a turn the
// same way, so the writers behind let it in (waitForLocksInTurn). Other processes and
// PCs still meet at the file's own lock, as before.
#include <QByteArray>
#include <chrono>
#include <memory>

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

    // A place in the queue of `db`'s file, taken without waiting for it: the writers
    // that come after it wait for it to go once it is first.
    static std::unique_ptr<WriteTurn> placeFor(sqlite3* db);
    // Whether the turn at `db`'s file is `db`'s own now.
    static bool heldBy(sqlite3* db);

private:
    WriteTurn() = default;
    // Queues and waits; false (out of the queue again) when the patience ran out.
    bool enter(sqlite3* db);

    QByteArray file_;
    quint64 ticket_ = 0;
    sqlite3* holder_ = nullptr;   // the connection whose turn it is, once it was waited for
};

// Has `db` wait up to kBusyTimeoutMs for its file's locks. While a writer of this
// process holds the file, `db` waits in the writers' queue and holds the turn from
// then until the call into the engine that waited ends (endLockWait), so that it is
// never shut out by writers that follow each other; other processes and PCs are
// looked for again now and then, as the engine does by itself.
void waitForLocksInTurn(sqlite3* db);
// Gives back the turn that the calling thread's last call into the engine took while
// it waited for the file. Called after every such call; nothing to do when none was taken.
void endLockWait();
