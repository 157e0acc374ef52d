// The program killed while an import runs, on every road, at the start, the middle and
// the end of the pass, then started again on the files it left: the order database is
// whole and no journal is left behind; it holds whole orders only, the file's first ones
// and no others (an encrypted file's all or none), each order's items filled whole or
// not at all; and no stop is told, since a kill writes no note. The import runs in a
// child process (this test program, on the child test below), started from the import
// window as the seller starts it.
#include "AppFixture.h"
#include "ChildRun.h"
#include "ImportRoads.h"
#include "QtWindowDriver.h"
#include "Shell.h"
#include "TForm1.h"
#include "TestFiles.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

const char* const ChildInfo = "TESS_IMPORT_KILL_INFO";
const char* const ChildRoad = "TESS_IMPORT_KILL_ROAD";

// Sources of several batches each, so that a middle comes between two commits: a batch
// ends after 20,000 lines or half a second, the mapped road's after a second, and the
// encrypted file is written in one transaction.
int ordersOn(Road road)
{
    switch (road) {
    case Road::FixedTemplate: return 30000;
    case Road::Mapped: return 100000;
    default: return 10000;
    }
}

enum class Moment { Start, Middle, End };

struct KillCase {
    Road road;
    Moment moment;
};

std::string caseName(const testing::TestParamInfo<KillCase>& info)
{
    static const char* const moments[] = {"Start", "Middle", "End"};
    return std::string(roadName(info.param.road)) + moments[int(info.param.moment)];
}

std::vector<KillCase> everyCase()
{
    std::vector<KillCase> cases;
    for (Road road : {Road::OrderReport, Road::ItemReport, Road::FixedTemplate, Road::Mapped, Road::Encrypted})
        for (Moment moment : {Moment::Start, Moment::Middle, Moment::End}) cases.push_back({road, moment});
    return cases;
}

int number(const ChildRun& child, const char* sql) { return child.peek(sql).value(0).toInt(); }

}  // namespace

class ImportKillChild : public AppTest {};

// Runs only as the child of the test below.
TEST_F(ImportKillChild, ImportsOnTheRoadNamed)
{
    const QString info = qEnvironmentVariable(ChildInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by ImportKillTest";
    const Road road = Road(qEnvironmentVariableIntValue(ChildRoad));
    DialogScript script;
    answerLogin(script);
    startProgram();
    Form1->CheckBox47->SetChecked(false);
    startImport(road, ordersOn(road), dir.path());
    // Named once the import runs: a kill from now on comes at its start.
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    // The import, the merge pass after it, and then the program as it stands, until the
    // parent's kill.
    const QDeadlineTimer deadline(600000);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ImportKillTest : public AppTest, public testing::WithParamInterface<KillCase> {};

TEST_P(ImportKillTest, TheNextStartFindsWholeOrdersAndNoStopTold)
{
    const KillCase c = GetParam();
    if (c.road == Road::Encrypted && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const int lines = linesPerOrder(c.road);
    const int total = ordersOn(c.road) * lines;   // rows
    const bool itemPass = c.road == Road::ItemReport;

    qputenv(ChildRoad, QByteArray::number(int(c.road)));
    ChildRun child(ChildInfo, QStringLiteral("ImportKillChild.*"));
    ASSERT_TRUE(child.started());
    const auto reached = [&](const QString& database) {
        const int stored = number(child, "select count(*) from shou");
        const int filled = itemPass ? number(child, "select count(*) from shou where 单价>0") : 0;
        switch (c.moment) {
        case Moment::Start: return !itemPass || (stored == total && filled == 0);
        case Moment::Middle:
            if (itemPass) return filled > 0 && filled < total;
            // The encrypted file's one transaction is under way.
            if (c.road == Road::Encrypted) return QFile::exists(database + QStringLiteral("-journal"));
            return stored > 0 && stored < total;
        case Moment::End: return (itemPass ? filled : stored) == total;
        }
        return false;
    };
    ASSERT_TRUE(child.waitUntil(reached, 600000)) << "the child's import never came to that moment";
    child.kill();
    qunsetenv(ChildRoad);

    // Every file the import writes, as the kill left it, is what the next start finds.
    const QString killedFolder = QFileInfo(child.database()).path() + QLatin1Char('/');
    EXPECT_FALSE(QFile::exists(killedFolder + QStringLiteral("importstop.txt"))) << "a note the kill could not have written";
    for (const QString& name : QDir(killedFolder).entryList({QStringLiteral("order.dba*")}, QDir::Files)) {
        QFile::remove(file(name));
        ASSERT_TRUE(QFile::copy(killedFolder + name, file(name))) << name.toStdString();
    }
    QDir(killedFolder).removeRecursively();
    DialogScript script;
    answerLogin(script);
    startProgram();

    // A journal the kill left with the file changed is rolled back by the start; one
    // that stays is no longer a journal SQLite would roll back (no header).
    EXPECT_FALSE(fileBytes(file(QStringLiteral("order.dba-journal"))).startsWith(QByteArray::fromHex("d9d505f920a163d7")))
        << "a journal the start did not roll back";
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("order.dba-wal"))));
    EXPECT_EQ(queryValue("order.dba", "pragma integrity_check"), "ok");
    EXPECT_EQ(queryValue("order.dba", QStringLiteral("select count(*) from (select 订单号 from shou group by 订单号 "
                                                     "having count(*)<>%1)").arg(lines)),
              "0")
        << "an order stored in part, or twice";
    const QStringList numbers =
        queryColumn("order.dba", QStringLiteral("select distinct %1 from shou").arg(QString::fromUtf8(numberColumn(c.road))));
    QSet<QString> first;
    for (int n = 0; n < numbers.size(); ++n) first << orderNumberOf(c.road, n);
    const auto strangers = std::count_if(numbers.begin(), numbers.end(), [&](const QString& n) { return !first.contains(n); });
    EXPECT_EQ(strangers, 0) << "orders stored that are not the file's first " << numbers.size();
    const int stored = numbers.size() * lines;
    if (c.road == Road::Encrypted) {
        EXPECT_TRUE(stored == 0 || stored == total) << stored << " of the file's rows";
    }
    if (itemPass) {
        EXPECT_EQ(stored, total);
        EXPECT_EQ(queryValue("order.dba", "select count(*) from (select 订单号 from shou group by 订单号 "
                                          "having sum(单价>0) not in (0, 3))"),
                  "0")
            << "an order's items filled in part";
    }
    if (c.moment == Moment::End) {
        EXPECT_EQ(stored, total);
    }
    for (const QString& text : script.Texts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("订单导入在中途停止"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Killed, ImportKillTest, testing::ValuesIn(everyCase()), caseName);
