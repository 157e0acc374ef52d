#pragma once
// The Jet SQL dialect the program's statements are written in, turned into
// SQLite's. Every statement that reaches SQLite goes through translate().
//
// What changes on the way:
// - `true`/`false` are Jet's -1/0. A comparison `x=true` / `x<>false` tests the
//   truth of x (x<>0), `x=false` / `x<>true` its falsehood (x=0); elsewhere
//   (SET, VALUES, select items) they are written as -1 and 0.
// - `a+b` becomes jet_add(a,b): texts are joined, numbers added, NULL stays NULL.
// - `left(x,n)` becomes substr(x,1,n) (characters).
// - `datediff('h',column,value) > n` (and >=, <, <=) compares the column's text
//   with the bound hour jet_hour_start(value, shift) instead of parsing a date
//   per row; a stored text not in the program's own form keeps datediff's reading.
// - bare `group` and `index` used as names are quoted.
// - `select top n ...` becomes `select ... limit n` (its ORDER BY stays in front).
// - `table in '<file>'` names the table in another database file: it becomes
//   `<alias>.table` and the file is listed in `attachments`; the caller ATTACHes
//   each file under its alias before running the statement and DETACHes after.
//   An unqualified table stays in the connection's own database.
// - select items that are neither a bare column nor aliased are named
//   Expr1000, Expr1001 ... by their 0-based position, as Jet names them.
// - CREATE TABLE / ALTER TABLE ... ADD COLUMN types: autoincrement(a,b) primary
//   key -> INTEGER PRIMARY KEY AUTOINCREMENT, TinyInt/int -> INTEGER,
//   float -> REAL, varchar(n)/text -> TEXT COLLATE NOCASE.
// - `0` assigned to a date-time column (printime, sendtime) is Jet's date 0,
//   "1899-12-30 00:00:00".
// Double-quoted names are SQLite identifiers and pass unchanged.
#include <QByteArray>
#include <QString>
#include <vector>

struct sqlite3;

namespace jet {

// A database named by IN '<file>' in a statement.
struct Attachment {
    QString path;
    QString alias;
};

struct Translated {
    QByteArray sql;                       // UTF-8, ready for sqlite3_prepare_v2
    std::vector<Attachment> attachments;  // one per distinct file, in order of appearance
};

// Throws Exception (SysUtils.h) on text it cannot read: an open string or
// parenthesis, a character outside the dialect, TOP without a number, a
// column type the DDL does not know.
Translated translate(const QString& jetSql);

// The functions translated statements call: jet_add (the runtime '+'),
// datediff('h', a, b) (hour boundaries crossed from a to b, NULL when either
// is not a date-time text) and jet_hour_start. Call once per sqlite3 handle.
void registerFunctions(sqlite3* db);

// The one way user text enters a statement: 'O''Brien'.
QString quoteLiteral(const QString& value);

// How a LIKE pattern places the user's text: anywhere, or at the start.
enum class LikeMatch { Contains, StartsWith };
// " like '%v%'" (or " like 'v%'"), in which v matches as written: a %, _ or
// backslash in it is escaped, with the escape clause the pattern then needs.
QString likeText(const QString& value, LikeMatch match);

}  // namespace jet
