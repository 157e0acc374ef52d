#include "StatementCache.h"
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {
// Enough for the texts one pass of a batch runs, small beside the page cache.
constexpr size_t MostKept = 16;

struct Kept {
    std::deque<std::pair<QByteArray, sqlite3_stmt*>> statements;   // the latest used last
    std::atomic<bool> schemaChanged{false};

    void finalizeAll()
    {
        for (const auto& kept : statements) sqlite3_finalize(kept.second);
        statements.clear();
    }
};

// Never destroyed: a connection held in a static object closes during static
// destruction, whose order with these is not known, and still finds them.
std::mutex& keptMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<sqlite3*, std::unique_ptr<Kept>>& keptByHandle()
{
    static auto* kept = new std::map<sqlite3*, std::unique_ptr<Kept>>;
    return *kept;
}

// Every statement this connection prepares passes here: one that changes a schema
// makes what is kept out of date.
int watchSchema(void* kept, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE: case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE: case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE:
        static_cast<Kept*>(kept)->schemaChanged = true;
        break;
    default: break;
    }
    return SQLITE_OK;
}

// What is kept for the handle, out of date ones gone; nullptr when it keeps none.
Kept* keptFor(sqlite3* db)
{
    const auto found = keptByHandle().find(db);
    if (found == keptByHandle().end()) return nullptr;
    Kept* kept = found->second.get();
    if (kept->schemaChanged.exchange(false)) kept->finalizeAll();
    return kept;
}
}

void keepStatementsOf(sqlite3* db)
{
    std::lock_guard lock(keptMutex());
    auto& kept = keptByHandle()[db];
    kept = std::make_unique<Kept>();
    sqlite3_set_authorizer(db, watchSchema, kept.get());
}

void forgetStatementsOf(sqlite3* db)
{
    std::lock_guard lock(keptMutex());
    const auto found = keptByHandle().find(db);
    if (found == keptByHandle().end()) return;
    found->second->finalizeAll();
    sqlite3_set_authorizer(db, nullptr, nullptr);
    keptByHandle().erase(found);
}

sqlite3_stmt* takeKeptStatement(sqlite3* db, const QByteArray& sql)
{
    std::lock_guard lock(keptMutex());
    Kept* kept = keptFor(db);
    if (!kept) return nullptr;
    const auto found = std::find_if(kept->statements.begin(), kept->statements.end(), [&](const auto& k) { return k.first == sql; });
    if (found == kept->statements.end()) return nullptr;
    sqlite3_stmt* statement = found->second;
    kept->statements.erase(found);
    return statement;
}

void putBackStatement(sqlite3* db, sqlite3_stmt* statement)
{
    if (!statement) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const QByteArray sql = sqlite3_sql(statement);
    // Prepared again on its way: the schema changed under every kept one too.
    const bool reprepared = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 1) > 0;
    std::lock_guard lock(keptMutex());
    Kept* kept = keptFor(db);
    // A text naming an attached database would not find it once it is detached.
    if (!kept || sql.contains("jet_in")) {
        sqlite3_finalize(statement);
        return;
    }
    if (reprepared) kept->finalizeAll();
    const auto same = std::find_if(kept->statements.begin(), kept->statements.end(), [&](const auto& k) { return k.first == sql; });
    if (same != kept->statements.end()) {
        sqlite3_finalize(same->second);
        kept->statements.erase(same);
    }
    kept->statements.emplace_back(sql, statement);
    if (kept->statements.size() > MostKept) {
        sqlite3_finalize(kept->statements.front().second);
        kept->statements.pop_front();
    }
}
