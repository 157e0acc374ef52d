#include "FullDisk.h"
#include "TestTime.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>

namespace {
const char* const roomFunction = "tessaly_disk_fills";
const char* const trigger = "tessaly_full_disk";
const char* const scratch = "tessaly_full_disk_room";

// A connection the disk stopped: its limit on one of its files, and the limit it had.
struct Stopped {
    sqlite3* db;
    QByteArray schema;
    qint64 limitBefore;
};

std::mutex& stoppedMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<Stopped>& stopped()
{
    static auto* list = new std::vector<Stopped>;
    return *list;
}

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

bool pragmaValue(sqlite3* db, const QByteArray& schema, const char* pragma, qint64& value)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = "PRAGMA \"" + schema + "\"." + pragma;
    bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
              sqlite3_step(statement) == SQLITE_ROW;
    if (ok) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return ok;
}

// Called from the trigger on the connection running the refused statement: that
// connection may not grow the file further, and the size it returns needs more pages
// than the file has free.
void disksFill(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3* db = sqlite3_context_db_handle(context);
    const QString file =
        canonical(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]))));
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
        const char* opened = sqlite3_db_filename(db, name);
        if (!opened || !*opened || canonical(QString::fromUtf8(opened)) != file) continue;
        const QByteArray schema(name);
        qint64 pages = 0, free = 0, pageSize = 0, limit = 0;
        if (!pragmaValue(db, schema, "page_count", pages) || !pragmaValue(db, schema, "freelist_count", free) ||
            !pragmaValue(db, schema, "page_size", pageSize) || !pragmaValue(db, schema, "max_page_count", limit) ||
            !pragmaValue(db, schema, QByteArray("max_page_count=" + QByteArray::number(pages)).constData(), pages))
            break;
        {
            std::lock_guard<std::mutex> lock(stoppedMutex());
            stopped().push_back({db, schema, limit});
        }
        sqlite3_result_int64(context, (free + 2) * pageSize);
        return;
    }
    sqlite3_result_error(context, "the full disk's file is not open on this connection", -1);
}

// A connection closing forgets the limit it was given.
void connectionGone(void* db)
{
    std::lock_guard<std::mutex> lock(stoppedMutex());
    std::erase_if(stopped(), [db](const Stopped& s) { return s.db == db; });
}

int offerRoomFunction(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    return sqlite3_create_function_v2(db, roomFunction, 1, SQLITE_UTF8, db, disksFill, nullptr, nullptr,
                                      connectionGone);
}

// Every connection of this process has the function, the program's already open when a
// test starts included.
const int registered = sqlite3_auto_extension(reinterpret_cast<void (*)()>(offerRoomFunction));

void exec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, ceilingMs(60000));
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}
}  // namespace

FullDisk::FullDisk(const QString& path, const QString& when) : path_(path)
{
    EXPECT_EQ(registered, SQLITE_OK);
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    exec(path_, QStringLiteral("create table %1(room blob); create trigger %2 %3 begin insert into %1 "
                               "values(zeroblob(%4('%5'))); end")
                    .arg(QLatin1String(scratch), QLatin1String(trigger), when, QLatin1String(roomFunction), quoted));
}

void FullDisk::lift()
{
    if (std::exchange(lifted_, true)) return;
    exec(path_, QStringLiteral("drop trigger %1; drop table %2").arg(QLatin1String(trigger), QLatin1String(scratch)));
    // A connection closing holds its own lock while it forgets its limit: its lock is only
    // tried here, so that the two never wait for each other.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(stoppedMutex());
            auto& list = stopped();
            while (!list.empty() && sqlite3_mutex_try(sqlite3_db_mutex(list.back().db)) == SQLITE_OK) {
                const Stopped s = list.back();
                list.pop_back();
                qint64 limit = 0;
                pragmaValue(s.db, s.schema,
                            QByteArray("max_page_count=" + QByteArray::number(s.limitBefore)).constData(), limit);
                sqlite3_mutex_leave(sqlite3_db_mutex(s.db));
            }
            if (list.empty()) return;
        }
        std::this_thread::yield();
    }
}
