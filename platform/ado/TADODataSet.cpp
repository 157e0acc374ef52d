/*
 * Loads the rows of a query or a table into a data set and writes single rows back. openStatement
 * supplies the statement, if possible with the rowid as its first column; loadRows reads the first
 * rows and may hand the rest to a RowReader, from which fetchRest takes them. The rowid stays in
 * cell 0, hidden from the fields, and storeEdited, storeDeleted and rereadRow find their row by
 * it. Without it table_ stays empty and checkCanModify refuses.
 */
#include "TADODataSet.h"
#include "RowReader.h"
#include "SqlStatement.h"
#include "TADOConnection.h"
#include <sqlite3.h>

namespace {
QByteArray quoted(const QString& name) { return '"' + name.toUtf8().replace('"', "\"\"") + '"'; }

bool isWordByte(char c)
{
    // Bytes with the high bit set belong to multi-byte UTF-8 letters, so a name with an umlaut
    // stays one word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (c & 0x80);
}

// The words and punctuation of a statement outside parentheses, literals and
// quoted names, upper-cased.
QList<QByteArray> topLevelTokens(const QByteArray& sql)
{
    // For "select a, (select max(x) from u) from [my t]" the tokens are SELECT A , FROM ?: the
    // subquery is skipped, and the quoted name leaves only a mark.
    QList<QByteArray> tokens;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            while (++i < sql.size() && sql[i] != close) {}
            if (depth == 0) tokens.append("?");
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (isWordByte(c)) {
            qsizetype end = i;
            while (end < sql.size() && isWordByte(sql[end])) ++end;
            if (depth == 0) tokens.append(sql.mid(i, end - i).toUpper());
            i = end - 1;
        } else if (depth == 0 && !QChar::isSpace(uchar(c))) {
            tokens.append(QByteArray(1, c));
        }
    }
    return tokens;
}

// A plain "select ... from <one table> ..." whose rows are rows of the table.
bool isPlainSelect(const QByteArray& sql)
{
    const QList<QByteArray> t = topLevelTokens(sql);
    if (t.size() < 2 || t[0] != "SELECT" || t[1] == "DISTINCT") return false;
    bool inFrom = false;
    for (const QByteArray& w : t) {
        for (const char* refused : {"GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "JOIN", "WINDOW"})
            if (w == refused) return false;
        // A comma counts only between FROM and the next clause: "from t, u" is refused, "select a,
        // b from t order by a, b" passes.
        if (w == "FROM") inFrom = true;
        else if (w == "WHERE" || w == "ORDER" || w == "LIMIT") inFrom = false;
        else if (inFrom && w == ",") return false;
    }
    return true;
}

// The one table every result column comes from, or "": a table of the main database, or
// one of the connection's own (temporary) tables, which its unqualified name reaches first.
QString sourceTable(sqlite3_stmt* stmt)
{
    QString table;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        // SQLite names no table for an expression, so one computed column such as count(*) is
        // enough to give "".
        const char* t = sqlite3_column_table_name(stmt, c);
        const char* db = sqlite3_column_database_name(stmt, c);
        if (!t || !db || (qstrcmp(db, "main") != 0 && qstrcmp(db, "temp") != 0)) return QString();
        const QString name = QString::fromUtf8(t);
        if (c > 0 && name != table) return QString();
        table = name;
    }
    return table;
}

}

namespace {
// Enough rows for any grid to show its first page while the rest is read behind.
constexpr size_t kFirstRows = 256;
}

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TCustomADODataSet::~TCustomADODataSet()
{
    // The reader goes first: it may still be reading on the connection, and its callback points to
    // this object.
    reader_.reset();
    if (connection_) connection_->removeDataSet(this);
}

void TCustomADODataSet::SetConnection(TADOConnection* value)
{
    if (value == connection_) return;
    Close();
    if (connection_) connection_->removeDataSet(this);
    connection_ = value;
    if (connection_) connection_->addDataSet(this);
}

TADOConnection& TCustomADODataSet::connection() const
{
    if (!connection_) fail(QStringLiteral("Missing Connection"));
    return *connection_;
}

void TCustomADODataSet::loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells)
{
    bool keyed = false;
    std::unique_ptr<SqlStatement> st = openStatement(keyed);
    sqlite3_stmt* s = st->handle();
    const int n = sqlite3_column_count(s);
    // With the rowid in front, field 0 is cell 1; hiddenCells carries that offset out.
    const int first = keyed ? 1 : 0;

    // A statement inside a transaction, or one that attached other files, is read
    // out at once: what it holds ends with the transaction or the statement.
    const bool behind = RowReader::canReadBehind() && sqlite3_get_autocommit(st->db()) && !st->attachesDatabases();
    // Still true after the loop only when it broke off at kFirstRows. A result of exactly 256 rows
    // therefore gets a reader too, which finds nothing left.
    bool more = false;
    RowBuilder b;
    while ((more = st->step())) {
        rows.push_back(currentRow(b, s));
        if (behind && rows.size() == kFirstRows) break;
    }

    // What is needed from the statement is read here, before it moves into the reader and is
    // stepped on another thread.
    statementText_ = QString::fromUtf8(st->sql());
    table_ = keyed ? sourceTable(s) : QString();
    columns_.clear();
    for (int c = first; c < n; ++c) {
        // An expression has no declared type in SQLite, so the kind of the first row's value is
        // passed along as well.
        const CellKind firstValue = rows.empty() ? CellKind::Null : rows.front().kind(c);
        fields.push_back({QString::fromUtf8(sqlite3_column_name(s, c)), fieldTypeOf(sqlite3_column_decltype(s, c), firstValue)});
        // The origin name, not the shown one: for "select name as n" the field is n, but a write
        // must go to name.
        if (!table_.isEmpty()) columns_.push_back(QString::fromUtf8(sqlite3_column_origin_name(s, c)));
    }
    hiddenCells = first;
    if (more && behind) {
        reader_ = std::make_unique<RowReader>(std::move(st), [this] { rowsArrived(); });
        restFollows();
    } else if (more) {
        while (st->step()) rows.push_back(currentRow(b, s));
    }
}

void TCustomADODataSet::fetchRest(std::vector<Row>& rows)
{
    if (!reader_) return;
    // Moved out first, so reader_ is empty even if take() raises, and a second call leaves rows
    // alone.
    const std::unique_ptr<RowReader> reader = std::move(reader_);
    rows = reader->take();
}

void TCustomADODataSet::unloadRows() { reader_.reset(); }

void TCustomADODataSet::checkCanModify() const
{
    if (table_.isEmpty()) fail(QStringLiteral("The rows of this statement cannot be updated: %1").arg(statementText_));
}

QByteArray TCustomADODataSet::quotedColumn(int field) const { return quoted(columns_[size_t(field)]); }

void TCustomADODataSet::storeEdited(Row& row, const std::vector<bool>& changed)
{
    QByteArray sql = "UPDATE " + quoted(table_) + " SET ";
    std::vector<int> set;
    for (int f = 0; f < int(changed.size()); ++f) {
        if (!changed[size_t(f)]) continue;
        sql += (set.empty() ? "" : ",") + quotedColumn(f) + "=?";
        set.push_back(f);
    }
    if (set.empty()) return;
    sql += " WHERE rowid=?";
    SqlStatement st(connection(), sqliteDialect, sql);
    // With fields a and b and only b changed, the text is SET "b"=? WHERE rowid=?; place 1 gets
    // cell 2 (one hidden cell plus field 1), place 2 the key from cell 0.
    for (size_t i = 0; i < set.size(); ++i) st.bindCell(int(i) + 1, row, hiddenCells() + set[i]);
    st.bindCell(int(set.size()) + 1, row, 0);
    st.step();
    // An UPDATE that matches no row is no error to SQLite; only the count shows that the row is
    // gone.
    if (sqlite3_changes(st.db()) == 0)
        fail(QStringLiteral("Row cannot be located for updating; it was deleted meanwhile"));
}

void TCustomADODataSet::storeInserted(Row& row, const std::vector<bool>& changed)
{
    QByteArray names, values, all;
    std::vector<int> set;
    for (int f = 0; f < int(changed.size()); ++f) {
        all += "," + quotedColumn(f);
        if (!changed[size_t(f)]) continue;   // the table's default applies
        names += (set.empty() ? "" : ",") + quotedColumn(f);
        values += set.empty() ? "?" : ",?";
        set.push_back(f);
    }
    // With a and c set out of a, b, c this gives ("a","c") VALUES (?,?) RETURNING
    // rowid,"a","b","c": the row comes back in the cell order loadRows uses.
    const QByteArray sql = "INSERT INTO " + quoted(table_) +
                           (set.empty() ? QByteArray(" DEFAULT VALUES") : " (" + names + ") VALUES (" + values + ")") +
                           " RETURNING rowid" + all;
    SqlStatement st(connection(), sqliteDialect, sql);
    for (size_t i = 0; i < set.size(); ++i) st.bindCell(int(i) + 1, row, hiddenCells() + set[i]);
    // The stored row comes back: its key, the defaults and the values as stored.
    RowBuilder b;
    if (st.step()) {
        row = currentRow(b, st.handle());
        // Stepping to the end finishes the INSERT and gives up its write turn.
        while (st.step()) {}
    }
}

void TCustomADODataSet::storeDeleted(const Row& row)
{
    SqlStatement st(connection(), sqliteDialect, "DELETE FROM " + quoted(table_) + " WHERE rowid=?");
    st.bindCell(1, row, 0);
    st.step();
    if (sqlite3_changes(st.db()) == 0)
        fail(QStringLiteral("Row cannot be located for deleting; it was deleted meanwhile"));
}

bool TCustomADODataSet::rereadRow(Row& row) const
{
    if (table_.isEmpty() || rowKeyOf(row) == 0) return false;
    QByteArray sql = "SELECT rowid";
    for (int f = 0; f < int(columns_.size()); ++f) sql += "," + quotedColumn(f);
    SqlStatement st(connection(), sqliteDialect, sql + " FROM " + quoted(table_) + " WHERE rowid=?");
    st.bindCell(1, row, 0);
    if (!st.step()) return false;
    RowBuilder b;
    row = currentRow(b, st.handle());
    return true;
}

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

TParameters* TADOQuery::Parameters()
{
    const QString text = sql_.Text();
    // Parsed again only when the text has changed, so repeated calls leave the list and the values
    // set in it alone.
    if (text != parsedText_) {
        parameters_.parse(text);
        parsedText_ = text;
    }
    return &parameters_;
}

std::unique_ptr<SqlStatement> TADOQuery::openStatement(bool& keyed)
{
    Parameters();
    auto st = std::make_unique<SqlStatement>(connection(), sql_.Text());
    // Checked before the first step, so a statement without result columns is refused without
    // having run.
    if (sqlite3_column_count(st->handle()) == 0)
        fail(QStringLiteral("The statement returns no rows: %1").arg(sql_.Text().trimmed()));
    keyed = false;
    const QString table = sourceTable(st->handle());
    if (!table.isEmpty() && isPlainSelect(st->sql())) {
        // Fetch the rowid too: it is how edits find their row, also for a
        // column subset without the table's id.
        QByteArray sql = st->sql();
        const qsizetype select = sql.toUpper().indexOf("SELECT") + 6;
        sql.insert(select, " " + quoted(table) + ".rowid,");
        // "select a from t" has become select "t".rowid, a from t. SQLite refuses this when, say,
        // the table goes by an alias; the first statement then stays and its rows cannot be
        // updated.
        keyed = st->tryReplace(sql);
    }
    // Bound after the swap, as the new statement starts with no values.
    st->bind(parameters_);
    return st;
}

int TADOQuery::ExecSQL()
{
    Parameters();
    SqlStatement st(connection(), sql_.Text());
    st.bind(parameters_);
    // The running total is compared, because sqlite3_changes would still give an earlier
    // statement's count after one such as CREATE TABLE. Rows changed by triggers count too.
    const qint64 before = sqlite3_total_changes64(st.db());
    while (st.step()) {}
    rowsAffected_ = int(sqlite3_total_changes64(st.db()) - before);
    return rowsAffected_;
}

TADOTable::TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

std::unique_ptr<SqlStatement> TADOTable::openStatement(bool& keyed)
{
    if (tableName_.isEmpty()) fail(QStringLiteral("Missing TableName"));
    keyed = true;
    return std::make_unique<SqlStatement>(connection(), sqliteDialect,
                                          "SELECT rowid,* FROM " + quoted(tableName_) + " ORDER BY rowid");
}
