/*
 * SQLite's statement trace calls traced as a statement starts, and before counts it or kills the
 * process. New connections get the trace through an auto extension, which finds the object in
 * watchingNew.
 */
#include "WriteKill.h"
#include <csignal>
#include <sqlite3.h>

namespace {
std::atomic<WriteKill*> watchingNew = nullptr;

int opened(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    if (WriteKill* kill = watchingNew) kill->watch(db);
    return SQLITE_OK;
}
}  // namespace

WriteKill::WriteKill(int at, QByteArray marker) : at_(at), marker_(std::move(marker)) {}

WriteKill::~WriteKill()
{
    if (watchingNew == this) {
        watchingNew = nullptr;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(opened));
    }
}

void WriteKill::watch(sqlite3* db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, this); }

void WriteKill::watchNewConnections()
{
    watchingNew = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(opened));
}

int WriteKill::traced(unsigned, void* context, void* statement, void*)
{
    static_cast<WriteKill*>(context)->before(static_cast<sqlite3_stmt*>(statement));
    return 0;
}

void WriteKill::before(sqlite3_stmt* statement)
{
    // SQLite counts a plain BEGIN or COMMIT as read-only, so neither advances the count.
    if (sqlite3_stmt_readonly(statement)) return;
    if (!marker_.isEmpty() && !QByteArray(sqlite3_sql(statement)).contains(marker_)) return;
    // The atomic increment gives each write its own number, so one thread alone reaches `at`.
    if (++writes_ == at_) raise(SIGKILL);
}
