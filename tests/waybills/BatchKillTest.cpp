// A batch number run killed part way: every number the program obtained is in the
// database with its order, in list order, and no order holds half of its writes.
// The run goes on in a child process (this test program, on the child test below),
// which the parent kills once some numbers are stored.
#include "ChildRun.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const ChildInfo = "TESS_BATCH_KILL_INFO";
constexpr int Orders = 40;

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
    tickOrders(QStringLiteral("1=1"));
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
    ChildRun child(ChildInfo, QStringLiteral("BatchKillChild.RunsABatch"));
    ASSERT_TRUE(child.started());
    // Wait for the run to be under way: the database named, some numbers stored.
    int stored = 0;
    child.waitUntil(
        [&](const QString&) {
            stored = child.peek("select count(*) from shou where 快递单号<>''").value(0).toInt();
            return stored >= 5;
        },
        120000);
    ASSERT_GE(stored, 5) << "the child never got under way";
    child.kill();

    const QString database = child.database();
    const auto column = [&child](const char* sql) { return child.peek(sql); };
    const QStringList numbers = column("select 快递单号 from shou where orderno=1 order by pay_time,tid");
    ASSERT_EQ(numbers.size(), Orders);
    int obtained = 0;
    while (obtained < Orders && !numbers[obtained].isEmpty()) ++obtained;
    EXPECT_GE(obtained, stored);
    EXPECT_LT(obtained, Orders) << "the kill came before the end";
    for (int n = 0; n < Orders; ++n)
        EXPECT_EQ(numbers[n], n < obtained ? QStringLiteral("K%1").arg(n + 1, 2, 10, QLatin1Char('0')) : QString()) << n;
    EXPECT_EQ(column("select count(*) from shou where (快递单号='') <> (快递='')").value(0), "0")
        << "number and carrier are written together";
    QDir(QFileInfo(database).path()).removeRecursively();
}
