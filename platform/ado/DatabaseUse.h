#pragma once
// Who has a database file open. Every connection holds a shared lock on the file
// "<database>-lock" beside it for as long as it is open; the compaction takes that
// lock alone, so it never replaces a file that another connection still has open
// (in this process, in another instance, or on another PC of the LAN share): that
// connection would go on with the replaced file, and its writes would fail or be lost.
// The locks are byte-range locks, which file servers pass on to the server, and
// the system drops them when the process ends however it ends.
#include <QString>

class DatabaseUse {
public:
    // Opens (and makes when missing) the lock file beside `databaseFile`.
    explicit DatabaseUse(const QString& databaseFile);
    ~DatabaseUse();
    DatabaseUse(const DatabaseUse&) = delete;
    DatabaseUse& operator=(const DatabaseUse&) = delete;

    // Marks the file as in use beside the other connections; waits while it is being
    // compacted. Where no lock file can be made (a folder nobody may write in) there
    // is no mark, and nothing can be compacted there either.
    void share();
    // Takes the file alone: false while any other connection has it open, or when
    // that cannot be told.
    bool tryAlone();

private:
    int fd_ = -1;
};
