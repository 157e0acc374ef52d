#pragma once
// One statement on a connection: the program's Jet text translated, the
// databases it names attached, prepared; finalized and detached again when it
// goes. Every failure raises Exception with SQLite's message and the statement.
// Inside a transaction a database stays attached until the transaction ends (SQLite
// cannot detach it before), and later statements of the transaction use it as it is.
#include "Row.h"
#include <QByteArray>
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TADOConnection;
class TParameters;

// Detaches what statements of a transaction that has just ended left attached.
void detachAfterTransaction(sqlite3* db);

class SqlStatement {
public:
    // A statement in the program's dialect.
    SqlStatement(TADOConnection& connection, const QString& jetSql);
    // A statement already in SQLite's dialect (the data layer's own).
    SqlStatement(sqlite3* db, const QByteArray& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    sqlite3* db() const { return db_; }
    sqlite3_stmt* handle() const { return stmt_; }
    const QByteArray& sql() const { return sql_; }
    // Whether the statement attached other database files, detached when it goes.
    bool attachesDatabases() const { return !attached_.empty(); }

    // Swaps in another text for the same statement; false (keeping the current
    // one) when SQLite does not accept it.
    bool tryReplace(const QByteArray& sql);

    void bind(const TParameters& parameters);
    void bindCell(int index, const Row& row, int cell);  // 1-based index
    bool step();                     // true while a row is ready
    [[noreturn]] void fail() const;  // raises with the handle's last error

private:
    void prepare();
    void detach();

    sqlite3* db_;
    QString shown_;                  // the text an error names
    QByteArray sql_;
    std::vector<QString> attached_;
    sqlite3_stmt* stmt_ = nullptr;
};
