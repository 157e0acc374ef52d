#pragma once
// A disk that fills up at one statement: the statements that fire `when` (a trigger's
// event, e.g. "before update on shou when old.orderno=3") on the database file `path`
// find no room, on whichever connection of this process runs them. The room ends there
// as it does for a real full disk: the connection may not grow the file by another page,
// and the statement needs more pages than the file has free, so the engine refuses it
// with its own full-disk result. Statements that came before it had their room.
#include <QString>

struct sqlite3;

class FullDisk {
public:
    FullDisk(const QString& path, const QString& when);
    // Room again for every connection.
    ~FullDisk() { lift(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Room again: the statement no longer takes more, and every connection the disk
    // stopped may grow the file as before.
    void lift();

private:
    QString path_;
    bool lifted_ = false;
};
