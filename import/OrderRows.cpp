/*
 * Reads the columns of shou once and prepares a single INSERT that is used again for each row;
 * entry i of columns_ is its parameter i + 1. Rows go in between begin and commit, and are counted
 * as appended only after COMMIT has succeeded. When append raises, the batch stays open, and the
 * caller has to roll it back.
 */
#include "OrderRows.h"
#include "SysUtils.h"
#include <sqlite3.h>

namespace {
QString dequoted(const char* text)
{
    QString s = QString::fromUtf8(text);
    // 'it''s' becomes it's; a default without quotes at both ends, such as 0, is returned as it
    // stands.
    if (s.size() >= 2 && s.startsWith('\'') && s.endsWith('\'')) s = s.mid(1, s.size() - 2).replace("''", "'");
    return s;
}

bool isNumber(const QString& v, double& out)
{
    bool ok = false;
    out = v.trimmed().toDouble(&ok);
    return ok;
}
}

OrderRowWriter::OrderRowWriter(sqlite3* db) : db_(db)
{
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(shou)", -1, &info, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
    QByteArray names, marks;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))).toUpper();
        if (sqlite3_column_int(info, 5) == 1) continue;   // the key numbers itself
        const auto* dflt = reinterpret_cast<const char*>(sqlite3_column_text(info, 4));
        // Goes by the start of the declared type: INTEGER and BOOLEAN count as Integer, while
        // anything unlisted, VARCHAR for one, is Text.
        const Kind kind = type.startsWith("INT") || type.startsWith("BOOL") ? Kind::Integer
                          : type.startsWith("REAL")                         ? Kind::Real
                                                                            : Kind::Text;
        index_.insert(name, int(columns_.size()));
        columns_.push_back({name, kind, dflt ? dequoted(dflt) : QString(), dflt == nullptr || qstrcmp(dflt, "NULL") == 0});
        names += (names.isEmpty() ? "\"" : ",\"") + name.toUtf8() + '"';
        marks += marks.isEmpty() ? "?" : ",?";
    }
    sqlite3_finalize(info);
    const QByteArray sql = "INSERT INTO shou (" + names + ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &insert_, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
}

OrderRowWriter::~OrderRowWriter()
{
    // Undoes a batch still open, so the connection must outlive the writer.
    rollback();
    sqlite3_finalize(insert_);
}

bool OrderRowWriter::refuses(const QString& column, const QString& value) const
{
    const auto it = index_.constFind(column);
    // A column shou does not have is not refused either; append goes through the table's own
    // columns and passes its value over.
    if (it == index_.cend() || columns_[*it].kind == Kind::Text) return false;
    double d;
    return !isNumber(value, d);
}

void OrderRowWriter::exec(const char* sql)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
}

void OrderRowWriter::begin()
{
    if (inBatch_) return;
    // Takes the write lock at once, so a locked database fails here and not at the first row.
    // inBatch_ is set only after this succeeds.
    exec("BEGIN IMMEDIATE");
    inBatch_ = 1;
    pendingRows_ = 0;
}

void OrderRowWriter::append(const OrderValues& values)
{
    for (int i = 0; i < int(columns_.size()); ++i) {
        const Column& c = columns_[i];
        const auto it = values.constFind(c.name);
        const bool given = it != values.cend();
        const QString& v = given ? *it : c.defaultText;
        if (!given && c.defaultNull) {
            sqlite3_bind_null(insert_, i + 1);
            continue;
        }
        double d;
        // In an Integer column "2.5" is stored as 3; in either numeric kind an empty or unreadable
        // text becomes 0.
        if (c.kind != Kind::Text && isNumber(v, d)) {
            if (c.kind == Kind::Integer) sqlite3_bind_int64(insert_, i + 1, qRound64(d));
            else sqlite3_bind_double(insert_, i + 1, d);
        } else if (c.kind != Kind::Text) {
            sqlite3_bind_int(insert_, i + 1, 0);
        } else {
            const QByteArray u = v.toUtf8();
            // SQLite must copy the bytes, because u is gone before the statement is stepped.
            sqlite3_bind_text(insert_, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(insert_);
    // Reset before the result is checked, so the statement can be used again after a failed row
    // too.
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
    ++pendingRows_;
}

void OrderRowWriter::commit()
{
    if (!inBatch_) return;
    // Cleared before anything can fail, so a rollback the caller makes after a failed commit finds
    // no batch and does nothing.
    inBatch_ = 0;
    if (sqlite3_get_autocommit(db_)) {   // the engine ended it after a failure
        pendingRows_ = 0;
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Taken before the ROLLBACK, which would replace the connection's error text.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        pendingRows_ = 0;
        throw Exception(error);
    }
    appended_ += pendingRows_;
    pendingRows_ = 0;
}

void OrderRowWriter::rollback()
{
    // The engine may have ended the transaction itself after an error; a ROLLBACK would then only
    // fail.
    if (inBatch_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inBatch_ = 0;
    pendingRows_ = 0;
}
