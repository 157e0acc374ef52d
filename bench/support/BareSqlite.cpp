#include "BareSqlite.h"
#include <benchmark/benchmark.h>
#include <stdexcept>

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

int readEveryCell(sqlite3* db, const QByteArray& sql, int maxRows)
{
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr));
    const int columns = sqlite3_column_count(statement);
    int rows = 0;
    while (rows < maxRows && sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}
