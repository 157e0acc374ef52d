/*
 * Builds a throwaway SQLite order file for each test object and gives tests two ways into it. The
 * constructor sends the schema and then the sample rows through run(), which exec() also uses;
 * each call opens a connection of its own and closes it again. scalar() reads the same way, so a
 * test can check what the file really holds. connect() and openQuery() go through the data layer
 * instead, to the same path.
 */
#include "OrderDb.h"
#include "TestPaths.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// A connection past the data layer. A test's own writer may still be writing (back to
// back transactions): the raw read or write waits for its lock as the data layer does,
// instead of failing with "database is locked" when it meets a commit.
sqlite3* openRaw(const QString& file)
{
    sqlite3* db = nullptr;
    // SQLite normally hands back a handle even when opening fails, so the message can be read from
    // it and the callers still close it.
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << file.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_busy_timeout(db, 10000);
    return db;
}

void run(const QString& file, const QString& sql)
{
    sqlite3* db = openRaw(file);
    char* error = nullptr;
    // The fixture's own writes need no durability; the data layer's do.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // Runs the statements of the text in turn and stops at the first that fails, which lets the
    // whole schema script go in as one string.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}
}

OrderDb::OrderDb()
{
    QFile schema(sourceDir() + QStringLiteral("data/order.sql"));
    if (!schema.open(QIODevice::ReadOnly)) ADD_FAILURE() << "data/order.sql not found under " << sourceDir().toStdString();
    run(path(), QString::fromUtf8(schema.readAll()));
    exec(QStringLiteral(
        "insert into shou (tid,gid,ordercount,orderno,订单号,店铺,姓名,付款总额,cod,pay_time,printime,已发货,数量) values"
        " ('T1',0,1,1,'T1','shopA','张三',25,-1,'2024-05-01 17:00:00','2024-05-02 00:00:00',0,1),"
        " ('T2',1,2,1,'T2','shopA','O''Brien',12.5,0,'2024-05-02 10:00:00','2024-05-03 08:30:15',-1,2),"
        " ('T2',2,2,2,'T2','shopA','O''Brien',0,0,'2024-05-02 10:00:00',NULL,0,1),"
        " ('T3',0,1,1,'T3','shopB','李四',NULL,0,'2024-05-03 09:00:00',NULL,0,NULL)"));
}

QString OrderDb::connectionString() const
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path() +
           QStringLiteral(";Jet OLEDB:Database Password=");
}

void OrderDb::exec(const QString& sql) const { run(path(), sql); }

QVariant OrderDb::scalar(const QString& sql) const
{
    sqlite3* db = openRaw(path());
    sqlite3_stmt* stmt = nullptr;
    QVariant result;
    // Only the first column of the first row counts. A query that finds no row fails the test,
    // while a NULL returns an invalid QVariant: 数量 of id 4 gives that, of id 3 it gives 1.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER: result = qlonglong(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: result = sqlite3_column_double(stmt, 0); break;
        case SQLITE_NULL: break;
        default: result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

std::unique_ptr<TADOConnection> connect(const OrderDb& db)
{
    auto c = std::make_unique<TADOConnection>();
    c->SetConnectionString(db.connectionString());
    c->SetLoginPrompt(false);
    c->Open();
    return c;
}

std::unique_ptr<TADOQuery> openQuery(TADOConnection& connection, const QString& sql)
{
    auto q = std::make_unique<TADOQuery>();
    q->SetConnection(&connection);
    q->SQL()->Add(sql);
    q->Open();
    return q;
}
