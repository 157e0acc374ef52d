// A print's jobs followed to their end after the print returned: the order marked
// printed stays so when its job completes, goes back to how it was and is named when
// the printer aborts or cancels it, and is named for checking when the server forgets
// the job; whether the print was a single order, or a batch closed with × mid-run, or
// a batch whose program was killed. The main window settles them while it runs, the
// next start what a killed run left.
#include "ChildRun.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "CupsTest.h"
#include "PrintRoadFixture.h"
#include "SqlStatement.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm7.h"
#include "Timers.h"
#include "TForm5.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace {
const char* const ChildInfo = "TESS_PRINT_KILL_INFO";

// The print's record and marks, as a test reads them.
const char* const OpenPrints = "select count(*) from printjob";
const QString Tables = QStringLiteral("select count(*) from sqlite_master where name='printjob'");

// An order as the messages name it: its tid (T1 ... T5) and its name.
QString named(const QString& name)
{
    return QStringLiteral("“T%1”（%2）").arg(QStringLiteral("甲一乙二丙三丁四戊五").indexOf(name) / 2 + 1).arg(name);
}

QString failedText(const QString& name)
{
    return QStringLiteral("打印机中止或取消了订单%1的打印任务，它们没有打印出来。\n这些订单已恢复为未打印，可以再次打印。").arg(named(name));
}

// The same where the order stays printed: an earlier label of it came out, or it was archived.
QString keptText(const QString& name)
{
    return QStringLiteral("打印机中止或取消了订单%1的打印任务，它们没有打印出来。\n"
                          "这些订单此前已打印或已转入历史记录，仍标为已打印，请核对是否需要重新打印。").arg(named(name));
}
}  // namespace

class PrintJobSettleTest : public WithSuiteCups<PrintRoadFixture> {
protected:
    void SetUp() override
    {
        PrintRoadFixture::SetUp();
        ASSERT_TRUE(cups->started()) << cups->error().toStdString();
        startOnOrders(cups->pdfQueue(), cups->printedFiles());
    }
    void TearDown() override
    {
        cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()});
        cups->run(QStringLiteral("cancel"), {QStringLiteral("-a"), cups->pdfQueue()});
        setErrorPolicy(QStringLiteral("stop-printer"));
        PrintRoadFixture::TearDown();
    }
    void setErrorPolicy(const QString& policy)
    {
        ASSERT_TRUE(cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups->pdfQueue(), QStringLiteral("-o"),
                                                          QStringLiteral("printer-error-policy=") + policy}));
    }
    QString openPrints() const { return queryValue(QStringLiteral("order.dba"), QString::fromUtf8(OpenPrints)); }
    // The seller's roads that send pages and leave jobs unfinished when they return.
    // Each ticks its orders itself and hands back the orders it left on the queue.
    struct Road {
        const char* how;
        std::function<void()> send;
        QString first;          // the order of the oldest job it left queued
        QStringList printed;    // its orders that end marked when every job completes
    };
    void batch(const QString& ticked, const std::function<void(QWidget*)>& drive)
    {
        tickOrders(ticked);
        QtWindowDriver driver;
        driver.onWindow(QStringLiteral("打印"), [&](QWidget* run) {
            drive(run);
            click(run, QStringLiteral("×"));
        });
        pressPrint();
        EXPECT_TRUE(driver.boxTexts().isEmpty()) << driver.boxTexts().join('|').toStdString();
    }
    // On `server`, whose PDF queue the template prints to.
    std::vector<Road> roads(PrivateCups& on)
    {
        PrivateCups* server = &on;
        const QString three = QStringLiteral("tid in ('T1','T3','T4')");   // listed 丁四, 丙三, 甲一
        auto queued = [server](int n) {
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return server->queuedJobs(server->pdfQueue()).size() == n; }));
        };
        return {
            {"快递单打印 of one order", [this] {
                 tickOrders(QStringLiteral("tid='T2'"));
                 script.Modal([](TForm*) { Form5->BitBtn2->Click(); });
                 pressPrint();
             }, QStringLiteral("乙二"), {QStringLiteral("乙二")}},
            {"全部, closed by × mid-run", [=, this] {
                 batch(three, [&](QWidget* run) {
                     click(run, QStringLiteral("全部"));
                     queued(2);
                 });
             }, QStringLiteral("丁四"), {QStringLiteral("丙三"), QStringLiteral("丁四")}},
            {"单张, closed by ×", [=, this] { batch(three, [&](QWidget* run) {
                 click(run, QStringLiteral("单张"));
                 queued(1);
             }); }, QStringLiteral("丁四"), {QStringLiteral("丁四")}},
            // 丁四 prints, the pause takes 丙三's page off, 继续 sends it again with 甲一.
            {"继续 after 暂停, closed by ×", [=, this] { batch(three, [&](QWidget* run) {
                 click(run, QStringLiteral("全部"));
                 queued(2);
                 ASSERT_GT(server->printOldest(server->pdfQueue()), 0);
                 click(run, QStringLiteral("暂停"));
                 queued(0);
                 click(run, QStringLiteral("继续"));
                 queued(2);
             }); }, QStringLiteral("丙三"), {QStringLiteral("甲一"), QStringLiteral("丙三"), QStringLiteral("丁四")}},
        };
    }
    void untouched()
    {
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 快单打印=false,outb=0,printime=null,gid=0"));
        Form1->reopenList();
    }
};

// Every road, every end of its oldest job; the jobs after it complete. A completed job
// keeps its order marked without a word; an aborted or cancelled one sets its order
// back to waiting and names it, while the others stay marked. The main window does it
// while the program runs, with no print under way, and keeps no record after.
TEST_F(PrintJobSettleTest, AJobEndingAfterThePrintReturnedIsSettledByTheMainWindow)
{
    EXPECT_EQ(queryValue(QStringLiteral("order.dba"), Tables), QStringLiteral("0"));   // an older database
    setErrorPolicy(QStringLiteral("abort-job"));
    struct End {
        const char* how;
        int exitCode;   // the device's: 0 prints, 1 fails (the queue aborts), 5 cancels
    };
    for (const End& end : {End{"completed", 0}, End{"aborted", 1}, End{"cancelled", 5}}) {
        for (const Road& road : roads(*cups)) {
            SCOPED_TRACE(testing::Message() << road.how << ", " << end.how);
            untouched();
            script.ClearLog();
            ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
            road.send();
            for (const QString& name : road.printed)
                EXPECT_TRUE(marked().contains(name)) << name.toStdString() << " is marked ahead of its paper";
            ASSERT_NE(openPrints(), QStringLiteral("0"));
            if (end.exitCode) {
                script.Answer(IDOK);
                cups->failJob(cups->queuedJobs(cups->pdfQueue()).value(0), end.exitCode);
            }
            ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
            QStringList stay = road.printed;
            if (end.exitCode) {
                stay.removeAll(road.first);
                EXPECT_EQ(boxes(), QStringList{failedText(road.first)});
                EXPECT_EQ(marks(QStringLiteral("姓名='%1'").arg(road.first)), QStringLiteral("0,0,-"));
            } else {
                EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
            }
            stay.sort();
            QStringList now = marked();
            now.sort();
            EXPECT_EQ(now, stay);
            EXPECT_EQ(script.Pending(), 0);
        }
    }
}

// A merged order printed alone, its job aborted after the print returned: each row goes
// back to its own marks (the head waiting, the further row archived with its own time),
// except where the row no longer carries this print's marks: a later print's, or the
// seller's own, stay, and the order printed again since is not named.
TEST_F(PrintJobSettleTest, AnAbortedMergedOrderIsSetBackRowByRow)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set ordercount=2 where tid='T2'"));
    execSql(QStringLiteral("order.dba"),
            QStringLiteral("insert into shou (tid,orderno,ordercount,gid,姓名,快递单号,快递,快单打印,outb,printime) "
                           "select tid,2,2,3,姓名,快递单号,快递,-1,2,'2024-05-01 08:00:00' from shou where tid='T2'"));
    Form1->reopenList();
    struct Case {
        const char* how;
        QString laterHead;   // what the seller's later print left on the head row; "" none
        QString head;        // the head row's marks once settled
        bool named;
    };
    for (const Case& c : {Case{"nothing since", QString(), QStringLiteral("0,0,-"), true},
                          Case{"printed again since", QStringLiteral("2024-06-01 09:00:00"), QStringLiteral("1,1,2024-06-01 09:00:00"), false}}) {
        SCOPED_TRACE(c.how);
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 快单打印=false,outb=0,printime=null where tid='T2' and orderno=1"));
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 快单打印=true,outb=2,printime='2024-05-01 08:00:00' where tid='T2' and orderno=2"));
        Form1->reopenList();
        script.ClearLog();
        ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
        roads(*cups).front().send();
        EXPECT_EQ(marks(QStringLiteral("tid='T2' and orderno=2")).section(',', 0, 1), QStringLiteral("1,2"));
        EXPECT_NE(marks(QStringLiteral("tid='T2' and orderno=2")), QStringLiteral("1,2,2024-05-01 08:00:00"));
        if (!c.laterHead.isEmpty())
            execSql(QStringLiteral("order.dba"),
                    QStringLiteral("update shou set printime='%1' where tid='T2' and orderno=1").arg(c.laterHead));
        if (c.named) script.Answer(IDOK);
        cups->failJob(cups->queuedJobs(cups->pdfQueue()).value(0), 1);
        ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
        EXPECT_EQ(marks(QStringLiteral("tid='T2' and orderno=1")), c.head);
        EXPECT_EQ(marks(QStringLiteral("tid='T2' and orderno=2")), QStringLiteral("1,2,2024-05-01 08:00:00"));
        EXPECT_EQ(boxes(), c.named ? QStringList{failedText(QStringLiteral("乙二"))} : QStringList());
        EXPECT_EQ(script.Pending(), 0);
    }
}

// The seller prints an order again while its first label waits on the printer: each
// print's job ends on its own. The order ends printed where one of its labels came out,
// and waiting where none did, whichever job ended first; a failed job is named either way.
TEST_F(PrintJobSettleTest, AnOrderPrintedAgainBeforeItsFirstJobEndedIsPrintedOnlyWhereALabelCameOut)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    struct Case {
        const char* how;
        int first;    // how the device ends each job: 0 prints, 1 fails
        int second;
        bool printed;
        QString box;   // "" none
    };
    const QString name = QStringLiteral("乙二");
    for (const Case& c : {Case{"both aborted", 1, 1, false, failedText(name)}, Case{"the first aborted", 1, 0, true, QString()},
                          Case{"the second aborted", 0, 1, true, keptText(name)}}) {
        SCOPED_TRACE(c.how);
        untouched();
        script.ClearLog();
        ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
        const Road single = roads(*cups).front();
        single.send();
        single.send();
        const QList<int> jobs = cups->queuedJobs(cups->pdfQueue());
        ASSERT_EQ(jobs.size(), 2);
        if (c.first) cups->failJob(jobs[0], c.first);
        if (c.second) cups->failJob(jobs[1], c.second);
        if (!c.box.isEmpty()) script.Answer(IDOK);
        ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
        EXPECT_EQ(marks(QStringLiteral("姓名='乙二'")).section(',', 0, 1), c.printed ? QStringLiteral("1,1") : QStringLiteral("0,0"));
        EXPECT_EQ(boxes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(script.Pending(), 0);
    }
}

// The history query archives an order whose label still waits on the printer (outb 2,
// its copy in the history); then the printer aborts the job. The order and its history
// copy stay as they are, agreeing (setting the order back would leave a history line
// printed of a row waiting, the copy it replaced gone), and the seller is told the
// label did not come out and where the order stands.
TEST_F(PrintJobSettleTest, AnOrderArchivedWhileItsJobWaitsStaysWithItsHistoryAndIsNamed)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    roads(*cups).front().send();
    Form1->SpeedButton31->Click();   // the history query by print time
    const QString archived = marks(QStringLiteral("姓名='乙二'"));
    ASSERT_EQ(archived.section(',', 0, 1), QStringLiteral("1,2"));
    const auto copies = [this] { return queryColumn(QStringLiteral("backup.dba"), QStringLiteral("select 姓名||'|'||printime from shou")); };
    const QStringList history = copies();
    ASSERT_EQ(history.size(), 1);
    script.Answer(IDOK);
    cups->failJob(cups->queuedJobs(cups->pdfQueue()).value(0), 1);
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
    EXPECT_EQ(marks(QStringLiteral("姓名='乙二'")), archived);
    EXPECT_EQ(copies(), history);
    EXPECT_EQ(boxes(), QStringList{keptText(QStringLiteral("乙二"))});
    EXPECT_EQ(script.Pending(), 0);
}

// An archived order printed again, then its recipient changed in 详单 while the new
// label waits on the printer, so that it waits for its history copy again (outb 1); the
// printer aborts the label. The print's own marks go back (printed before, with the
// earlier print time), the order keeps waiting for its copy, and the history keeps the
// change.
TEST_F(PrintJobSettleTest, AnAbortedReprintOfAnOrderChangedSinceIsUndoneAndItsChangeStillReachesTheHistory)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    const QString order = QStringLiteral("tid='T2'");
    const Road single = roads(*cups).front();
    single.send();
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
    Form1->SpeedButton31->Click();   // the history query by print time
    const QString printedFirst = marks(order);
    ASSERT_EQ(printedFirst.section(',', 0, 1), QStringLiteral("1,2"));

    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    single.send();
    ASSERT_NE(marks(order), printedFirst) << "the reprint marks the order";
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), QStringLiteral("T2")));
    Form1->SpeedButton17->Click();   // 详单
    Form7->Edit5->SetText(QStringLiteral("乙三"));
    Form7->SpeedButton1->Click();    // 保存
    ASSERT_EQ(marks(order).section(',', 1, 1), QStringLiteral("1")) << "waits for its copy again";

    script.ClearLog();
    script.Answer(IDOK);
    cups->failJob(cups->queuedJobs(cups->pdfQueue()).value(0), 1);
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
    EXPECT_EQ(marks(order), QStringLiteral("1,1,") + printedFirst.section(',', 2));
    EXPECT_EQ(boxes(), QStringList{keptText(QStringLiteral("乙二"))});
    EXPECT_EQ(script.Pending(), 0);

    Form1->SpeedButton31->Click();
    EXPECT_EQ(marks(order), printedFirst);
    EXPECT_EQ(queryColumn(QStringLiteral("backup.dba"), QStringLiteral("select 姓名 from shou")), QStringList{QStringLiteral("乙三")});
}

// A print server that keeps no job history forgets each job as it ends: whether the
// page came out cannot be told, so the order keeps its marks, is named for the seller
// to check, and is not sent again.
TEST_F(PrintJobSettleTest, AJobTheServerForgotNamesItsOrderAndKeepsItsMarks)
{
    PrivateCups forgetful(QStringLiteral("PreserveJobHistory No\n"));
    ASSERT_TRUE(forgetful.started()) << forgetful.error().toStdString();
    std::vector<Road> all = roads(forgetful);
    for (const Road& road : {all[0], all[2]}) {   // one order alone, one single step of a batch
        SCOPED_TRACE(road.how);
        untouched();
        script.ClearLog();
        const qsizetype before = forgetful.printedFiles().size();
        ASSERT_TRUE(forgetful.run(QStringLiteral("cupsdisable"), {forgetful.pdfQueue()}));
        road.send();
        script.Answer(IDOK);
        ASSERT_TRUE(forgetful.run(QStringLiteral("cupsenable"), {forgetful.pdfQueue()}));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("订单%1可能已打印，请核对。").arg(named(road.first))});
        EXPECT_EQ(marked(), road.printed);
        EXPECT_EQ(forgetful.printedFiles().size() - before, 1);
        EXPECT_EQ(script.Pending(), 0);
    }
}

// The program killed while its batch's jobs wait on the printer; one of them is aborted
// while it is down. The next start sets that order back and names it, before the start
// archives the printed orders; the order whose job completed stays printed, and
// nothing stays on record.
class PrintKillChild : public PrintRoadFixture {};

// Runs only as the child of the test below, on the parent's print server.
TEST_F(PrintKillChild, PrintsTheTickedOrdersInARun)
{
    const QString info = qEnvironmentVariable(ChildInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by PrintKillTest.AKilledRunsAbortedJobIsSetBackAtTheNextStart";
    startOnOrders(QStringLiteral("tess-pdf"), {});
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    tickOrders(QStringLiteral("tid in ('T1','T3','T4')"));
    QtWindowDriver driver;
    driver.onWindow(QStringLiteral("打印"), [&](QWidget* run) {
        click(run, QStringLiteral("全部"));
        QtWindowDriver::waitFor([] { return false; }, 600000);   // killed meanwhile
    });
    pressPrint();
}

class PrintKillTest : public WithSuiteCups<PrintRoadFixture> {
protected:
    void TearDown() override
    {
        cups->run(QStringLiteral("cancel"), {QStringLiteral("-a"), cups->pdfQueue()});
        cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups->pdfQueue(), QStringLiteral("-o"),
                                              QStringLiteral("printer-error-policy=stop-printer")});
        PrintRoadFixture::TearDown();
    }
};

TEST_F(PrintKillTest, AKilledRunsAbortedJobIsSetBackAtTheNextStart)
{
    ASSERT_TRUE(cups->started()) << cups->error().toStdString();
    ASSERT_TRUE(cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups->pdfQueue(), QStringLiteral("-o"),
                                                      QStringLiteral("printer-error-policy=abort-job")}));
    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    ChildRun child(ChildInfo, QStringLiteral("PrintKillChild.PrintsTheTickedOrdersInARun"));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitUntil([&](const QString&) {
        return cups->queuedJobs(cups->pdfQueue()).size() == 2 && child.peek(OpenPrints).value(0) == QStringLiteral("2");
    }, 120000)) << "the child never sent two orders";
    child.kill();
    const QList<int> jobs = cups->queuedJobs(cups->pdfQueue());
    cups->failJob(jobs.value(0), 1);   // 丁四's
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return cups->queuedJobs(cups->pdfQueue()).isEmpty(); }));

    // The killed program's order database, as it left it, is the one the next start opens.
    const QString killedFolder = QFileInfo(child.database()).path();
    for (const QString& name : QDir(killedFolder).entryList({QStringLiteral("order.dba*")}, QDir::Files)) {
        QFile::remove(file(name));
        ASSERT_TRUE(QFile::copy(killedFolder + QLatin1Char('/') + name, file(name))) << name.toStdString();
    }
    QDir(killedFolder).removeRecursively();
    installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
    script.Answer(IDOK);   // the start names the order it set back
    answerLogin(script);
    startProgram();
    EXPECT_EQ(boxes(), QStringList{failedText(QStringLiteral("丁四"))});
    EXPECT_EQ(marks(QStringLiteral("姓名='丁四'")), QStringLiteral("0,0,-"));
    // 丙三's job completed: it stays printed, and the start archives it as every printed order.
    EXPECT_EQ(marks(QStringLiteral("姓名='丙三'")).section(',', 0, 1), QStringLiteral("1,2"));
    EXPECT_EQ(queryValue(QStringLiteral("order.dba"), QString::fromUtf8(OpenPrints)), QStringLiteral("0"));
}

namespace {
// What keeps the order database from being read now.
enum class Trouble { Held, Damaged };

struct TroubleCase {
    const char* name;
    Trouble trouble;
};

const auto troubleName = [](const ::testing::TestParamInfo<TroubleCase>& info) { return std::string(info.param.name); };
}  // namespace

class PrintRecordTroubleTest : public PrintJobSettleTest, public ::testing::WithParamInterface<TroubleCase> {
protected:
    // 乙二 printed with 快递单打印, its label left on the stopped queue.
    void printLeftOut()
    {
        ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
        roads(*cups).front().send();
        ASSERT_EQ(openPrints(), QStringLiteral("1"));
        printedMarks = marks(order);
        ASSERT_EQ(printedMarks.section(',', 0, 1), QStringLiteral("1,1"));
    }
    // Another program holds the whole file, readers too; or the disk lost the record's
    // first page, and a write since has the program read it afresh.
    void makeTrouble()
    {
        if (GetParam().trouble == Trouble::Held) {
            other = std::make_unique<DatabaseHolder>(orderDbConnectionString(QFileInfo(file(QStringLiteral("order.dba"))).path() + '/', QString()));
            ASSERT_TRUE(other->opened());
            ASSERT_EQ(other->run(QStringLiteral("begin exclusive; select count(*) from shou;")), QStringLiteral("ok"));
            return;
        }
        const qint64 root = queryValue(QStringLiteral("order.dba"), QStringLiteral("select rootpage from sqlite_master where name='printjob'")).toLongLong();
        ASSERT_GT(root, 1);
        const qint64 size = queryValue(QStringLiteral("order.dba"), QStringLiteral("pragma page_size")).toLongLong();
        QFile f(file(QStringLiteral("order.dba")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * size));
        ASSERT_EQ(f.write(QByteArray(size, '\xA5')), size);
        f.close();
        execSql(QStringLiteral("order.dba"), QStringLiteral("create table since (x varchar(10))"));
    }
    // The one box a held or damaged order database brings, naming the file.
    void expectNamed(const QStringList& shown)
    {
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].contains(file(QStringLiteral("order.dba")))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(GetParam().trouble == Trouble::Held ? QStringLiteral("占用") : QStringLiteral("已损坏")))
            << shown[0].toStdString();
    }
    const QString order = QStringLiteral("姓名='乙二'");
    QString printedMarks;
    std::unique_ptr<DatabaseHolder> other;
};

// The label of a printed order is aborted while its print record cannot be read. The
// main window's rounds pass a hold over without a word and settle once it is given
// back; a damaged file is named once, however many rounds meet it. The order keeps its
// marks until its record reads, and the history is not touched.
TEST_P(PrintRecordTroubleTest, TheMainWindowWaitsOutAHoldAndNamesDamageOnce)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    printLeftOut();
    if (HasFatalFailure()) return;
    const QStringList history = queryColumn(QStringLiteral("backup.dba"), QStringLiteral("select 姓名 from shou"));
    const bool held = GetParam().trouble == Trouble::Held;
    script.ClearLog();
    if (!held) script.Answer(IDOK);   // the watch's own rounds run on meanwhile
    makeTrouble();
    if (HasFatalFailure()) return;
    cups->failJob(cups->queuedJobs(cups->pdfQueue()).value(0), 1);
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return cups->queuedJobs(cups->pdfQueue()).isEmpty(); }));
    // Two more rounds, whatever the timer did meanwhile: a later one says nothing more.
    for (int round = 0; round < (held ? 1 : 2); ++round) Form1->printJobTimer->OnTimer(Form1->printJobTimer);
    if (held) {
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    } else {
        expectNamed(boxes());
    }
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_TRUE(Form1->printJobTimer->Enabled()) << "the watch gave the print up";
    if (held) other.reset();
    EXPECT_EQ(marks(order), printedMarks);
    EXPECT_EQ(queryColumn(QStringLiteral("backup.dba"), QStringLiteral("select 姓名 from shou")), history);
    if (!held) return;

    // Given back: the next round sets the order back and names it.
    script.ClearLog();
    script.Answer(IDOK);
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
    EXPECT_EQ(boxes(), QStringList{failedText(QStringLiteral("乙二"))});
    EXPECT_EQ(marks(order), QStringLiteral("0,0,-"));
    EXPECT_EQ(script.Pending(), 0);
}

// The history query meets the record of a label still out that cannot be read: the
// transfer is rolled back and the file named; the printed order waits, its marks as
// they were, and the history holds no copy of it.
TEST_P(PrintRecordTroubleTest, TheTransferArchivesNothingWhileTheRecordCannotBeRead)
{
    printLeftOut();
    if (HasFatalFailure()) return;
    makeTrouble();
    if (HasFatalFailure()) return;
    script.ClearLog();
    script.Answer(IDOK);
    Form1->SpeedButton31->Click();   // the history query by print time
    expectNamed(boxes());
    EXPECT_EQ(script.Pending(), 0);
    other.reset();
    EXPECT_EQ(marks(order), printedMarks);
    EXPECT_EQ(queryValue(QStringLiteral("backup.dba"), QStringLiteral("select count(*) from shou")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Record, PrintRecordTroubleTest,
                         ::testing::Values(TroubleCase{"held", Trouble::Held}, TroubleCase{"damaged", Trouble::Damaged}),
                         troubleName);

// An order database older than the print record: a round of the main window finds
// nothing recorded, says nothing, and makes no table.
TEST_F(PrintJobSettleTest, AnOlderOrderDatabaseHasNothingRecordedAndNoNotice)
{
    ASSERT_EQ(queryValue(QStringLiteral("order.dba"), Tables), QStringLiteral("0"));
    script.ClearLog();
    Form1->printJobTimer->OnTimer(Form1->printJobTimer);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_EQ(queryValue(QStringLiteral("order.dba"), Tables), QStringLiteral("0"));
}

namespace {
// Another program asks for the whole file just as the main window's settle goes to drop
// a print's record, after it wrote the order's marks back: at once where the window
// holds no transaction (kept until the test lets it go); where it does, the other gets
// it after the commit and gives it back at once, so the round's reload of the list
// waits for it rather than meeting a hold of the test's own making.
class HoldBeforeDrop {
public:
    HoldBeforeDrop(sqlite3* db, DatabaseHolder& other) : db_(db), other_(other)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, traced, this);
    }
    ~HoldBeforeDrop() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    bool met = false;

private:
    static int traced(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<HoldBeforeDrop*>(context);
        const QByteArray sql = QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).toLower();
        if (self->met || !sql.contains("delete") || !sql.contains("printjob")) return 0;
        self->met = true;
        const QString hold = QStringLiteral("begin exclusive; select count(*) from shou;");
        if (sqlite3_get_autocommit(self->db_)) {
            EXPECT_EQ(self->other_.run(hold), QStringLiteral("ok"));
        } else {
            self->other_.send(hold + QStringLiteral(" rollback;"));
        }
        return 0;
    }
    sqlite3* db_;
    DatabaseHolder& other_;
};
}  // namespace

// The label of a printed order is aborted, and another PC takes the file between the
// settle's set-back of the order and its drop of the record. The round gives up without
// a word; once the file is given back the order stands set back and is named, once.
TEST_F(PrintJobSettleTest, AHoldBetweenTheSetBackAndTheRecordsDropLosesNoNotice)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    roads(*cups).front().send();
    ASSERT_EQ(openPrints(), QStringLiteral("1"));
    auto other = std::make_unique<DatabaseHolder>(
        orderDbConnectionString(QFileInfo(file(QStringLiteral("order.dba"))).path() + '/', QString()));
    ASSERT_TRUE(other->opened());
    auto hold = std::make_unique<HoldBeforeDrop>(SqlStatement(*Form1->ADOConnection2, QStringLiteral("select 1")).db(), *other);
    script.ClearLog();
    script.Answer(IDOK);
    cups->failJob(cups->queuedJobs(cups->pdfQueue()).value(0), 1);
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return hold->met; }));
    hold.reset();
    other.reset();
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }));
    Form1->printJobTimer->OnTimer(Form1->printJobTimer);
    EXPECT_EQ(boxes(), QStringList{failedText(QStringLiteral("乙二"))});
    EXPECT_EQ(marks(QStringLiteral("姓名='乙二'")), QStringLiteral("0,0,-"));
    EXPECT_EQ(script.Pending(), 0);
}
