#include "SqlStatement.h"
#include "JetSql.h"
#include "RowReader.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include "TParameters.h"
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace {
QByteArray quotedName(const QString& name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

// Whether `alias` names `path` already: attached by an earlier statement of the
// transaction that is open.
bool attachedAs(sqlite3* db, const QString& alias, const QString& path)
{
    const char* file = sqlite3_db_filename(db, alias.toUtf8().constData());
    return file && *file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
}
}

void detachAfterTransaction(sqlite3* db)
{
    if (!db || !sqlite3_get_autocommit(db)) return;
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
    try {
        for (const jet::Attachment& a : t.attachments) {
            if (attachedAs(db_, a.alias, databaseFilePath(a.path))) continue;
            // mode=rw: a missing file is an error, as it was for the original
            // engine, not a new empty database.
            const QByteArray uri = "file:" + QUrl::toPercentEncoding(databaseFilePath(a.path), "/") + "?mode=rw";
            SqlStatement attach(db_, "ATTACH DATABASE ?1 AS " + quotedName(a.alias));
            sqlite3_bind_text(attach.stmt_, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            attach.shown_ = shown_;
            attach.step();
            attached_.push_back(a.alias);
        }
        prepare();
    } catch (...) {
        detach();
        throw;
    }
}

SqlStatement::SqlStatement(sqlite3* db, const QByteArray& sql) : db_(db), shown_(QString::fromUtf8(sql)), sql_(sql)
{
    prepare();
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(stmt_);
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
    if (sqlite3_prepare_v2(db_, sql_.constData(), int(sql_.size()), &stmt_, nullptr) != SQLITE_OK) fail();
    if (!stmt_) throw Exception(QStringLiteral("Empty statement: %1").arg(shown_));
    if (!sqlite3_stmt_readonly(stmt_)) waitForPendingReads();
}

bool SqlStatement::tryReplace(const QByteArray& sql)
{
    sqlite3_stmt* other = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &other, nullptr) != SQLITE_OK || !other) {
        sqlite3_finalize(other);
        return false;
    }
    sqlite3_finalize(stmt_);
    stmt_ = other;
    sql_ = sql;
    return true;
}

void SqlStatement::fail() const
{
    throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)) + QLatin1Char('\n') + shown_);
}

void SqlStatement::bind(const TParameters& parameters)
{
    sqlite3_clear_bindings(stmt_);
    for (int i = 0; i < parameters.Count(); ++i) {
        const TParameter* p = parameters.Items(i);
        const int index = sqlite3_bind_parameter_index(stmt_, (':' + p->Name().toUtf8()).constData());
        if (index == 0) continue;   // not used by this statement
        const QVariant v = p->Value();
        int rc;
        switch (v.typeId()) {
        case QMetaType::LongLong: rc = sqlite3_bind_int64(stmt_, index, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt_, index, v.toDouble()); break;
        case QMetaType::QString: {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: rc = sqlite3_bind_null(stmt_, index); break;
        }
        if (rc != SQLITE_OK) fail();
    }
}

void SqlStatement::bindCell(int index, const Row& row, int cell)
{
    switch (row.kind(cell)) {
    case CellKind::Null: sqlite3_bind_null(stmt_, index); break;
    case CellKind::Integer: sqlite3_bind_int64(stmt_, index, row.integer(cell)); break;
    case CellKind::Float: sqlite3_bind_double(stmt_, index, row.real(cell)); break;
    case CellKind::Text: {
        const QByteArrayView text = row.text(cell);
        sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // A statement left un-reset may keep its read transaction, and with it a shared
    // lock that holds every other connection's writes back: end it at once.
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    if (rc == SQLITE_DONE) return false;
    throw Exception(message + QLatin1Char('\n') + shown_);
}
