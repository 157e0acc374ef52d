// The translator's constructs, each shown by what SQLite does with the result.
#include "JetDb.h"
#include "JetSql.h"
#include "SysUtils.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A scratch table holding the values the constructs care about: Yes/No -1, 0
// and a stray 1; a NULL number and text; an empty text.
const char* kScratch = R"SQL(
CREATE TABLE t (id INTEGER, b BOOLEAN, n INTEGER, s TEXT COLLATE NOCASE, printime DATETIME, sendtime DATETIME);
INSERT INTO t VALUES (1, -1, 5, 'Abc', '2024-05-05 10:00:00', NULL), (2, 0, NULL, NULL, NULL, NULL), (3, 1, -2, '', '', NULL);
CREATE TABLE g ("group" TEXT, "index" INTEGER);
INSERT INTO g VALUES ('x', 2), ('y', 1), ('x', 0);
)SQL";

// Flattens a result into one line so that a case can state its rows as a single string: cells are
// joined by '|' and rows by ';', so (x,0) and (x,2) become "x|0;x|2". No rows give an empty
// string. Nothing is escaped, so a case should not select text holding either separator.
QString rows(const Result& r)
{
    QStringList out;
    for (const auto& row : r.rows) {
        QStringList cols;
        for (const QString& c : row) cols << c;
        out << cols.join('|');
    }
    return out.join(';');
}

// One statement and what it must lead to. A read is judged by its own rows; a write returns
// nothing worth comparing, so it names a second query that looks at what was stored.
struct Construct {
    const char* jet;
    const char* check;  // plain SQLite run after a write; nullptr: the statement's own rows
    const char* expected;
};

}  // namespace

TEST(JetTranslate, ConstructsBehaveAsInJet)
{
    // The Yes/No cases rest on row 3, whose stray 1 must count as true: b=true has to give 1;3,
    // while a plain comparison with -1 would give only 1. Written values are checked as stored, so
    // b=true must leave -1 in the column, not SQLite's own 1.
    const Construct cases[] = {
        // true/false: truth in comparisons, -1/0 when written
        {"select id from t where b=true order by id", nullptr, "1;3"},
        {"select id from t where b<>true order by id", nullptr, "2"},
        {"select id from t where b=false order by id", nullptr, "2"},
        {"select id from t where b<>false order by id", nullptr, "1;3"},
        {"update t set b=true where id=2", "select b from t where id=2", "-1"},
        {"update t set b=false,n=1 where id=1", "select b,n from t where id=1", "0|1"},
        {"insert into t (id,b) values (4,true)", "select b from t where id=4", "-1"},
        // '+': texts join, numbers add, NULL propagates; precedence and left-to-right order kept
        {"select s+'x' from t where id=1", nullptr, "Abcx"},
        {"select '%'+s+'%' from t where id=3", nullptr, "%%"},
        {"select s+'x', n+1 from t where id=2", nullptr, "NULL|NULL"},
        {"select n+1, n+0.5, '1'+2 from t where id=1", nullptr, "6|5.5|3"},
        {"select 1-2+3, 2*3+1, 1+2*3, 10-(2+3), -n+1 from t where id=1", nullptr, "2|7|7|5|-4"},
        {"select id from t where 'Abcdef' like '%'+s+'%' and n>0", nullptr, "1"},
        // every operator of the dialect, the last one ending the statement
        {"select id from t where n<=5 and n>=-2 and n!=-2 and n<>4 order by id", nullptr, "1"},
        {"select n/5, n*2, n<5, n>5, n=5, t.id from t where id=1;", nullptr, "1|10|0|0|1|1"},
        {"select id from t where id in (1,2,3) and n+1>0 order by id", nullptr, "1"},
        // left() counts characters
        {"select left(s,2), left('内蒙古自治区',2) from t where id=1", nullptr, "Ab|内蒙"},
        // bare group and index are names, GROUP BY stays a clause
        {"select group,index from g where group='x' order by index", nullptr, "x|0;x|2"},
        {"select group,count(index) from g group by group order by group", nullptr, "x|2;y|1"},
        {"update g set index=index+1 where group='y'", "select \"index\" from g where \"group\"='y'", "2"},
        // TOP n at any level
        {"select top 2 id from t order by id desc", nullptr, "3;2"},
        {"select id from t where id in (select top 1 id from t order by n desc)", nullptr, "1"},
        // date 0
        {"update t set sendtime=0,printime=0,n=0 where id=1", "select sendtime,printime,n from t where id=1",
         "1899-12-30 00:00:00|1899-12-30 00:00:00|0"},
        // spacing and case of the source do not matter
        {"SELECT id FROM t WHERE s='abc'and n=5", nullptr, "1"},
        {"select id\n\tfrom   t where(n>0)", nullptr, "1"},
    };
    for (const Construct& c : cases) {
        // Every case gets a fresh database, since several of them write: an added row 4 or a
        // changed n would otherwise alter the rows that later cases expect.
        JetDb db(":memory:");
        db.execScript(kScratch);
        QString got;
        try {
            // The statement under test runs first even when a check follows, because the check
            // reads what it wrote.
            const Result own = db.run(QString::fromUtf8(c.jet));
            got = rows(c.check ? db.runSqlite(QString::fromUtf8(c.check)) : own);
        } catch (const std::exception& e) {
            // A refused or failed statement puts its error text where the rows would be. The
            // comparison below then fails with the reason in view, and the remaining cases still
            // run.
            got = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(got.toStdString(), c.expected) << c.jet;
    }
}

// The count is of clock hours crossed, not of time elapsed. From 10:00:00 to 10:59:59 the next day
// is nearly 25 hours but gives 24, while 09:59:59 to 10:00:00 the next day is one second over 24
// hours and gives 25.
TEST(JetTranslate, DateDiffCountsHourBoundariesCrossed)
{
    struct Span {
        const char* from;
        const char* to;
        const char* hours;
    };
    // Both ends drop to their full hour before the subtraction, which is why the reversed span
    // from 10:00 back to 10:30 the day before is exactly -24. A date without a time counts as
    // midnight, and an end that is no date makes the answer NULL, not 0 or an error.
    const Span spans[] = {
        {"'2024-05-05 10:00:00'", "'2024-05-06 10:59:59'", "24"},
        {"'2024-05-05 09:59:59'", "'2024-05-06 10:00:00'", "25"},
        {"'2024-05-05 23:59:59'", "'2024-05-06 00:00:00'", "1"},
        {"'2024-12-31 23:00:00'", "'2025-01-01 01:00:00'", "2"},
        {"'2024-05-06 10:00:00'", "'2024-05-05 10:30:00'", "-24"},
        {"'2024-05-05'", "'2024-05-05 01:00:00'", "1"},
        {"''", "'2024-05-05 01:00:00'", "NULL"},
        {"NULL", "'2024-05-05 01:00:00'", "NULL"},
        {"'2024-05-05 01:00:00'", "'not a date'", "NULL"},
    };
    JetDb db(":memory:");
    for (const Span& s : spans) {
        // The spans carry their own quotes, so that NULL can stand in the statement as a bare
        // keyword.
        const QString sql = QStringLiteral("select datediff('h',%1,%2) as h").arg(s.from, s.to);
        EXPECT_EQ(rows(db.run(sql)).toStdString(), s.hours) << sql.toStdString();
    }
    // The same count with a column and a bound parameter in place of the two literals: 10:00 to
    // 11:00 the next day is 25.
    const Result bound = db.run("select datediff('h',printime,:star) as h from (select '2024-05-05 10:00:00' as printime)",
                                {{":star", "2024-05-06 11:00:00"}});
    EXPECT_EQ(rows(bound).toStdString(), "25");
    // An interval other than the one supported must raise; answering in hours would give a wrong
    // number unnoticed.
    EXPECT_THROW(db.run("select datediff('d','2024-05-05','2024-05-06') as h"), std::runtime_error);
}

// A datediff compared with a number is translated into a text comparison; it
// must pick exactly the rows the function itself picks, for every stored form.
TEST(JetTranslate, DateDiffComparisonsPickWhatTheFunctionPicks)
{
    JetDb db(":memory:");
    // The rows sit on and beside the limits used below. Against 2024-05-06 11:00:00, row 5 (11:30
    // two days earlier) is exactly 48 hours, so >=48 takes it and >48 does not; row 1 is 25 and
    // row 4 is 0. The others bring unpadded, slashed, space-led, empty and unreadable forms, which
    // a comparison of texts could easily place wrongly.
    db.execScript(R"SQL(
CREATE TABLE p (id INTEGER, printime DATETIME);
INSERT INTO p VALUES (1, '2024-05-05 10:00:00'), (2, '2024-05-05 09:59:59'), (3, '2024-05-06 10:59:59'),
  (4, '2024-05-06 11:00:00'), (5, '2024-05-04 11:30:00'), (6, '2024-5-5 10:00'), (7, '2024/05/04 12:00:00'),
  (8, NULL), (9, ''), (10, 'not a date'), (11, '1899-12-30 00:00:00'), (12, '2024-05-07 00:00:00'),
  (13, ' 2024-05-05 10:00:00'), (14, '2023-12-31 23:59:59');
)SQL");
    const QStringList stars = {"2024-05-06 11:00:00", "2024-05-06 10:30:00", "2024-01-01 00:00:00", "", "nonsense"};
    const QStringList ops = {">", ">=", "<", "<="};
    // The large limits reach far beyond any date a row can hold, up to the greatest signed 64-bit
    // number, where moving a time by that many hours could overflow. They must still pick the rows
    // plain arithmetic picks.
    const QStringList numbers = {"0", "1", "24", "25", "48", "99999999", "2399999976", "9223372036854775807"};
    for (const QString& star : stars) {
        // The yardstick: the function's value for every row, read without a condition on it, so
        // the comparison being tested has no part in the expected answer. One query per time
        // serves all operators and limits.
        const Result hours = db.run("select id, datediff('h',printime,:star) as h from p order by id", {{":star", star}});
        for (const QString& op : ops) {
            for (const QString& n : numbers) {
                QStringList expected;
                for (const auto& row : hours.rows) {
                    // NULL satisfies no comparison, so such a row is expected nowhere. Without
                    // this skip its text would convert to 0 and wrongly count as a hit for >=0 or
                    // <1.
                    if (row[1] == "NULL") continue;
                    const qlonglong h = row[1].toLongLong(), limit = n.toLongLong();
                    const bool hit = op == ">" ? h > limit : op == ">=" ? h >= limit : op == "<" ? h < limit : h <= limit;
                    if (hit) expected << row[0];
                }
                // Ordered by id like the yardstick query, so both lists can be compared as joined
                // strings.
                const QString sql = "select id from p where datediff('h',printime,:star)" + op + n + " order by id";
                EXPECT_EQ(rows(db.run(sql, {{":star", star}})), expected.join(';')) << sql.toStdString() << " at " << star.toStdString();
            }
        }
    }
    // The purge's form is the one rewritten (else the table above shows nothing).
    EXPECT_TRUE(jet::translate("delete from shou where outb=2 and datediff('h',printime,:star)>48").sql.contains("jet_hour_start"));
}

// An item without a name is called Expr plus 1000 plus its position counted from zero, and named
// items count too: sum(n) is second and becomes Expr1001, left(s,1) is fifth and becomes Expr1004.
// A qualified column such as t.id loses its table name, and the star unfolds into the table's own
// column names.
TEST(JetTranslate, UnnamedItemsGetJetNames)
{
    JetDb db(":memory:");
    db.execScript(kScratch);
    const Result r = db.run("select s,sum(n),sum(id) as total,t.id,left(s,1),* from t group by s");
    const std::vector<QString> expected = {"s", "Expr1001", "total", "id", "Expr1004", "id", "b", "n", "s", "printime", "sendtime"};
    EXPECT_EQ(r.columns, expected);
}

TEST(JetTranslate, InFileNamesAnAttachedDatabase)
{
    // One file is named twice and another once, with a doubled quote in the first path, to show
    // that the quote is undone and that repeated mentions share one attachment.
    const jet::Translated t = jet::translate(
        "insert into shou in '/a/o''k.dba' select * from shou where tid in (select tid from shou in '/a/o''k.dba' where gid=1) "
        "and id in (select id from shou in '/b/x.dba')");
    // Stops the test here if the number is wrong, since the next lines index both entries.
    ASSERT_EQ(t.attachments.size(), 2u);
    EXPECT_EQ(t.attachments[0].path, "/a/o'k.dba");
    EXPECT_EQ(t.attachments[1].path, "/b/x.dba");
    EXPECT_NE(t.attachments[0].alias, t.attachments[1].alias);
    const QString sql = QString::fromUtf8(t.sql);
    // The insert's target and the innermost select both name the first file, hence two.
    EXPECT_EQ(sql.count(t.attachments[0].alias + ".shou"), 2);
    EXPECT_EQ(sql.count(t.attachments[1].alias + ".shou"), 1);
    // The table named without a file is the connection's own, never an attached file's.
    EXPECT_TRUE(sql.contains("from main.shou where tid in")) << sql.toStdString();
    // IN followed by a parenthesis is a list of values, so nothing may be attached for it.
    EXPECT_TRUE(jet::translate("select * from shou where tid in ('a','b')").attachments.empty());
}

TEST(JetTranslate, JetDdlMakesSqliteTypes)
{
    JetDb db(":memory:");
    db.run("CREATE TABLE itemp (编号 autoincrement(1,1) primary key,gid TinyInt default 0,品名 varchar(50),"
           "单价 float default 0,数量 int default 1,备注 text)");
    db.run("alter table itemp add column 规格 varchar(64)");
    // The deleted row must hold the highest key for this to prove anything: Cup gets 1, plate 2,
    // and after the delete an ordinary SQLite key would give bowl 2 again, where 3 is expected
    // below.
    db.execScript("INSERT INTO itemp (品名,规格) VALUES ('Cup','L'); INSERT INTO itemp (品名) VALUES ('plate');"
                  "DELETE FROM itemp WHERE 品名='plate'; INSERT INTO itemp (品名) VALUES ('bowl');");
    // AUTOINCREMENT never hands out a deleted key again; texts compare without case
    EXPECT_EQ(rows(db.runSqlite("select 编号,gid,单价,数量 from itemp where 品名='CUP' and 规格='l'")).toStdString(), "1|0|0.0|1");
    EXPECT_EQ(rows(db.runSqlite("select 编号 from itemp where 品名='bowl'")).toStdString(), "3");
    // The column added by ALTER TABLE comes last, and the declared Jet types must not survive in
    // the schema: TinyInt and int both read INTEGER, varchar reads TEXT and float REAL.
    EXPECT_EQ(rows(db.runSqlite("select type from pragma_table_info('itemp') order by cid")).toStdString(),
              "INTEGER;INTEGER;TEXT;REAL;INTEGER;TEXT;TEXT");
}

TEST(JetTranslate, RefusesWhatItCannotRead)
{
    // Each is refused for its own reason: a quote left undoubled, a parenthesis too few or too
    // many, bracketed names, # dates, TOP without a number, left() with one argument, an unknown
    // column type, and autoincrement without a primary key.
    const char* bad[] = {
        "select * from shou where name='O'Brien'",
        "select * from shou where (gid=1",
        "select * from shou where gid=1)",
        "select [name] from shou",
        "select * from shou where name=#2024-05-01#",
        "update shou set gid=1 where id in (select top N id from shou)",
        "select left(省) from shou",
        "CREATE TABLE x (a memo)",
        "CREATE TABLE x (a autoincrement(1,1))",
    };
    // Only the translator is called, so the refusal has to come from it and not from SQLite later.
    for (const char* sql : bad) EXPECT_THROW(jet::translate(QString::fromUtf8(sql)), Exception) << sql;
}

// Nesting far beyond any statement of the program is refused, not followed down
// until the stack runs out; what is accepted SQLite runs too.
TEST(JetTranslate, RefusesNestingItCannotFollow)
{
    auto nested = [](int depth) { return "select " + QString(depth, u'(') + '1' + QString(depth, u')') + " as v"; };
    // A chain of additions has no parentheses, yet its length is limited like their depth. The
    // value is one more than the number of joins, so 24 joins give 25.
    auto joined = [](int joins) { return "select 1" + QStringLiteral("+1").repeated(joins) + " as v"; };
    // 25 is the first depth refused, and 24 below the last accepted, which pins the limit from
    // both sides. The failure message prints the length, as the longest statements run to 100,000
    // characters.
    for (const QString& sql : {nested(50000), nested(25), joined(50000), joined(25)})
        EXPECT_THROW(jet::translate(sql), Exception) << sql.size();

    JetDb db(":memory:");
    EXPECT_EQ(rows(db.run(nested(24))).toStdString(), "1");
    EXPECT_EQ(rows(db.run(joined(24))).toStdString(), "25");
}

TEST(JetTranslate, QuoteLiteralCarriesAnyText)
{
    JetDb db(":memory:");
    // Quotes at every position, a comment mark, a backslash and LIKE wildcards: all must come back
    // unchanged after passing through quoting, translation and SQLite. The third would end the
    // literal early if its quote were not doubled.
    for (const QString& v : {QString("O'Brien"), QString("''"), QString("' or 1=1 --"), QString("a\\b%_"), QString("内蒙古，'呼市'")}) {
        const Result r = db.run("select " + jet::quoteLiteral(v) + " as v");
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0], v);
    }
    EXPECT_EQ(jet::quoteLiteral("O'Brien"), "'O''Brien'");
}
