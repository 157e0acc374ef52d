/*
 * Takes one SQLite statement from its text to its rows: the program's text is translated and the
 * files it names attached, the statement is prepared or taken from the kept ones, values are
 * bound, and step() is called until it returns false. A statement that writes waits for pending
 * reads when prepared and, outside a transaction, holds a WriteTurn from its first step. At the
 * end the statement is put back, the turn given up and the files detached, in that order. Files
 * attached inside a transaction are left to detachAfterTransaction.
 */
#include "SqlStatement.h"
#include "DatabaseFailure.h"
#include "JetSql.h"
#include "RowReader.h"
#include "StatementCache.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include "TParameters.h"
#include "WriteTurn.h"
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace {
// Names cannot be bound like values, so they are quoted into the text: a"b becomes "a""b".
QByteArray quotedName(const QString& name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

// Whether `alias` names `path` already: attached by an earlier statement of the
// transaction that is open.
bool attachedAs(sqlite3* db, const QString& alias, const QString& path)
{
    // SQLite gives null for an alias it does not know and an empty name for a database without a
    // file; neither counts. Canonical paths make two spellings of one file equal.
    const char* file = sqlite3_db_filename(db, alias.toUtf8().constData());
    return file && *file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
}
}

void detachAfterTransaction(sqlite3* db)
{
    if (!db || !sqlite3_get_autocommit(db)) return;
    // The names are gathered first, and the listing statement is gone before the first DETACH, so
    // that its read is not still open while the databases go.
    std::vector<QByteArray> aliases;
    {
        SqlStatement list(db, "PRAGMA database_list");
        while (list.step()) {
            const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(list.handle(), 1));
            if (name.startsWith("jet_in")) aliases.push_back(name);
        }
    }
    for (const QByteArray& alias : aliases)
        sqlite3_exec(db, ("DETACH DATABASE " + quotedName(QString::fromUtf8(alias))).constData(), nullptr, nullptr, nullptr);
}

SqlStatement::SqlStatement(TADOConnection& connection, const QString& jetSql)
    : db_(connection.handle()), shown_(jetSql)
{
    jet::Translated t = jet::translate(jetSql);
    sql_ = std::move(t.sql);
    // A constructor that throws runs no destructor, so what was attached before the failure is
    // detached in the catch below.
    try {
        for (const jet::Attachment& a : t.attachments) {
            if (attachedAs(db_, a.alias, databaseFilePath(a.path))) continue;
            // mode=rw: a missing file is an error, as it was for the original
            // engine, not a new empty database.
            const QByteArray uri = "file:" + QUrl::toPercentEncoding(databaseFilePath(a.path), "/") + "?mode=rw";
            SqlStatement attach(db_, "ATTACH DATABASE ?1 AS " + quotedName(a.alias));
            sqlite3_bind_text(attach.stmt_, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            attach.shown_ = shown_;
            try {
                attach.step();
            } catch (const DatabaseTrouble& trouble) {
                // Held or damaged, it is the file being attached, not one already open.
                throwReaching(trouble, databaseFilePath(a.path));
            }
            // An alias skipped above is not listed: it belongs to an earlier statement and is not
            // this one's to detach.
            attached_.push_back(a.alias);
        }
        prepare();
    } catch (...) {
        detach();
        throw;
    }
}

SqlStatement::SqlStatement(TADOConnection& connection, SqliteDialect, const QByteArray& sql)
    : SqlStatement(connection.handle(), sql)
{
}

SqlStatement::SqlStatement(sqlite3* db, const QByteArray& sql) : db_(db), shown_(QString::fromUtf8(sql)), sql_(sql)
{
    prepare();
}

SqlStatement::~SqlStatement()
{
    // This resets the statement and ends its hold on the file. Only then may another writer have
    // the turn, and SQLite refuses to detach a database a statement is still reading.
    putBackStatement(db_, stmt_);
    turn_.reset();
    detach();
}

void SqlStatement::detach()
{
    if (!sqlite3_get_autocommit(db_)) return;  // detached when the transaction ends
    for (const QString& alias : attached_)
        sqlite3_exec(db_, ("DETACH DATABASE " + quotedName(alias)).constData(), nullptr, nullptr, nullptr);
    attached_.clear();
}

void SqlStatement::prepare()
{
    stmt_ = takeKeptStatement(db_, sql_);
    if (!stmt_) {
        // Preparing reads the schema, which may wait for the file.
        const int rc = sqlite3_prepare_v2(db_, sql_.constData(), int(sql_.size()), &stmt_, nullptr);
        endLockWait();
        if (rc != SQLITE_OK) fail();
    }
    // SQLite accepts a text of nothing but blanks or comments and returns no statement for it.
    if (!stmt_) throw Exception(QStringLiteral("Empty statement: %1").arg(shown_));
    writes_ = !sqlite3_stmt_readonly(stmt_);
    if (writes_) waitForPendingReads();
}

bool SqlStatement::tryReplace(const QByteArray& sql)
{
    // The new text is prepared while the current statement is still whole, so a refusal changes
    // nothing. Values bound before are not carried over: bind after the swap.
    sqlite3_stmt* other = takeKeptStatement(db_, sql);
    if (!other) {
        const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &other, nullptr);
        endLockWait();
        if (rc != SQLITE_OK || !other) {
            sqlite3_finalize(other);
            return false;
        }
    }
    putBackStatement(db_, stmt_);
    turn_.reset();
    stmt_ = other;
    sql_ = sql;
    writes_ = !sqlite3_stmt_readonly(stmt_);
    return true;
}

void SqlStatement::fail() const
{
    throwDatabaseFailure(db_, sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)) + QLatin1Char('\n') + shown_);
}

void SqlStatement::bind(int index, const QVariant& value)
{
    const CellValue stored = storedValue(value);
    int rc;
    if (stored.kind == CellKind::Text) {
        // This text ends with the call, so SQLite must copy it (SQLITE_TRANSIENT); through
        // bindStored it would keep a pointer to freed memory.
        const QByteArray text = stored.text.toUtf8();
        rc = sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        rc = bindStored(index, stored);
    }
    if (rc != SQLITE_OK) fail();
}

void SqlStatement::bind(const QString& name, const QVariant& value)
{
    const int index = sqlite3_bind_parameter_index(stmt_, (':' + name.toUtf8()).constData());
    if (index != 0) bind(index, value);
}

void SqlStatement::bind(const TParameters& parameters)
{
    // A place whose name is missing from the list is then NULL, not the value of an earlier run.
    clearBindings();
    for (int i = 0; i < parameters.Count(); ++i) bind(parameters.Items(i)->Name(), parameters.Items(i)->Value());
}

void SqlStatement::bind(int index, const CellValue& value)
{
    if (bindStored(index, value) != SQLITE_OK) fail();
}

int SqlStatement::bindStored(int index, const CellValue& value)
{
    switch (value.kind) {
    case CellKind::Null: return sqlite3_bind_null(stmt_, index);
    case CellKind::Integer: return sqlite3_bind_int64(stmt_, index, value.integer);
    case CellKind::Float: return sqlite3_bind_double(stmt_, index, value.real);
    case CellKind::Text: break;
    }
    // SQLite keeps the pointer and copies nothing, so the caller's text must outlive the run. The
    // length is in bytes, two for each UTF-16 unit: "abc" gives 6.
    return sqlite3_bind_text16(stmt_, index, value.text.utf16(), int(value.text.size() * 2), SQLITE_STATIC);
}

void SqlStatement::bindCell(int index, const Row& row, int cell)
{
    switch (row.kind(cell)) {
    case CellKind::Null: sqlite3_bind_null(stmt_, index); break;
    case CellKind::Integer: sqlite3_bind_int64(stmt_, index, row.integer(cell)); break;
    case CellKind::Float: sqlite3_bind_double(stmt_, index, row.real(cell)); break;
    case CellKind::Text: {
        const QByteArrayView text = row.text(cell);
        // Copied, as the row may be replaced while the statement still holds its values:
        // storeInserted does so between two steps.
        sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void SqlStatement::clearBindings() { sqlite3_clear_bindings(stmt_); }

void SqlStatement::reset()
{
    sqlite3_reset(stmt_);
    turn_.reset();
}

// The turn is kept while rows are coming: a write with RETURNING must be stepped to its end, or
// reset, before another writer gets it.
bool SqlStatement::step()
{
    // Inside a transaction the connection holds the turn already.
    if (writes_ && !turn_ && sqlite3_get_autocommit(db_)) turn_ = std::make_unique<WriteTurn>(db_);
    const int rc = sqlite3_step(stmt_);
    endLockWait();
    if (rc == SQLITE_ROW) return true;
    // A statement left un-reset may keep its read transaction, and with it a shared
    // lock that holds every other connection's writes back: end it at once.
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_)) + QLatin1Char('\n') + shown_;
    sqlite3_reset(stmt_);
    turn_.reset();
    if (rc == SQLITE_DONE) return false;
    throwDatabaseFailure(db_, rc, message);
}

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

CellKind SqlStatement::kind(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return CellKind::Null;
    case SQLITE_INTEGER: return CellKind::Integer;
    case SQLITE_FLOAT: return CellKind::Float;
    default: return CellKind::Text;
    }
}

qint64 SqlStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqlStatement::real(int column) const { return sqlite3_column_double(stmt_, column); }

QByteArrayView SqlStatement::utf8(int column) const
{
    // The order matters: sqlite3_column_text may convert the value, and sqlite3_column_bytes then
    // counts the bytes of that UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, column));
}

QString SqlStatement::text(int column) const { return QString::fromUtf8(utf8(column)); }

qint64 SqlStatement::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

qint64 SqlStatement::changes() const { return sqlite3_changes64(db_); }

void SqlStatement::run(TADOConnection& connection, const QByteArray& sql) { run(connection.handle(), sql); }

void SqlStatement::run(sqlite3* db, const QByteArray& sql)
{
    // No turn is taken and no pending read waited for here; BeginTrans does both before its BEGIN
    // IMMEDIATE.
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    endLockWait();
    if (rc != SQLITE_OK) throwDatabaseFailure(db, rc, QString::fromUtf8(sqlite3_errmsg(db)));
}

bool SqlStatement::transactionOpen(TADOConnection& connection) { return !sqlite3_get_autocommit(connection.handle()); }
