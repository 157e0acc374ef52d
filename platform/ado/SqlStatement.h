#pragma once
// One statement on a connection, prepared once and run as often as needed: the
// program's Jet text translated, the databases it names attached, prepared;
// finalized and detached again when it goes. Every failure raises Exception with
// SQLite's message and the statement. Inside a transaction a database stays
// attached until the transaction ends (SQLite cannot detach it before), and later
// statements of the transaction use it as it is.
//
// It is the one way raw SQLite is written: the writers that build their own
// statements (in SQLite's dialect) bind their values through it, so that a value
// is stored the same way whoever writes it.
#include "FieldValue.h"
#include "Row.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TADOConnection;
class TParameters;
class WriteTurn;

// Detaches what statements of a transaction that has just ended left attached.
void detachAfterTransaction(sqlite3* db);

// Marks a statement text already in SQLite's dialect: it is prepared as it stands.
struct SqliteDialect {};
inline constexpr SqliteDialect sqliteDialect{};

class SqlStatement {
public:
    // A statement in the program's dialect.
    SqlStatement(TADOConnection& connection, const QString& jetSql);
    // A statement already in SQLite's dialect, on the connection's file.
    SqlStatement(TADOConnection& connection, SqliteDialect, const QByteArray& sql);
    // A statement already in SQLite's dialect, on a handle the data layer opened itself.
    SqlStatement(sqlite3* db, const QByteArray& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // For the data layer's own data sets, which read whole rows.
    sqlite3* db() const { return db_; }
    sqlite3_stmt* handle() const { return stmt_; }
    const QByteArray& sql() const { return sql_; }
    // Whether the statement attached other database files, detached when it goes.
    bool attachesDatabases() const { return !attached_.empty(); }

    // Swaps in another text for the same statement; false (keeping the current
    // one) when SQLite does not accept it.
    bool tryReplace(const QByteArray& sql);

    // Places are 1-based. A value as the program holds it is stored as the files
    // keep it (storedValue): a Yes/No (bool) as -1 or 0, a date-time as its stored
    // text, an invalid QVariant as NULL.
    void bind(int index, const QVariant& value);
    void bind(const QString& name, const QVariant& value);   // ":name"; unused names are skipped
    void bind(const TParameters& parameters);
    // A value already in stored form; its text stays alive until the next step.
    void bind(int index, const CellValue& value);
    void bindCell(int index, const Row& row, int cell);
    void clearBindings();                 // every place NULL again

    // True while a row is ready; at the end the statement is reset. A statement that
    // writes outside a transaction takes its turn among the file's writers first.
    bool step();
    void reset();                    // ready to run again, bindings kept
    [[noreturn]] void fail() const;  // raises with the handle's last error

    // The row step() made ready; columns are 0-based.
    int columnCount() const;
    CellKind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView utf8(int column) const;   // valid until the next step
    QString text(int column) const;

    qint64 lastInsertId() const;     // of the connection's last INSERT
    qint64 changes() const;          // rows the connection's last statement changed

    // Runs statements in SQLite's dialect (several may be in `sql`) on the
    // connection; raises Exception with SQLite's message.
    static void run(TADOConnection& connection, const QByteArray& sql);
    static void run(sqlite3* db, const QByteArray& sql);
    // Whether the file holds a transaction open on the connection as the engine
    // sees it: a failed write (a full disk) may have ended it by itself.
    static bool transactionOpen(TADOConnection& connection);

private:
    void prepare();
    int bindStored(int index, const CellValue& value);
    void detach();

    sqlite3* db_;
    QString shown_;                  // the text an error names
    QByteArray sql_;
    std::vector<QString> attached_;
    sqlite3_stmt* stmt_ = nullptr;
    bool writes_ = false;
    std::unique_ptr<WriteTurn> turn_;   // from the first step of a write on its own until its end
};
