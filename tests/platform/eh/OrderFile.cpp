/*
 * Makes a throwaway SQLite order database and reaches it two ways: a raw handle serves exec and
 * value, and a data layer connection serves the queries. The constructor creates and fills the
 * tables through the raw handle before it sets up the connection, so the data layer meets a filled
 * database. The connection and the queries are created under owner_, which the destructor drops
 * before closing the raw handle.
 */
#include "OrderFile.h"
#include <sqlite3.h>
#include <stdexcept>

OrderFile::OrderFile(int orders) : owner_(std::make_unique<TComponent>())
{
    if (sqlite3_open(path().toUtf8().constData(), &db_) != SQLITE_OK) throw std::runtime_error("cannot make the test database");
    exec(QStringLiteral(
        "CREATE TABLE shou (id INTEGER PRIMARY KEY AUTOINCREMENT, tid TEXT DEFAULT '', gid INTEGER DEFAULT 0,"
        " 姓名 TEXT DEFAULT '', 付款总额 REAL DEFAULT 0, cod BOOLEAN DEFAULT 0, 快递单号 TEXT DEFAULT '');"
        "CREATE TABLE tuser (用户名 TEXT DEFAULT '', lb TEXT DEFAULT '', shop TEXT DEFAULT '', cp BOOLEAN DEFAULT 0);"
        "INSERT INTO tuser VALUES ('alpha','淘宝','A店',0),('beta','天猫','B店',-1),('gamma','京东','C店',0);"));
    // Counts n from 1 up to orders, one row each, and the new table numbers id the same way. For n
    // = 3 that is T3, gid 1, buyer3, 4.5 and cod -1.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1)"
                        " INSERT INTO shou (tid,gid,姓名,付款总额,cod) SELECT 'T'||i, i%2, 'buyer'||i, i*1.5,"
                        " CASE WHEN i%3=0 THEN -1 ELSE 0 END FROM n")
             .arg(orders));
    connection_ = new TADOConnection(owner_.get());
    connection_->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=5827").arg(path()));
}

OrderFile::~OrderFile()
{
    owner_.reset();   // the data layer lets go of the file first
    sqlite3_close(db_);
}

void OrderFile::exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free, which releases the text that error points at.
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

QString OrderFile::value(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    // Also stays when the first column holds SQL NULL, so that and a missing row read alike.
    QString out = QStringLiteral("NULL");
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// The query comes back unopened and belongs to owner_, so callers keep a plain pointer and do not
// delete it.
TADOQuery* OrderFile::query(const QString& sql)
{
    auto* q = new TADOQuery(owner_.get());
    q->SetConnection(connection_);
    q->SQL()->SetText(sql);
    return q;
}
