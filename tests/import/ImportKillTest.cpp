// The program killed while an import runs, on every road, at the start, the middle and
// the end of the pass, then started again on the files it left: the order database is
// whole and no journal is left behind; it holds whole orders only, the file's first ones
// and no others (an encrypted file's all or none), each order's items filled whole or
// not at all; no stop is told, since a kill writes no note; and no plain copy of an
// encrypted file's orders stays in the folder, nor its archiver running. The import runs
// in a child process (this test program, on the child test below), started from the
// import window as the seller starts it. Where the moment lasts only a few writes on a
// fast machine (the middle, the item pass's start) the child dies at a write of its
// own; the parent kills it at the other moments, which last until it does.
#include "AppFixture.h"
#include "ChildRun.h"
#include "ImportRoads.h"
#include "QtWindowDriver.h"
#include "Shell.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "WriteKill.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <optional>

namespace {

const char* const ChildInfo = "TESS_IMPORT_KILL_INFO";
const char* const ChildRoad = "TESS_IMPORT_KILL_ROAD";
const char* const ChildDiesAt = "TESS_IMPORT_KILL_WRITE";   // the write the child dies before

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

// Extracting: the encrypted file's archiver runs, its list written.
enum class Moment { Start, Middle, End, Extracting };

constexpr int BatchLines = 20000;   // a batch ends after this many lines at the latest

// The statements that store the road's rows: the item pass fills the lines the order
// pass wrote.
QByteArray rowWrites(Road road) { return road == Road::ItemReport ? QByteArrayLiteral("\"单价\"=?") : QByteArrayLiteral("INSERT INTO shou ("); }

// The row write the child dies before, 0 where the parent kills it. The middle lies past
// the first batch and before the last row; the mapped road's batches end after a second
// (on a fast machine the kill may come in the first), the encrypted file's one
// transaction is under way. The item pass starts once the order pass has committed
// every order.
int dyingWrite(Road road, Moment moment, int total)
{
    if (moment == Moment::Start && road == Road::ItemReport) return 1;
    if (moment != Moment::Middle) return 0;
    return road == Road::Encrypted ? total / 2 : (BatchLines + total) / 2;
}

struct KillCase {
    Road road;
    Moment moment;
};

std::string caseName(const testing::TestParamInfo<KillCase>& info)
{
    static const char* const moments[] = {"Start", "Middle", "End", "Extracting"};
    return std::string(roadName(info.param.road)) + moments[int(info.param.moment)];
}

std::vector<KillCase> everyCase()
{
    std::vector<KillCase> cases;
    for (Road road : {Road::OrderReport, Road::ItemReport, Road::FixedTemplate, Road::Mapped, Road::Encrypted})
        for (Moment moment : {Moment::Start, Moment::Middle, Moment::End}) cases.push_back({road, moment});
    cases.push_back({Road::Encrypted, Moment::Extracting});
    return cases;
}

// An archiver that has written the list and runs on, as a large file's does on a slow
// machine: the real one extracts, then it names its process and waits.
class SlowArchiver {
public:
    SlowArchiver() : saved_(qgetenv("PATH"))
    {
        writeBytes(bin_.filePath(QStringLiteral("7z")),
                   QByteArrayLiteral("#!/bin/sh\n") + "\"" + QFile::encodeName(archiverCommand()) + "\" \"$@\" || exit $?\n" +
                       "[ \"$1\" = e ] || exit 0\n" + "echo $$ > \"" + QFile::encodeName(mark() + ".part") + "\"\n" +
                       "mv \"" + QFile::encodeName(mark() + ".part") + "\" \"" + QFile::encodeName(mark()) + "\"\n" +
                       "exec sleep 600\n");
        QFile::setPermissions(bin_.filePath(QStringLiteral("7z")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + saved_);
    }
    ~SlowArchiver() { qputenv("PATH", saved_); }
    // The archiver's process once the list is written; 0 before.
    qint64 process() const { return fileBytes(mark()).trimmed().toLongLong(); }

private:
    QString mark() const { return bin_.filePath(QStringLiteral("extracting")); }
    QTemporaryDir bin_;
    QByteArray saved_;
};

// A process that has ended, reaped or not, runs no more.
bool runs(qint64 process)
{
    const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(process));
    const qsizetype state = stat.lastIndexOf(')') + 2;
    return !stat.isEmpty() && state < stat.size() && stat[state] != 'Z';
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
    std::optional<WriteKill> dies;
    if (const int at = qEnvironmentVariableIntValue(ChildDiesAt)) {
        dies.emplace(at, rowWrites(road));
        dies->watchNewConnections();   // the import's writers open their own
    }
    startImport(road, ordersOn(road), dir.path());
    // Named once the import runs: a kill from now on comes at its start.
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    // The import, the merge pass after it, and then the program as it stands, until the
    // kill. One that was to die at a write and did not is told at once.
    const QDeadlineTimer deadline(ceilingMs(600000));
    bool ran = false;
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ran = ran || importRuns();
        if (dies && ran && !importRuns()) FAIL() << "the import ended before the write it was to die at";
    }
}

class ImportKillTest : public AppTest, public testing::WithParamInterface<KillCase> {};

TEST_P(ImportKillTest, TheNextStartFindsWholeOrdersAndNoStopTold)
{
    const KillCase c = GetParam();
    if (c.road == Road::Encrypted && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const int lines = linesPerOrder(c.road);
    const int total = ordersOn(c.road) * lines;   // rows
    const bool itemPass = c.road == Road::ItemReport;

    const int dies = dyingWrite(c.road, c.moment, total);

    qputenv(ChildRoad, QByteArray::number(int(c.road)));
    qputenv(ChildDiesAt, QByteArray::number(dies));
    std::optional<SlowArchiver> archiver;
    if (c.moment == Moment::Extracting) archiver.emplace();
    ChildRun child(ChildInfo, QStringLiteral("ImportKillChild.*"));
    ASSERT_TRUE(child.started());
    // The moments the parent kills at, which last until it does.
    const auto reached = [&](const QString&) {
        if (c.moment == Moment::Extracting) return archiver->process() > 0;
        if (c.moment == Moment::Start) return true;
        return number(child, itemPass ? "select count(*) from shou where 单价>0" : "select count(*) from shou") == total;
    };
    if (dies > 0) {
        ASSERT_TRUE(child.waitForEnd(600000)) << "the child's import never came to its write " << dies;
    } else {
        ASSERT_TRUE(child.waitUntil(reached, 600000)) << "the child's import never came to that moment";
        child.kill();
    }
    qunsetenv(ChildRoad);
    qunsetenv(ChildDiesAt);
    if (archiver) {
        const QDeadlineTimer bound(ceilingMs(60000));   // a failure's bound only
        while (runs(archiver->process()) && !bound.hasExpired()) QThread::msleep(10);
        EXPECT_FALSE(runs(archiver->process())) << "the archiver outlived the program";
    }

    // Every file the import writes, as the kill left it, is what the next start finds.
    const QString killedFolder = QFileInfo(child.database()).path() + QLatin1Char('/');
    if (c.road == Road::Encrypted && c.moment == Moment::Middle) {
        EXPECT_TRUE(QFile::exists(killedFolder + QStringLiteral("order.dba-journal"))) << "the kill came outside the transaction";
    }
    EXPECT_FALSE(QFile::exists(killedFolder + QStringLiteral("importstop.txt"))) << "a note the kill could not have written";
    QStringList touched = QDir(killedFolder).entryList({QStringLiteral("order.dba*")}, QDir::Files);
    if (QFile::exists(killedFolder + QStringLiteral("com/bookmd.det"))) touched << QStringLiteral("com/bookmd.det");
    QDir().mkpath(file(QStringLiteral("com")));
    for (const QString& name : touched) {
        QFile::remove(file(name));
        ASSERT_TRUE(QFile::copy(killedFolder + name, file(name))) << name.toStdString();
    }
    DialogScript script;
    answerLogin(script);
    startProgram();

    // A journal the kill left with the file changed is rolled back by the start; one
    // that stays is no longer a journal SQLite would roll back (no header).
    EXPECT_FALSE(fileBytes(file(QStringLiteral("order.dba-journal"))).startsWith(QByteArray::fromHex("d9d505f920a163d7")))
        << "a journal the start did not roll back";
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("order.dba-wal"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("com/bookmd.det")))) << "the decrypted order list left in the folder";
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
    // The moment the child died at, as the next start finds it.
    const int filled = queryValue("order.dba", "select count(*) from shou where 单价>0").toInt();
    if (itemPass && c.moment == Moment::Start) {
        EXPECT_EQ(filled, 0);
    }
    if (c.moment == Moment::Middle) {
        const int done = itemPass ? filled : stored;
        EXPECT_LT(done, total) << "the kill came after the last row";
        if (c.road != Road::Mapped && c.road != Road::Encrypted) {
            EXPECT_GT(done, 0) << "the kill came before the first batch was committed";
        }
    }
    for (const QString& text : script.Texts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("订单导入在中途停止"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Killed, ImportKillTest, testing::ValuesIn(everyCase()), caseName);
