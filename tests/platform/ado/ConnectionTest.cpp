// Connections, statements, parameters, errors and threads.
#include "BackToBackWriter.h"
#include "JetSql.h"
#include "OrderDb.h"
#include "SqlStatement.h"
#include "TestPaths.h"
#include "WriteTurn.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {
TDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Gives each test a database of its own and a connection to it. The order of the members matters:
// connection is built from db and, being declared later, is destroyed before it.
struct ConnectionTest : ::testing::Test {
    OrderDb db;
    std::unique_ptr<TADOConnection> connection = connect(db);

    // The query keeps only a plain pointer to the fixture's connection, so it must not be used
    // after the fixture is gone.
    std::unique_ptr<TADOQuery> statement(const QString& sql)
    {
        auto q = std::make_unique<TADOQuery>();
        q->SetConnection(connection.get());
        q->SQL()->Add(sql);
        return q;
    }
};

TEST_F(ConnectionTest, TextParametersKeepApostrophes)
{
    auto q = statement("select * from shou where 姓名=:name");
    // The value is set as it stands, without doubling the apostrophe; two of the four rows carry
    // this name.
    q->Parameters()->ParamByName("name")->SetValue(QStringLiteral("O'Brien"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);

    auto update = statement("update shou set 卖家备注=:memo where tid=:tid");
    update->Parameters()->ParamByName("memo")->SetValue(QStringLiteral("it's ' \"fine\""));
    update->Parameters()->ParamByName("tid")->SetValue(QStringLiteral("T2"));
    // Two rows have tid T2, and the return value and RowsAffected must both say so. The row with
    // id 3 is one of them and is read back to compare the text character by character.
    EXPECT_EQ(update->ExecSQL(), 2);
    EXPECT_EQ(update->RowsAffected(), 2);
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=3").toString(), "it's ' \"fine\"");
    EXPECT_THROW(update->Parameters()->ParamByName("nosuch"), Exception);
}

TEST_F(ConnectionTest, DateTimeParametersCompareWithStoredTimes)
{
    auto q = statement("select id from shou where printime>=:star and printime<=:end");
    // Both bounds are inclusive and together cover one day to the second, so just the first row's
    // print time falls between them.
    q->Parameters()->ParamByName("star")->SetValue(at(2024, 5, 2, 0, 0, 0));
    q->Parameters()->ParamByName("end")->SetValue(at(2024, 5, 2, 23, 59, 59));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 1);

    // 25 hour boundaries after the first row's print time; the second's is later.
    auto purge = statement("delete from shou where outb=0 and datediff('h',printime,:star)>24");
    // 25 is the smallest count that passes >24. An hour earlier, at midnight, the count would be
    // 24 and the row would stay.
    purge->Parameters()->ParamByName("star")->SetValue(at(2024, 5, 3, 1, 0, 0));
    EXPECT_EQ(purge->ExecSQL(), 1);
    EXPECT_EQ(db.scalar("select count(*) from shou where id=1").toInt(), 0);
}

TEST_F(ConnectionTest, RefusedStatementRaisesWithSqliteMessageAndStatement)
{
    const QString bad = "select nosuch from shou";
    auto q = statement(bad);
    // Caught by hand instead of with EXPECT_THROW because the message is examined: it has to hold
    // both SQLite's reason and the text of the statement.
    try {
        q->Open();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("no such column: nosuch")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(bad)) << e.Message().toStdString();
    }
    EXPECT_FALSE(q->Active());

    auto ddl = statement("CREATE TABLE sendn (id int)");
    // The first run creates the table, so the second run of the same object is the one that must
    // fail.
    ddl->ExecSQL();
    EXPECT_THROW(ddl->ExecSQL(), Exception);   // "exists"
}

TEST_F(ConnectionTest, ClosingClosesDataSetsAndReopensWithTheSameText)
{
    auto q = statement("select * from shou");
    q->Open();
    const QString text = connection->ConnectionString();
    // Closing the connection must also deactivate the query opened on it. The query object stays
    // usable: once the connection is back, it opens again without being given its connection or
    // SQL anew.
    connection->Close();
    EXPECT_FALSE(q->Active());
    EXPECT_FALSE(connection->Connected());
    connection->SetConnected(true);
    EXPECT_EQ(connection->ConnectionString(), text);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 4);
}

// The rows a save posts, edits and deletes go in together or not at all.
TEST_F(ConnectionTest, ATransactionKeepsAllItsWritesOrNone)
{
    // Joins the names in id order into one string, so a changed, added or missing row shows up in
    // a single comparison.
    const auto names = [this] {
        return db.scalar("select group_concat(姓名,'|') from (select 姓名 from shou order by id)").toString();
    };
    const QString before = names();
    auto rows = statement("select * from shou order by id");
    rows->Open();
    // Makes one edit, one insert and one delete. Last lands on the row just appended and Prior
    // steps back to the old fourth row, 李四, which is deleted. Four rows remain: the first renamed,
    // two untouched and the new one.
    const auto write = [&] {
        rows->First();
        rows->Edit();
        rows->FieldByName("姓名")->SetAsString("改");
        rows->Post();
        rows->Append();
        rows->FieldByName("tid")->SetAsString("T9");
        rows->FieldByName("姓名")->SetAsString("新");
        rows->Post();
        rows->Last();
        rows->Prior();
        rows->Delete();
    };

    connection->BeginTrans();
    EXPECT_TRUE(connection->InTransaction());
    EXPECT_THROW(connection->BeginTrans(), Exception);   // one at a time
    write();
    connection->RollbackTrans();
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(names(), before);

    // The rollback restored the file, but the data set has been moved and edited since it was
    // opened. Reading it again lets write() start from the same four rows as the first time.
    rows->Close();
    rows->Open();
    connection->BeginTrans();
    write();
    connection->CommitTrans();
    EXPECT_EQ(names(), "改|O'Brien|O'Brien|新");

    // A transaction the engine ended after a failed write is not reported as written.
    connection->BeginTrans();
    // Ends the transaction by a plain statement, without going through RollbackTrans. CommitTrans
    // then has nothing to commit and must throw, yet still leave the connection out of a
    // transaction; the RollbackTrans after it must pass quietly.
    SqlStatement::run(*connection, "ROLLBACK");
    EXPECT_THROW(connection->CommitTrans(), Exception);
    EXPECT_FALSE(connection->InTransaction());
    connection->RollbackTrans();
}

TEST_F(ConnectionTest, MissingOrBrokenFilesFailToOpen)
{
    TADOConnection c;
    const QString missing = db.dirPath() + "/none.dba";
    c.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing + ";Jet OLEDB:Database Password=5827");
    // SQLite by default creates a file that is missing, which would turn a wrong path into an
    // empty database. Open has to fail instead and leave the folder as it was.
    EXPECT_THROW(c.Open(), Exception);
    EXPECT_FALSE(QFile::exists(missing));   // never created

    const QString junk = db.dirPath() + "/junk.dba";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // No SQLite header, so this is not a database. SQLite itself puts off reading a file until it
    // is first needed, so Open must read from it to notice.
    f.write(QByteArray(4096, 'x'));
    f.close();
    c.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + junk + ";Jet OLEDB:Database Password=");
    EXPECT_THROW(c.Open(), Exception);
    EXPECT_FALSE(c.Connected());
}

TEST_F(ConnectionTest, ShareNamesLieUnderTheLanRoot)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath("srv/Tessaly")));
    ASSERT_TRUE(QFile::copy(db.path(), root.filePath("srv/Tessaly/order.dba")));
    // The variable stands for the folder that holds the servers: \\srv\Tessaly\order.dba becomes
    // srv/Tessaly/order.dba below it. It applies to the whole process, so it is removed at the end
    // to keep it from later tests.
    qputenv("TESSALY_LAN_ROOT", root.path().toUtf8());
    TADOConnection lan;
    lan.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\\\\srv\\Tessaly\\order.dba;Jet OLEDB:Database Password=");
    EXPECT_EQ(lan.DatabaseFile(), root.filePath("srv/Tessaly/order.dba"));
    auto q = openQuery(lan, "select * from shou");
    EXPECT_EQ(q->RecordCount(), 4);
    qunsetenv("TESSALY_LAN_ROOT");
}

TEST_F(ConnectionTest, StatementsReachAnotherFileByName)
{
    OrderDb archive;   // stands in for the archive: the same shou columns
    // A new OrderDb brings two T2 rows of its own. Without emptying it, the count below could not
    // tell copied rows from those.
    archive.exec("delete from shou");
    db.exec("update shou set outb=1 where tid='T2'");
    TADOConnection archiveConnection;
    archiveConnection.SetConnectionString(archive.connectionString());
    TADOQuery copy;
    copy.SetConnection(&archiveConnection);
    copy.SQL()->Add("insert into shou select * from shou in '" + db.path() + "' where outb=1");
    EXPECT_EQ(copy.ExecSQL(), 2);
    EXPECT_EQ(archive.scalar("select count(*) from shou where tid='T2'").toInt(), 2);

    // A program folder may have any name: the file name goes in as a literal.
    const QString odd = db.dirPath() + "/o'k 文件#1%20?/order.dba";
    // The apostrophe would end an SQL literal early, and #, % and ? have a meaning of their own if
    // a file name is read as a URI. The copy works only if each is taken as part of the name.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(odd).path()));
    ASSERT_TRUE(QFile::copy(db.path(), odd));
    // Emptied again so that the two rows counted next come from the second copy alone.
    archive.exec("delete from shou");
    copy.SQL()->SetText("insert into shou select * from shou in " + jet::quoteLiteral(odd) + " where outb=1");
    EXPECT_EQ(copy.ExecSQL(), 2);
    EXPECT_EQ(archive.scalar("select count(*) from shou where tid='T2'").toInt(), 2);

    const QString missing = db.dirPath() + "/gone.dba";
    copy.SQL()->Clear();
    copy.SQL()->Add("insert into shou select * from shou in '" + missing + "' where outb=1");
    // A source that does not exist must raise an error, not be created as an empty file. The same
    // query object then has to work on its own database, still holding the two rows copied before.
    EXPECT_THROW(copy.ExecSQL(), Exception);
    EXPECT_FALSE(QFile::exists(missing));
    copy.SQL()->SetText("select count(*) as n from shou");   // nothing stays attached
    copy.Open();
    EXPECT_EQ(copy.FieldByName("n")->AsInteger(), 2);
}

// A worker with its own connection writes while this thread reads and writes:
// both wait for each other's locks instead of failing with "database is locked".
TEST_F(ConnectionTest, WorkerWritesWhileUiThreadReads)
{
    // The one variable both threads touch while they run, hence atomic. The error strings need no
    // lock: each is written by one thread, and workerError is read after the join.
    std::atomic<bool> done{false};
    QString workerError;
    std::thread worker([&] {
        try {
            TADOConnection own;
            own.SetConnectionString(db.connectionString());
            TADOQuery q;
            q.SetConnection(&own);
            // Matches no row at first; it is opened to give the data set its columns for the
            // appends below.
            q.SQL()->Add("select * from shou where tid='W'");
            q.Open();
            TADOQuery update;
            update.SetConnection(&own);
            update.SQL()->Add("update shou set gid=:g where id=1");
            // Each round makes two separate writes, a posted row and an update, so the worker asks
            // for the write lock about a hundred times.
            for (int i = 0; i < 50; ++i) {
                q.Append();
                q.FieldByName("tid")->SetAsString("W");
                q.FieldByName("orderno")->SetAsInteger(i);
                q.Post();
                update.Parameters()->ParamByName("g")->SetValue(i % 2);
                update.ExecSQL();
            }
        } catch (const Exception& e) {
            workerError = e.Message();
        }
        // Set outside the try block, so that a failed worker also ends the reading loop below.
        done = true;
    });
    int reads = 0;
    QString uiError;
    try {
        auto q = statement("select * from shou order by id");
        auto mark = statement("update shou set 卖家备注=:m where id=4");
        // Goes on until the worker has finished, and for at least five rounds even if it finishes
        // at once. Each round reads the whole table and then writes row 4, a row the worker does
        // not touch.
        while (!done || reads < 5) {
            q->Close();
            q->Open();
            for (q->First(); !q->Eof(); q->Next()) q->FieldByName("tid")->AsString();
            mark->Parameters()->ParamByName("m")->SetValue(QString::number(reads));
            mark->ExecSQL();
            ++reads;
        }
    } catch (const Exception& e) {
        uiError = e.Message();
    }
    // Stands after the catch, so it is reached when this thread fails too; destroying a thread
    // that has not been joined would end the program.
    worker.join();
    EXPECT_EQ(workerError.toStdString(), "");
    EXPECT_EQ(uiError.toStdString(), "");
    EXPECT_EQ(db.scalar("select count(*) from shou where tid='W'").toInt(), 50);
}
// A writer that commits and at once begins again (the merge pass's batches) lets a
// writer waiting for the file in first: it never waits out its time-out, whether it
// writes in a transaction or with a statement on its own.
TEST_F(ConnectionTest, AWaitingWriterGetsInBetweenAnotherWritersTransactions)
{
    // Writes through a connection of its own during both updates below. They take the two roads a
    // write can go, within BeginTrans and CommitTrans and as a single statement, and each must get
    // its turn.
    BackToBackWriter other(db.connectionString());
    connection->BeginTrans();
    statement("update shou set 卖家备注='in a transaction' where id=1")->ExecSQL();
    connection->CommitTrans();
    statement("update shou set 卖家备注='on its own' where id=4")->ExecSQL();
    EXPECT_EQ(other.failure(), QString());
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=1").toString(), "in a transaction");
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=4").toString(), "on its own");
}
}  // namespace

namespace {
// A reader of the file, started while another writer commits and begins again at once
// with the file held alone: the worker opening its connection (which reads the schema)
// and a list read on a connection already open.
struct ReaderRoad {
    // Becomes the end of the test's name, where GoogleTest allows no spaces.
    const char* name;
    std::function<int(ConnectionTest&)> read;   // the rows it counts
};

// GoogleTest finds this by its name and argument type and prints the road's name in failure
// messages, instead of the bytes of the struct.
void PrintTo(const ReaderRoad& road, std::ostream* os) { *os << road.name; }

// Inherits the database and connection of ConnectionTest and adds the road as parameter, so the
// same test body runs once for each way of reading.
class ReaderBetweenTransactionsTest : public ConnectionTest, public ::testing::WithParamInterface<ReaderRoad> {};

TEST_P(ReaderBetweenTransactionsTest, GetsInWithoutWaitingOutItsTimeOut)
{
    // A count no query returns, so a read that threw cannot be mistaken for an empty table.
    int rows = -1;
    QString failure;
    {
        // The inner block keeps the writer alive during the read and destroys it before the
        // results are compared. A failure of the writer is checked while it still exists.
        BackToBackWriter other(db.connectionString(), BackToBackWriter::Holds::Alone);
        try {
            rows = GetParam().read(*this);
        } catch (const Exception& e) {
            failure = e.Message();
        }
        EXPECT_EQ(other.failure().toStdString(), "");
    }
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(rows, 4);
}

// The first road opens a new connection within the contest for the file, the second uses the
// fixture's. Both count the four rows a new OrderDb holds, which is the number the test body
// expects.
INSTANTIATE_TEST_SUITE_P(
    Roads, ReaderBetweenTransactionsTest,
    ::testing::Values(
        ReaderRoad{"OpeningAConnection",
                   [](ConnectionTest& t) {
                       TADOConnection own;
                       own.SetConnectionString(t.db.connectionString());
                       own.Open();
                       return openQuery(own, "select * from shou")->RecordCount();
                   }},
        ReaderRoad{"OnAnOpenConnection",
                   [](ConnectionTest& t) { return openQuery(*t.connection, "select * from shou")->RecordCount(); }}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
