/*
 * Answers two questions about a database file through a short-lived SQLite connection: whether its
 * content is damaged, and whether another connection's lock would stop a write. Both checks set
 * the busy timeout to 0, so a lock gives a result at once instead of a wait.
 */
#include "FileCheck.h"
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {
class Probe {
public:
    Probe(const QString& path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) ok_ = false;
    }
    // SQLite usually hands out a handle even when opening fails, so it is closed whatever ok_
    // says.
    ~Probe() { sqlite3_close_v2(db_); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    bool ok() const { return ok_; }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = true;
};
}

// The low byte is the primary code, so extended codes match too: 267 & 0xff is 11, SQLITE_CORRUPT.
bool damagedResult(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

bool heldResult(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool databaseDamaged(const QString& path)
{
    if (!QFileInfo(path).isFile()) return false;
    Probe probe(path, SQLITE_OPEN_READONLY);
    if (!probe.ok()) return damagedResult(sqlite3_errcode(probe.db()));
    sqlite3_busy_timeout(probe.db(), 0);
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(probe.db(), "PRAGMA quick_check(1)", -1, &check, nullptr);
    bool damaged = damagedResult(rc);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // An intact file gives the single row "ok". A result such as SQLITE_BUSY brings no row and
        // does not count as damage.
        if (rc == SQLITE_ROW)
            damaged = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok";
        else damaged = damagedResult(rc);
    }
    sqlite3_finalize(check);
    return damaged;
}

bool databaseHeld(const QString& path)
{
    if (!QFileInfo(path).isFile()) return false;
    Probe probe(path, SQLITE_OPEN_READWRITE);
    if (!probe.ok()) return false;
    sqlite3_busy_timeout(probe.db(), 0);
    // The lock a write ends with is taken and given back at once; nothing is written.
    // Another PC only reading the file (a long query) keeps a write from ending too.
    const int rc = sqlite3_exec(probe.db(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    // Without a transaction this merely fails; the answer rests on the result of BEGIN.
    sqlite3_exec(probe.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    return heldResult(rc);
}
