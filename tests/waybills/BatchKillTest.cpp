// A batch number run killed part way: every number the program obtained is in the
// database with its order, in list order, and no order holds half of its writes.
// The run goes on in a child process (this test program, on the child test below),
// which the parent kills once some numbers are stored.
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <sqlite3.h>

namespace {

const char* const ChildInfo = "TESS_BATCH_KILL_INFO";
constexpr int Orders = 40;

QStringList column(const QString& database, const char* sql)
{
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return values;
}

}  // namespace

class BatchKillChild : public NumberWindowTest {};

// Runs only as the child of the test below.
TEST_F(BatchKillChild, RunsABatch)
{
    const QString info = qEnvironmentVariable(ChildInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by BatchKillTest";
    std::vector<OrderLine> lines;
    for (int n = 1; n <= Orders; ++n) lines.push_back(waitingOrder(n));
    start(lines);
    tick(QStringLiteral("1=1"));
    for (int n = 1; n <= Orders; ++n) {
        FakeAnswer a = relayNumber(QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')));
        a.delayMs = 30;
        relay.answer("/waybgeta1.jsp", a);
    }
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    pressGetNumber();
    runBatch();
}

TEST(BatchKillTest, EveryNumberObtainedBeforeTheKillIsStored)
{
    QTemporaryDir scratch;
    const QString info = scratch.filePath(QStringLiteral("child.info"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildInfo, info);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BatchKillChild.RunsABatch")});
    ASSERT_TRUE(child.waitForStarted());

    // Wait for the run to be under way: the database named, some numbers stored.
    QString database;
    QElapsedTimer waited;
    waited.start();
    int stored = 0;
    while (child.state() == QProcess::Running && waited.elapsed() < 120000) {
        if (database.isEmpty() && QFileInfo::exists(info)) {
            QFile f(info);
            if (f.open(QIODevice::ReadOnly)) database = QFile::decodeName(f.readAll());
        }
        if (!database.isEmpty())
            stored = column(database, "select count(*) from shou where 快递单号<>''").value(0).toInt();
        if (stored >= 5) break;
        QThread::msleep(5);
    }
    ASSERT_GE(stored, 5) << "the child never got under way";
    child.kill();
    child.waitForFinished();

    const QStringList numbers = column(database, "select 快递单号 from shou where orderno=1 order by pay_time,tid");
    ASSERT_EQ(numbers.size(), Orders);
    int obtained = 0;
    while (obtained < Orders && !numbers[obtained].isEmpty()) ++obtained;
    EXPECT_GE(obtained, stored);
    EXPECT_LT(obtained, Orders) << "the kill came before the end";
    for (int n = 0; n < Orders; ++n)
        EXPECT_EQ(numbers[n], n < obtained ? QStringLiteral("K%1").arg(n + 1, 2, 10, QLatin1Char('0')) : QString()) << n;
    EXPECT_EQ(column(database, "select count(*) from shou where (快递单号='') <> (快递='')").value(0), "0")
        << "number and carrier are written together";
    QDir(QFileInfo(database).path()).removeRecursively();
}
