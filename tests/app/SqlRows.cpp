/*
 * Runs one statement on a SQLite connection of its own and returns the rows as text. A failed open
 * or prepare is recorded as a test failure without stopping the test.
 */
#include "SqlRows.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

QList<QStringList> sqlRows(const QString& databaseFile, const QString& sql)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(databaseFile).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // After a failed prepare st is null, so the loop is skipped and an empty list is returned.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << (sqlite3_column_type(st, c) == SQLITE_NULL
                        ? QStringLiteral("<null>")
                        : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        rows << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}
