// The report import killed at random moments of its item pass: every order's lines are
// either all filled from the item report or none, even where the report lists an
// order's items far apart. The import runs in a child process (this test program, on
// the child test below), which the parent kills once the item pass has stored some.
#include "AppFixture.h"
#include "ReportFiles.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TMyThread.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <sqlite3.h>

namespace {

const char* const ChildInfo = "TESS_ITEM_KILL_INFO";
constexpr int Orders = 30000;
constexpr int Lines = 3;

// Read-only while the child writes; afterwards the file is opened as the program's next
// start opens it, which rolls back the transaction the kill cut.
QStringList column(const QString& database, const char* sql, int flags = SQLITE_OPEN_READONLY)
{
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, flags, nullptr) == SQLITE_OK) {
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
    Form18->Show();
    Form18->RadioButton1->SetChecked(true);
    Form18->Edit1->SetText(write("orders.csv", orderReport(orders)));
    Form18->Edit2->SetText(write("items.csv", itemReport(items)));
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    Form18->SpeedButton6->Click();
    const QDeadlineTimer deadline(300000);
    while (TMyThread::running() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(ItemPassKillTest, EveryOrderIsFilledWholeOrNotAtAll)
{
    int cutMidway = 0;
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir scratch;
        const QString info = scratch.filePath(QStringLiteral("child.info"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildInfo, info);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ItemPassKillChild.*")});
        ASSERT_TRUE(child.waitForStarted());

        // Under way once the item pass has stored its first orders; then a random moment.
        QString database;
        QElapsedTimer waited;
        waited.start();
        int filled = 0;
        while (child.state() == QProcess::Running && waited.elapsed() < 300000) {
            if (database.isEmpty() && QFileInfo::exists(info)) {
                QFile f(info);
                if (f.open(QIODevice::ReadOnly)) database = QFile::decodeName(f.readAll());
            }
            if (!database.isEmpty()) filled = column(database, "select count(*) from shou where 单价>0").value(0).toInt();
            if (filled > 0) break;
            QThread::msleep(5);
        }
        ASSERT_GT(filled, 0) << "the child never got to its item pass";
        QThread::msleep(QRandomGenerator::global()->bounded(1500));
        child.kill();
        child.waitForFinished();

        const auto afterKill = [&database](const char* sql) { return column(database, sql, SQLITE_OPEN_READWRITE); };
        EXPECT_EQ(afterKill("select count(*) from shou").value(0), QString::number(Orders * Lines));
        EXPECT_EQ(afterKill("select count(*) from (select tid from shou group by tid "
                                   "having sum(单价>0) not in (0, 3))")
                      .value(0),
                  "0")
            << "an order's lines filled in part";
        EXPECT_EQ(afterKill("select count(*) from shou where 单价>0 and 单价<>orderno*10").value(0), "0");
        if (afterKill("select count(*) from shou where 单价=0").value(0).toInt() > 0) ++cutMidway;
        QDir(QFileInfo(database).path()).removeRecursively();
    }
    EXPECT_GT(cutMidway, 0) << "no kill came before the end of the item pass";
}
