#include "Compaction.h"
#include "DatabaseUse.h"
#include "DiskSync.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstdio>

namespace {
void syncPath(const QString& path)
{
    if (!syncToDisk(path)) throw Exception(QStringLiteral("Cannot sync '%1'").arg(path));
}

// The file's write lock, taken at once or not at all. Another program's write under way
// would otherwise go on into the file the copy replaces, and be lost; one that begins
// while the lock is held waits, and one that begins once the copy has replaced the file
// finds the file moved and fails instead of writing into the old one.
class WriteLock {
public:
    explicit WriteLock(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close_v2(db_);
            throw Exception(QStringLiteral("Database '%1' is in use: %2").arg(path, message));
        }
    }
    ~WriteLock()
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// A program that keeps the file in write-ahead-log mode has its latest writes in the log
// beside the file, which would be played over the compacted copy's different pages.
bool usesWriteAheadLog(const QString& path)
{
    QFile file(path);
    // The header's write and read version bytes are 2 in that mode.
    return QFileInfo::exists(path + QStringLiteral("-wal"))
           || (file.open(QIODevice::ReadOnly) && file.read(20).mid(18, 2) == QByteArray("\x02\x02", 2));
}

void copyCompacted(const QString& path, const QString& tempPath)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw Exception(QStringLiteral("Cannot open database '%1': %2").arg(path, message));
    }
    try {
        sqlite3_busy_timeout(db, 10000);
        SqlStatement vacuum(db, "VACUUM INTO ?1");
        const QByteArray target = QFile::encodeName(tempPath);
        sqlite3_bind_text(vacuum.handle(), 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
        vacuum.step();
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}
}

bool worthCompacting(const QString& path)
{
    sqlite3* db = nullptr;
    bool worth = true;
    if (QFileInfo::exists(path)
        && sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        try {
            sqlite3_busy_timeout(db, 10000);
            SqlStatement pages(db, "PRAGMA page_count");
            SqlStatement free(db, "PRAGMA freelist_count");
            if (pages.step() && free.step())
                worth = sqlite3_column_int64(free.handle(), 0) * 10 >= sqlite3_column_int64(pages.handle(), 0);
        } catch (const Exception&) {
        }
    }
    sqlite3_close_v2(db);
    return worth;
}

void compactDatabase(const QString& path, const QString& tempPath)
{
    // Without the original, a leftover copy may be the only one left: keep it.
    if (!QFileInfo::exists(path)) throw Exception(QStringLiteral("Database '%1' not found").arg(path));
    // A connection that has the file open would go on with the replaced one: every
    // later write of it would fail, or, in a save under way, be lost after succeeding.
    DatabaseUse use(path);
    if (!use.tryAlone()) throw Exception(QStringLiteral("Database '%1' is in use").arg(path));
    if (QFileInfo::exists(tempPath) && !QFile::remove(tempPath))
        throw Exception(QStringLiteral("Cannot remove '%1'").arg(tempPath));
    const WriteLock lock(path);
    if (usesWriteAheadLog(path)) throw Exception(QStringLiteral("Database '%1' is in use through a log").arg(path));
    try {
        copyCompacted(path, tempPath);
        syncPath(tempPath);
    } catch (...) {
        QFile::remove(tempPath);   // a partial copy; the original was never touched
        throw;
    }
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tempPath);
        throw Exception(QStringLiteral("Cannot replace '%1' by its compacted copy").arg(path));
    }
    syncPath(QFileInfo(path).absolutePath());
}
