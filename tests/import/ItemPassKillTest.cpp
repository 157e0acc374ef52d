// The report import killed at random moments of its item pass: every order's lines are
// either all filled from the item report or none, even where the report lists an
// order's items far apart. The import runs in a child process (this test program, on
// the child test below), which dies before an item write the parent draws at random.
#include "AppFixture.h"
#include "ChildRun.h"
#include "MergeDoors.h"
#include "ReportFiles.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TMyThread.h"
#include "TestTime.h"
#include "WriteKill.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const char* const ChildInfo = "TESS_ITEM_KILL_INFO";
const char* const ChildDiesAt = "TESS_ITEM_KILL_WRITE";   // the item write the child dies before
constexpr int Orders = 30000;
constexpr int Lines = 3;

// The one number a statement gives, read as the program's next start reads the file
// (a transaction the kill cut is rolled back).
int count(const QString& database, const char* sql) { return sqlRows(database, QString::fromUtf8(sql)).value(0).value(0).toInt(); }

QString orderNumber(int n) { return QString::number(4000000000000000000LL + qint64(n) * 10000); }

}  // namespace

class ItemPassKillChild : public AppTest {};

// Runs only as the child of the test below.
TEST_F(ItemPassKillChild, ImportsReports)
{
    const QString info = qEnvironmentVariable(ChildInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by ItemPassKillTest";
    DialogScript script;
    answerLogin(script);
    startProgram();
    Form1->CheckBox47->SetChecked(false);

    QList<ReportOrderRow> orders;
    QList<ReportItemRow> items;
    for (int n = 0; n < Orders; ++n) {
        ReportOrderRow row;
        row.number = orderNumber(n);
        row.lineCount = QString::number(Lines);
        row.mobile = QStringLiteral("'139%1").arg(n, 8, 10, QLatin1Char('0'));   // a recipient of its own
        orders << row;
    }
    // Each order's first items, then the second ones, then the third.
    for (int k = 1; k <= Lines; ++k)
        for (int n = 0; n < Orders; ++n) items << ReportItemRow{orderNumber(n), QString::number(k * 10)};
    const auto write = [this](const char* name, const QByteArray& bytes) {
        QFile f(file(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    Form1->SpeedButton57->Click();   // 订单导入
    Form18->RadioButton1->SetChecked(true);
    Form18->Edit1->SetText(write("orders.csv", orderReport(orders)));
    Form18->Edit2->SetText(write("items.csv", itemReport(items)));
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    WriteKill dies(qEnvironmentVariableIntValue(ChildDiesAt), QByteArrayLiteral("\"单价\"=?"));
    dies.watchNewConnections();   // the import's worker opens its own
    Form18->SpeedButton6->Click();
    const QDeadlineTimer deadline(ceilingMs(300000));
    while (TMyThread::running() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    FAIL() << "the item pass ended before the write it was to die at";
}

class ItemPassKillTest : public AppTest {};

TEST_F(ItemPassKillTest, EveryOrderIsFilledWholeOrNotAtAll)
{
    for (int round = 0; round < 3; ++round) {
        const int dies = 1 + QRandomGenerator::global()->bounded(Orders * Lines);
        SCOPED_TRACE(dies);
        qputenv(ChildDiesAt, QByteArray::number(dies));
        ChildRun child(ChildInfo, QStringLiteral("ItemPassKillChild.*"));
        qunsetenv(ChildDiesAt);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForEnd(300000)) << "the child never got to its write";

        const QString& database = child.database();
        EXPECT_EQ(count(database, "select count(*) from shou"), Orders * Lines);
        EXPECT_EQ(count(database, "select count(*) from (select tid from shou group by tid "
                                  "having sum(单价>0) not in (0, 3))"),
                  0)
            << "an order's lines filled in part";
        EXPECT_EQ(count(database, "select count(*) from shou where 单价>0 and 单价<>orderno*10"), 0);
        EXPECT_LT(count(database, "select count(*) from shou where 单价>0"), dies) << "filled past the kill";
        if (round == 0) {
            // The orders stored wait for the merge pass the import would have started: the
            // next start runs it.
            takeFilesOf(QFileInfo(database).path());
            DialogScript script;
            answerLogin(script);
            startProgram();
            waitForMergeWorker();
            EXPECT_EQ(count(file(QStringLiteral("order.dba")), "select count(*) from shou where 内件信息='-'"), 0)
                << "orders the killed import stored are left without their item text";
            EXPECT_FALSE(QFile::exists(file(QStringLiteral("mergestop.txt"))));
        }
        QDir(QFileInfo(database).path()).removeRecursively();
    }
}
