// Start-up housekeeping: archive copy and purge, the default order list, the layout
// check and the start-up update check against a fake relay.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "Gbk.h"
#include "IniFiles.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TemplateFile.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TForm1.h"
#include "TForm22.h"
#include "TForm3.h"
#include "TestTime.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace {
// A print time `hours` hour boundaries before now.
QString hoursAgo(int hours)
{
    QDateTime t = QDateTime::currentDateTime().addSecs(-3600LL * hours);
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}

class HousekeepingTest : public AppTest {
protected:
    void TearDown() override
    {
        setShellRecorder({});
        clearServiceAddressOverrides();
        updateAnswer.clear();
        AppTest::TearDown();
    }

    // The main window, then the window whose creation runs the housekeeping, and the
    // answers to the start's questions (the login, never shown here, cannot come first).
    void startHousekeeping()
    {
        createMainWindow();
        Application->CreateForm(Form3);
        waitForStartQuestions();
    }

    void recordShellCalls()
    {
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            shellCalls.push_back(call);
            return 0;
        });
    }

    std::vector<ShellCall> shellCalls;
};

TEST_F(HousekeepingTest, PrintedOrdersAreArchivedAndOldArchivedOnesPurged)
{
    writeSettings("[secm]\ndays=1\n");
    execSql("order.dba", QStringLiteral("insert into shou (tid, outb, printime) values "
                                        "('printed1', 1, '%1'), ('printed2', 1, '%2'), ('new', 0, null), "
                                        "('shipped', 3, '%2'), ('kept24', 2, '%3'), ('gone25', 2, '%2'), "
                                        "('unprinted', 2, null)")
                             .arg(hoursAgo(1), hoursAgo(25), hoursAgo(24)));

    startHousekeeping();

    EXPECT_EQ(queryColumn(file("backup.dba"), "select tid from shou order by tid"), QStringList({"printed1", "printed2"}));
    // printed2 was printed 25 hours ago: copied, then purged at the same start.
    EXPECT_EQ(queryColumn(file("order.dba"), "select tid || ':' || outb from shou order by tid"),
              QStringList({"kept24:2", "new:0", "printed1:2", "shipped:3", "unprinted:2"}));
}

// A start cut off between the copy and the mark left a copy in the archive: the next
// start replaces it. A row of another order file that only shares the id stays.
TEST_F(HousekeepingTest, AnEarlierCopyOfAPrintedOrderIsReplacedNotDoubled)
{
    execSql("order.dba", "insert into shou (id, tid, outb, 姓名) values (7, 'printed', 1, '新')");
    execSql("backup.dba", "insert into shou (id, tid, outb, 姓名) values (7, 'printed', 1, '旧'), (7, 'other', 2, '别')");

    startHousekeeping();

    EXPECT_EQ(queryColumn(file("backup.dba"), "select tid || ':' || 姓名 from shou order by tid"),
              QStringList({"other:别", "printed:新"}));
    EXPECT_EQ(queryValue(file("order.dba"), "select outb from shou where tid='printed'"), "2");
}

// A line printed now joins an order whose other lines were archived earlier and are
// old enough for the purge: their copies stay, so the history keeps the whole order.
TEST_F(HousekeepingTest, ALinePrintedLaterKeepsItsOrdersEarlierArchiveCopies)
{
    writeSettings("[secm]\ndays=1\n");
    execSql("order.dba", QStringLiteral("insert into shou (tid, orderno, outb, 已发货, printime) values "
                                        "('T', 1, 2, 0, '%1'), ('T', 2, 3, -1, '%1'), ('T', 3, 1, 0, '%2'), "
                                        "('T', 4, 0, 0, null)")
                             .arg(hoursAgo(25), hoursAgo(1)));
    execSql("backup.dba", QStringLiteral("insert into shou (tid, orderno, outb, 已发货, printime) values "
                                         "('T', 1, 1, 0, '%1'), ('T', 2, 1, 0, '%1')")
                              .arg(hoursAgo(25)));

    startHousekeeping();

    EXPECT_EQ(queryColumn(file("backup.dba"), "select orderno || ':' || 已发货 from shou order by orderno"),
              QStringList({"1:0", "2:-1", "3:0"}));
    EXPECT_EQ(queryColumn(file("order.dba"), "select orderno || ':' || outb from shou order by orderno"),
              QStringList({"2:3", "3:2", "4:0"}));
}

// The purge counts the clock-hour boundaries crossed, not the hours elapsed: a row
// printed exactly `days` x 24 boundaries ago stays, one printed a second earlier goes.
class PurgeBoundaryTest : public HousekeepingTest, public ::testing::WithParamInterface<int> {};

TEST_P(PurgeBoundaryTest, OnlyRowsPrintedBeyondTheRetentionsHourBoundariesGo)
{
    const int days = GetParam();
    // Keep clear of an hour change while the test runs.
    const int secondsIntoHour = QTime::currentTime().minute() * 60 + QTime::currentTime().second();
    if (secondsIntoHour < 3 || secondsIntoHour > 3595) QThread::sleep(6);
    QDateTime hourStart = QDateTime::currentDateTime();
    hourStart.setTime(QTime(hourStart.time().hour(), 0));
    const QDateTime limit = hourStart.addSecs(-3600LL * 24 * days);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    writeSettings(QStringLiteral("[secm]\ndays=%1\n").arg(days));
    execSql("order.dba", QStringLiteral("insert into shou (tid, outb, printime) values ('kept', 2, '%1'), ('gone', 2, '%2')")
                             .arg(limit.toString(format), limit.addSecs(-1).toString(format)));

    startHousekeeping();

    EXPECT_EQ(queryColumn(file("order.dba"), "select tid from shou"), QStringList{"kept"});
}

INSTANTIATE_TEST_SUITE_P(RetentionDays, PurgeBoundaryTest, ::testing::Values(1, 3));

TEST_F(HousekeepingTest, OnALanServerTheShareOrderFileIsArchived)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QFile::copy(file("order.dba"), share + "order.dba"));
    ASSERT_TRUE(QFile::copy(file("backup.dba"), share + "backup.dba"));
    execSql(share + "order.dba", "insert into shou (tid, outb) values ('server', 1)");
    execSql("order.dba", "insert into shou (tid, outb) values ('local', 1)");
    writeSettings("[rname]\nid=srv\n");

    startHousekeeping();

    EXPECT_EQ(queryColumn(share + "backup.dba", "select tid from shou"), QStringList{"server"});
    EXPECT_EQ(queryColumn(share + "order.dba", "select outb from shou"), QStringList{"2"});
    EXPECT_EQ(queryColumn(file("backup.dba"), "select count(*) from shou"), QStringList{"0"});
    EXPECT_EQ(queryColumn(file("order.dba"), "select outb from shou"), QStringList{"1"});
}

class DefaultListTest : public HousekeepingTest, public ::testing::WithParamInterface<int> {};

TEST_P(DefaultListTest, ShowsWaitingUnprintedOrdersOfTheLastSevenDays)
{
    const bool ascending = GetParam() == 1;
    writeSettings(QStringLiteral("[pacid]\ntmod=%1\n").arg(GetParam()));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString weekAgo = QDate::currentDate().addDays(-6).toString(QStringLiteral("yyyy-MM-dd"));
    const QString orderBy =
        ascending ? QStringLiteral(" order by pay_time,tid,orderno") : QStringLiteral(" order by pay_time DESC,tid,orderno");

    startHousekeeping();

    EXPECT_EQ(Form1->DateTimePicker1->Date().ToQDateTime().date().toString("yyyy-MM-dd"), weekAgo);
    EXPECT_EQ(Form1->DateTimePicker2->Date().ToQDateTime().date().toString("yyyy-MM-dd"), today);
    EXPECT_EQ(Form1->DateTimePicker3->Date().Val(), Form1->DateTimePicker1->Date().Val());
    EXPECT_EQ(Form1->DateTimePicker4->Date().Val(), Form1->DateTimePicker2->Date().Val());
    EXPECT_EQ(Form1->listSql, "select * from shou where pay_time>='" + weekAgo + " 17:00:00' and pay_time<='" + today +
                                  " 23:59:59' and statu='等待发货' and 快单打印=false and ((ordercount<2 and (退款 is null "
                                  "or 退款='')) or (ordercount>1 and refound<2))");
    EXPECT_EQ(Form1->listOrderBy, orderBy);
    EXPECT_EQ(Form1->ADOQuery1->SQL()->Text().trimmed(), Form1->listSql + orderBy);
    EXPECT_EQ(Form1->ComboBox5->ItemIndex(), 0);
    EXPECT_EQ(Form1->DBGridEh1->Columns()->Items(3)->Title()->SortMarker(), ascending ? smUpEh : smDownEh);
    EXPECT_TRUE(Form1->ADOQuery1->Active());
    EXPECT_TRUE(Form1->MemTableEh1->Active());
}

INSTANTIATE_TEST_SUITE_P(SortOrders, DefaultListTest, ::testing::Values(1, 0));

class LayoutCheckTest : public HousekeepingTest, public ::testing::WithParamInterface<const char*> {};

// A column of the order table, the order table's index of printed or of archived rows,
// or the archive's index by order number, missing: the start itself gives the order
// database what it lacks; the archive's index is left to the upgrade tool.
TEST_P(LayoutCheckTest, AMissingColumnOrIndexIsGivenAtTheStartAndTheHousekeepingGoesOn)
{
    const QString missing = QString::fromLatin1(GetParam());
    if (missing == QLatin1String("shou_order_number")) execSql("backup.dba", "drop index " + missing);
    else if (missing.startsWith(QLatin1String("shou_"))) execSql("order.dba", "drop index " + missing);
    else if (!missing.isEmpty()) execSql("order.dba", "alter table shou drop column " + missing);
    execSql("order.dba", "insert into shou (tid, outb) values ('printed', 1)");
    recordShellCalls();

    startHousekeeping();

    // The archive copy pairs the columns the two tables share.
    EXPECT_EQ(queryColumn(file("backup.dba"), "select tid from shou"), QStringList{"printed"});

    if (missing != QLatin1String("shou_order_number")) {
        EXPECT_TRUE(shellCalls.empty());
        if (missing.startsWith(QLatin1String("shou_"))) {
            EXPECT_EQ(queryValue("order.dba", "select count(*) from sqlite_master where name='" + missing + "'"), "1");
        } else if (!missing.isEmpty()) {
            EXPECT_EQ(queryValue("order.dba", "select count(*) from pragma_table_info('shou') where name='" + missing + "'"), "1");
        }
    } else {
        ASSERT_EQ(shellCalls.size(), 1u);
        EXPECT_EQ(shellCalls[0].kind, ShellCall::StartProgram);
        EXPECT_EQ(shellCalls[0].program, file("update"));
        EXPECT_EQ(shellCalls[0].args, QStringList({"3695", file("order.dba")}));
        EXPECT_EQ(shellCalls[0].workDir, dir.path());
        EXPECT_TRUE(shellCalls[0].hidden);
    }
    EXPECT_TRUE(Form1->MemTableEh1->Active());
}

INSTANTIATE_TEST_SUITE_P(Columns, LayoutCheckTest, ::testing::Values("sendname", "name", "ownpaid", "typedfor", "shou_printed", "shou_archived", "shou_order_number", ""));

namespace {
// A view of a template file's first page, by name.
QJsonObject viewOf(const QByteArray& file, const QString& name)
{
    const QJsonArray pages = QJsonDocument::fromJson(file).object()["pages"].toArray();
    for (const QJsonValue& v : pages.isEmpty() ? QJsonArray() : pages.first().toObject()["views"].toArray())
        if (v.toObject()["name"].toString() == name) return v.toObject();
    return {};
}

// `file` with one field of one view set; an undefined value leaves the field out.
QByteArray withField(const QByteArray& file, const QString& view, const QString& field, const QJsonValue& value)
{
    QJsonObject t = QJsonDocument::fromJson(file).object();
    QJsonArray pages = t["pages"].toArray();
    QJsonObject page = pages[0].toObject();
    QJsonArray views = page["views"].toArray();
    for (qsizetype i = 0; i < views.size(); ++i) {
        QJsonObject v = views[i].toObject();
        if (v["name"].toString() != view) continue;
        if (value.isUndefined()) v.remove(field);
        else v[field] = value;
        views[i] = v;
    }
    page["views"] = views;
    pages[0] = page;
    t["pages"] = pages;
    return QJsonDocument(t).toJson();
}

// A shipped template as it was before the repair: the recipient's address in four
// fields, and the one-line memos at the top of their boxes (the default, left out of
// the file).
QByteArray older(QByteArray shipped)
{
    shipped.replace(QByteArrayLiteral("\"text\": \"[地址]\""), QByteArrayLiteral("\"text\": \"[省][城市][区][详细地址]\""));
    for (const char* view : {"memo53", "memo19", "memo45"}) shipped = withField(shipped, view, "vAlign", QJsonValue::Undefined);
    return shipped;
}
}  // namespace

// An install made before the shipped templates were repaired: the thermal ones under
// their old ids (rows, files, printer settings), the paper ones as first shipped, some
// of them changed by the seller, some saved in the designer (which writes every field,
// the ones at their defaults too), and a template of the seller's own. Its start-up
// starts the upgrade tool, which brings them to the repaired templates and keeps what
// the seller changed: a value that differs from the template as first shipped.
TEST_F(HousekeepingTest, AnOlderInstallGetsTheRepairedTemplatesWithTheSellersChanges)
{
    // The file as the designer's 保存 writes it.
    auto savedInDesigner = [this](const char* name, const QByteArray& bytes) {
        saveTemplate(file(name), parseTemplate(bytes, QString::fromLatin1(name)));
        ASSERT_TRUE(fileBytes(file(name)).contains("\"vAlign\": \"top\""));
    };
    const QByteArray thermal = fileBytes(file("rept/zt100.rmf")), paper = fileBytes(file("rept/zt01.rmf"));
    ASSERT_NE(older(thermal), thermal);
    ASSERT_EQ(viewOf(thermal, "memo53")["vAlign"].toString(), "center");
    for (const char* gone : {"rept/zt100.rmf", "rept/zt100.rmo"}) ASSERT_TRUE(QFile::remove(file(gone)));
    // Renamed, changed and saved in the designer.
    writeBytes(file("rept/zt76.rmo"), older(thermal));
    savedInDesigner("rept/zt76.rmf", withField(withField(older(thermal), "memo2", "left", 15000), "memo30", "fontSize", 14));
    // Changed, one repaired field among the changes, and saved in the designer.
    writeBytes(file("rept/zt01.rmo"), older(paper));
    savedInDesigner("rept/zt01.rmf", withField(withField(older(paper), "memo13", "fontSize", 12), "memo45", "vAlign", "bottom"));
    // Saved in the designer, nothing changed.
    writeBytes(file("rept/yt01.rmo"), older(fileBytes(file("rept/yt01.rmf"))));
    savedInDesigner("rept/yt01.rmf", older(fileBytes(file("rept/yt01.rmf"))));
    const QByteArray own = withField(older(paper), "memo2", "left", 1000);
    writeBytes(file("rept/my01.rmf"), own);
    execSql("order.dba", "update report set id='zt76' where id='zt100'");
    execSql("order.dba", "update cngra set id='zt76' where id='zt100'");
    execSql("order.dba", "insert into report (name, \"group\", id, sort, visible) values ('我的中通', '多打', 'my01', 30, -1)");
    writeBytes(file("rm.dba"), toGbk("[zt76.rmf]\nPrinterName=热敏机\nmmPrintOffsetTop=1200\nclrbz=1\n"));
    recordShellCalls();

    startHousekeeping();
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].args, QStringList({"3695", file("order.dba")}));

    // The tool as the program starts it, from the program folder, while the program runs.
    ASSERT_TRUE(QFile::copy(builtProgramDir() + "update", file("update")));
    auto runTool = [&] {
        QProcess tool;
        tool.setWorkingDirectory(shellCalls[0].workDir);
        tool.start(shellCalls[0].program, shellCalls[0].args);
        ASSERT_TRUE(tool.waitForFinished(ceilingMs(60000)));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    };
    runTool();

    EXPECT_EQ(queryColumn("order.dba", "select id from report where id in ('zt76','zt100')"), QStringList{"zt100"});
    EXPECT_EQ(queryColumn("order.dba", "select id from cngra where id in ('zt76','zt100')"), QStringList{"zt100"});
    const QByteArray upgraded = fileBytes(file("rept/zt100.rmf"));
    EXPECT_NO_THROW(loadTemplate(file("rept/zt100.rmf")));   // as the print library loads it
    EXPECT_EQ(viewOf(upgraded, "memo22")["text"].toString().toStdString(), "[地址]");
    EXPECT_EQ(viewOf(upgraded, "memo2")["left"].toInt(), 15000);
    EXPECT_EQ(viewOf(upgraded, "memo30")["fontSize"].toInt(), 14);
    EXPECT_EQ(viewOf(upgraded, "memo53")["vAlign"].toString(), "center");   // repaired
    EXPECT_EQ(fileBytes(file("rept/zt100.rmo")), thermal);
    EXPECT_FALSE(fileBytes(file("rept/zt76.rmf")).isEmpty());   // the seller's old file stays
    const TIniFile settings(file("rm.dba"));
    EXPECT_EQ(settings.ReadString("zt100.rmf", "PrinterName", QString()), "热敏机");
    EXPECT_EQ(settings.ReadInteger("zt100.rmf", "mmPrintOffsetTop", 0), 1200);

    const QByteArray paperUpgraded = fileBytes(file("rept/zt01.rmf"));
    EXPECT_EQ(viewOf(paperUpgraded, "memo22")["text"].toString().toStdString(), "[地址]");
    EXPECT_EQ(viewOf(paperUpgraded, "memo13")["fontSize"].toInt(), 12);
    EXPECT_EQ(viewOf(paperUpgraded, "memo45")["vAlign"].toString(), "bottom");   // the seller's
    EXPECT_EQ(viewOf(paperUpgraded, "memo19")["vAlign"].toString(), "center");   // repaired
    EXPECT_EQ(fileBytes(file("rept/yt01.rmf")), fileBytes(file("rept/yt01.rmo")));   // unchanged by the seller: as shipped now
    EXPECT_EQ(viewOf(fileBytes(file("rept/yt01.rmf")), "memo22")["text"].toString().toStdString(), "[地址]");
    EXPECT_EQ(fileBytes(file("rept/my01.rmf")), own);

    // Done once: the next start finds nothing to bring up, and the tool changes nothing.
    runTool();
    EXPECT_EQ(fileBytes(file("rept/zt100.rmf")), upgraded);
    EXPECT_EQ(fileBytes(file("rept/zt01.rmf")), paperUpgraded);
}

// The upgrade stopped part way (a file it must replace cannot be, like a kill between
// two files) leaves every template loadable and the rows under their old ids, so the
// next start runs it again; that run finishes it as an unbroken one would, the pristine
// copies included. A seller's file that is no template is kept, never replaced.
class TemplateUpgradeToolTest : public HousekeepingTest {
protected:
    // The program's start, which must start the upgrade tool; the tool laid beside it.
    void startStartingTheTool()
    {
        recordShellCalls();
        startHousekeeping();
        ASSERT_EQ(shellCalls.size(), 1u);
        ASSERT_TRUE(QFile::copy(builtProgramDir() + "update", file("update")));
    }
    // The tool as the program starts it; its exit code.
    int runTool()
    {
        QProcess tool;
        tool.setWorkingDirectory(shellCalls.at(0).workDir);
        tool.start(shellCalls.at(0).program, shellCalls.at(0).args);
        EXPECT_TRUE(tool.waitForFinished(ceilingMs(60000)));
        return tool.exitCode();
    }
};

class TemplateUpgradeStopTest : public TemplateUpgradeToolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemplateUpgradeStopTest, AStoppedUpgradeIsFinishedByTheNextStart)
{
    const QString blocked = file(GetParam());
    const QByteArray thermal = fileBytes(file("rept/zt100.rmf")), paper = fileBytes(file("rept/zt01.rmf"));
    for (const char* gone : {"rept/zt100.rmf", "rept/zt100.rmo"}) ASSERT_TRUE(QFile::remove(file(gone)));
    const QByteArray sellersThermal = withField(older(thermal), "memo2", "left", 15000);
    writeBytes(file("rept/zt76.rmo"), older(thermal));
    writeBytes(file("rept/zt76.rmf"), sellersThermal);
    writeBytes(file("rept/zt01.rmo"), older(paper));
    writeBytes(file("rept/zt01.rmf"), withField(older(paper), "memo13", "fontSize", 12));
    execSql("order.dba", "update report set id='zt76' where id='zt100'");
    writeBytes(file("rm.dba"), toGbk("[zt76.rmf]\nPrinterName=热敏机\n"));
    // A folder where the file must go: its replacement fails there.
    QFile::remove(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked + "/held"));
    ASSERT_NO_FATAL_FAILURE(startStartingTheTool());

    EXPECT_NE(runTool(), 0);
    EXPECT_EQ(queryColumn("order.dba", "select id from report where id in ('zt76','zt100')"), QStringList{"zt76"});
    EXPECT_EQ(fileBytes(file("rept/zt76.rmf")), sellersThermal);
    for (const char* name : {"rept/zt76.rmf", "rept/zt100.rmf", "rept/zt01.rmf", "rept/zt01.rmo", "rept/zt100.rmo"})
        if (QFileInfo(file(name)).isFile()) {
            EXPECT_NO_THROW(loadTemplate(file(name))) << name;
        }

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(queryColumn("order.dba", "select id from report where id in ('zt76','zt100')"), QStringList{"zt100"});
    EXPECT_EQ(fileBytes(file("rept/zt100.rmo")), thermal);
    EXPECT_EQ(fileBytes(file("rept/zt01.rmo")), paper);
    const QByteArray upgraded = fileBytes(file("rept/zt100.rmf")), paperUpgraded = fileBytes(file("rept/zt01.rmf"));
    EXPECT_EQ(viewOf(upgraded, "memo2")["left"].toInt(), 15000);
    EXPECT_EQ(viewOf(upgraded, "memo53")["vAlign"].toString(), "center");
    EXPECT_EQ(viewOf(upgraded, "memo22")["text"].toString().toStdString(), "[地址]");
    EXPECT_EQ(viewOf(paperUpgraded, "memo13")["fontSize"].toInt(), 12);
    EXPECT_EQ(viewOf(paperUpgraded, "memo19")["vAlign"].toString(), "center");
    EXPECT_EQ(TIniFile(file("rm.dba")).ReadString("zt100.rmf", "PrinterName", QString()), "热敏机");

    // Run once more: nothing changes.
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(fileBytes(file("rept/zt100.rmf")), upgraded);
    EXPECT_EQ(fileBytes(file("rept/zt01.rmf")), paperUpgraded);
    EXPECT_EQ(fileBytes(file("rept/zt100.rmo")), thermal);
}

INSTANTIATE_TEST_SUITE_P(Files, TemplateUpgradeStopTest,
                         ::testing::Values("rept/zt100.rmf", "rept/zt100.rmo"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             QString name = QString::fromLatin1(info.param);
                             return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
                         });

// Seller's files that are no template (garbage, cut short by a crash) stay as they are:
// under the old id untouched, and carried whole to a renamed template's new id.
TEST_F(TemplateUpgradeToolTest, TemplatesThatCannotBeReadAreKept)
{
    const QByteArray thermal = fileBytes(file("rept/zt100.rmf")), paper = fileBytes(file("rept/zt01.rmf"));
    for (const char* gone : {"rept/zt100.rmf", "rept/zt100.rmo"}) ASSERT_TRUE(QFile::remove(file(gone)));
    const QByteArray garbage("\x89PNG\r\n not a template"), cut = older(paper).left(older(paper).size() / 2);
    writeBytes(file("rept/zt76.rmo"), older(thermal));
    writeBytes(file("rept/zt76.rmf"), garbage);
    writeBytes(file("rept/zt01.rmo"), older(paper));
    writeBytes(file("rept/zt01.rmf"), cut);
    execSql("order.dba", "update report set id='zt76' where id='zt100'");
    ASSERT_NO_FATAL_FAILURE(startStartingTheTool());

    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(fileBytes(file("rept/zt76.rmf")), garbage);
    EXPECT_EQ(fileBytes(file("rept/zt100.rmf")), garbage);
    EXPECT_EQ(fileBytes(file("rept/zt01.rmf")), cut);
    EXPECT_EQ(queryColumn("order.dba", "select id from report where id in ('zt76','zt100')"), QStringList{"zt100"});
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(fileBytes(file("rept/zt100.rmf")), garbage);
    EXPECT_EQ(fileBytes(file("rept/zt01.rmf")), cut);
}

// The printer settings of a renamed template reach its new id whatever stands in the
// program folder: the new files absent, or laid out as shipped by the build beside an
// older install; the old template never edited, only saved in the designer, or changed
// by the seller; the new id with or without settings of its own, which stay. The next
// 中通热敏 print finds its printer, offsets and code depth under the new id; a second
// run changes nothing and the next start starts no upgrade.
enum class SellersThermal { NeverEdited, SavedInDesigner, Edited };
void PrintTo(SellersThermal s, std::ostream* os) { *os << int(s); }
using SettingsCarryState = std::tuple<bool /*new files present*/, SellersThermal, bool /*new id has settings*/>;

class TemplateSettingsCarryTest : public TemplateUpgradeToolTest, public ::testing::WithParamInterface<SettingsCarryState> {};

TEST_P(TemplateSettingsCarryTest, TheOldIdsPrinterSettingsReachTheNewId)
{
    const auto [present, thermalState, ownSettings] = GetParam();
    const QByteArray thermal = fileBytes(file("rept/zt100.rmf"));
    if (present) {
        ASSERT_EQ(fileBytes(file("rept/zt100.rmo")), thermal);
    } else {
        for (const char* gone : {"rept/zt100.rmf", "rept/zt100.rmo"}) ASSERT_TRUE(QFile::remove(file(gone)));
    }
    writeBytes(file("rept/zt76.rmo"), older(thermal));
    switch (thermalState) {
    case SellersThermal::NeverEdited: writeBytes(file("rept/zt76.rmf"), older(thermal)); break;
    case SellersThermal::SavedInDesigner:
        saveTemplate(file("rept/zt76.rmf"), parseTemplate(older(thermal), QStringLiteral("zt76.rmf")));
        ASSERT_NE(fileBytes(file("rept/zt76.rmf")), older(thermal));
        break;
    case SellersThermal::Edited: writeBytes(file("rept/zt76.rmf"), withField(older(thermal), "memo2", "left", 15000)); break;
    }
    execSql("order.dba", "update report set id='zt76' where id='zt100'");
    execSql("order.dba", "update cngra set id='zt76' where id='zt100'");
    QString settings = "[printer]\r\nuse=默认\r\n[zt76.rmf]\r\nPrinterName=热敏机\r\nmmPrintOffsetTop=1200\r\n"
                       "mmPrintOffsetLeft=-300\r\nclrno=5\r\n[zt01.rmf]\r\nPrinterName=针式机\r\n";
    if (ownSettings) settings += "[zt100.rmf]\r\nPrinterName=新热敏机\r\nclrno=2\r\n";
    writeBytes(file("rm.dba"), toGbk(settings));
    ASSERT_NO_FATAL_FAILURE(startStartingTheTool());

    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(queryColumn("order.dba", "select id from report where id in ('zt76','zt100')"), QStringList{"zt100"});
    const TIniFile rm(file("rm.dba"));
    EXPECT_EQ(rm.ReadString("zt100.rmf", "PrinterName", QString()), ownSettings ? "新热敏机" : "热敏机");
    EXPECT_EQ(rm.ReadInteger("zt100.rmf", "clrno", 0), ownSettings ? 2 : 5);
    EXPECT_EQ(rm.ReadInteger("zt100.rmf", "mmPrintOffsetTop", 0), 1200);
    EXPECT_EQ(rm.ReadInteger("zt100.rmf", "mmPrintOffsetLeft", 0), -300);
    EXPECT_EQ(rm.ReadString("zt01.rmf", "PrinterName", QString()), "针式机");
    EXPECT_EQ(rm.ReadString("zt76.rmf", "PrinterName", QString()), "热敏机");   // the old section stays
    const QByteArray upgraded = fileBytes(file("rept/zt100.rmf"));
    if (thermalState == SellersThermal::Edited) {
        EXPECT_EQ(viewOf(upgraded, "memo2")["left"].toInt(), 15000);
        EXPECT_EQ(viewOf(upgraded, "memo53")["vAlign"].toString(), "center");
    } else {
        EXPECT_EQ(upgraded, thermal);
    }
    EXPECT_EQ(fileBytes(file("rept/zt100.rmo")), thermal);

    const QByteArray settingsAfter = fileBytes(file("rm.dba"));
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(fileBytes(file("rm.dba")), settingsAfter);
    EXPECT_EQ(fileBytes(file("rept/zt100.rmf")), upgraded);
    EXPECT_EQ(fileBytes(file("rept/zt100.rmo")), thermal);
    shellCalls.clear();
    Application->CreateForm(Form3);   // the next start
    EXPECT_TRUE(shellCalls.empty());
}

std::string settingsCarryName(const ::testing::TestParamInfo<SettingsCarryState>& info)
{
    static const char* const thermal[] = {"NeverEdited", "SavedInDesigner", "Edited"};
    return std::string(std::get<0>(info.param) ? "NewFilesShipped_" : "NewFilesAbsent_") +
           thermal[int(std::get<1>(info.param))] + (std::get<2>(info.param) ? "_NewIdHasSettings" : "_NewIdWithout");
}

INSTANTIATE_TEST_SUITE_P(
    States, TemplateSettingsCarryTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(SellersThermal::NeverEdited, SellersThermal::SavedInDesigner, SellersThermal::Edited),
                       ::testing::Bool()),
    settingsCarryName);

// Another PC's upgrade gave the shared database's rows their new ids; this PC's folder
// has the new files as the build laid them out and its printer settings under the old
// id. Its start still starts the upgrade, which carries them.
TEST_F(TemplateUpgradeToolTest, SettingsLeftUnderAnOldIdStartTheUpgrade)
{
    for (const char* old : {"rept/zt76.rmf", "rept/zt76.rmo"}) writeBytes(file(old), older(fileBytes(file("rept/zt100.rmf"))));
    writeBytes(file("rm.dba"), toGbk("[zt76.rmf]\r\nPrinterName=热敏机\r\n"));
    ASSERT_NO_FATAL_FAILURE(startStartingTheTool());
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(TIniFile(file("rm.dba")).ReadString("zt100.rmf", "PrinterName", QString()), "热敏机");
    shellCalls.clear();
    Application->CreateForm(Form3);
    EXPECT_TRUE(shellCalls.empty());
}

// What an update cut short by a kill left: a package partly written, a staging folder
// partly unpacked. The next start removes them.
TEST_F(HousekeepingTest, AStartRemovesWhatAnUpdateCutShortLeft)
{
    ASSERT_TRUE(QDir().mkpath(file("update.new")));
    for (const char* leftover : {"app.zip", "update.new/tessdesk"}) {
        QFile f(file(leftover));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'P'));
    }

    startHousekeeping();

    EXPECT_FALSE(QFileInfo::exists(file("app.zip")));
    EXPECT_FALSE(QFileInfo::exists(file("update.new")));
}

// rm.dba as hand edits and older writers leave it: section and key names in another case,
// blanks around "=", a section written twice, bytes that are no GBK, a character GBK
// lacks, no line end at the end. Each key reads under the new id as it read under the
// old one, the new id's own keys in whatever case stay, and the carry settles: a second
// run changes nothing and the next start starts no upgrade.
struct LeftSettings {
    const char* name;
    QByteArray rm;
    std::vector<std::pair<const char*, QString>> expected;   // key, as read under zt100.rmf
};
void PrintTo(const LeftSettings& c, std::ostream* os) { *os << c.name; }

class LeftSettingsCarryTest : public TemplateUpgradeToolTest, public ::testing::WithParamInterface<LeftSettings> {};

TEST_P(LeftSettingsCarryTest, EachKeyReadsUnderTheNewIdAsUnderTheOld)
{
    const LeftSettings c = GetParam();
    for (const char* old : {"rept/zt76.rmf", "rept/zt76.rmo"}) writeBytes(file(old), older(fileBytes(file("rept/zt100.rmf"))));
    writeBytes(file("rm.dba"), c.rm);
    ASSERT_NO_FATAL_FAILURE(startStartingTheTool());
    EXPECT_EQ(runTool(), 0);
    const TIniFile rm(file("rm.dba"));
    for (const auto& [key, value] : c.expected) EXPECT_EQ(rm.ReadString("zt100.rmf", key, "-"), value) << key;
    const QByteArray after = fileBytes(file("rm.dba"));
    EXPECT_EQ(runTool(), 0);
    EXPECT_EQ(fileBytes(file("rm.dba")), after);
    shellCalls.clear();
    Application->CreateForm(Form3);
    EXPECT_TRUE(shellCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LeftSettingsCarryTest,
    ::testing::Values(
        LeftSettings{"CaseAndBlanks", toGbk(QString("[ZT76.RMF]\r\n PrinterName = 热敏机 \r\nmmPrintOffsetTop=\t1200\r\n")),
                     {{"PrinterName", QString("热敏机")}, {"mmPrintOffsetTop", QString("1200")}}},
        LeftSettings{"SectionTwice",
                     toGbk(QString("[zt76.rmf]\nPrinterName=热敏机\n[zt01.rmf]\nclrno=3\n[zt76.rmf]\nclrno=5\n")),
                     {{"PrinterName", QString("热敏机")}, {"clrno", QString("-")}}},
        LeftSettings{"NewIdsOwnKeysInAnotherCase",
                     toGbk(QString("[zt76.rmf]\nPrinterName=热敏机\nclrno=5\n[Zt100.RMF]\nprintername=新热敏机\n")),
                     {{"PrinterName", QString("新热敏机")}, {"clrno", QString("5")}}},
        LeftSettings{"NoGbkBytes", QByteArray("[zt76.rmf]\nPrinterName=") + QByteArray("热敏机") + "\nclrno=5",
                     {{"PrinterName", fromGbkKeepingAll(QByteArray("热敏机"))}, {"clrno", QString("5")}}},
        LeftSettings{"CharacterGbkLacks", "[zt76.rmf]\r\nPrinterName=" + toGbkKeepingAll(QString("热敏😀机")) + "\r\n",
                     {{"PrinterName", QString("热敏😀机")}}}),
    [](const ::testing::TestParamInfo<LeftSettings>& info) { return std::string(info.param.name); });

class UpdateCheckTest : public HousekeepingTest {
protected:
    void SetUp() override
    {
        HousekeepingTest::SetUp();
        setServiceAddressOverride(Service::Download, service.url("/"));
        setServiceAddressOverride(Service::Relay, service.url("/relay/"));
        execSql("order.dba", "update tuser set 用户名='小店''铺'");
        for (const char* leftover : {"libprintold.so", "update"}) {
            QFile f(file(leftover));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    FakeWebService service;
};

class NoUpdateAnswerTest : public UpdateCheckTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoUpdateAnswerTest, LetsTheStartGoOn)
{
    service.answer("/files/version.txt", FakeAnswer::gbk("370\r\n"));
    service.answer("/relay/noticea.jsp", FakeAnswer::gbk(QString::fromUtf8(GetParam())));

    startHousekeeping();

    EXPECT_EQ(Form3->ownVersion, "360");
    EXPECT_EQ(Form3->latestVersion, "370");
    const auto asked = service.requests("/relay/noticea.jsp");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].method, "POST");
    EXPECT_EQ(QByteArray::fromPercentEncoding(QByteArray(asked[0].body).replace('+', ' ')), toGbk("user=小店'铺"));
    EXPECT_EQ(Form22->updatePending, 0);
    EXPECT_EQ(updateAnswer, "1");
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer2->Enabled());
    EXPECT_TRUE(Form22->Timer1->Enabled());
    EXPECT_FALSE(QFile::exists(file("libprintold.so")));   // a started program clears what an update left
}

// "0" is the relay's no; anything else but "1" (a failed request included) counts as no too.
INSTANTIATE_TEST_SUITE_P(Answers, NoUpdateAnswerTest, ::testing::Values("0", " 0\r\n", "", "error_"));

TEST_F(UpdateCheckTest, AnswerOneHandsTheStartOverToTheDownload)
{
    service.answer("/files/version.txt", FakeAnswer::gbk("370"));
    service.answer("/relay/noticea.jsp", FakeAnswer::gbk("1"));

    startHousekeeping();

    EXPECT_EQ(Form22->updatePending, 1);
    EXPECT_EQ(updateAnswer, "1");
    EXPECT_TRUE(Form3->Visible());
    EXPECT_EQ(Form3->Caption(), "正在做必要的下载更新，请耐心等待...");
    EXPECT_FALSE(Form22->Visible());
    EXPECT_FALSE(Form22->Timer1->Enabled());
    EXPECT_FALSE(QFile::exists(file("libprintold.so")));
    EXPECT_TRUE(QFile::exists(file("libprint.so")));   // the program stays whole until the update checks out
    EXPECT_TRUE(QFile::exists(file("update")));
    EXPECT_TRUE(Form3->Timer2->Enabled());
}

class NotOfferedAtStartTest : public UpdateCheckTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotOfferedAtStartTest, AsksNothing)
{
    const QString latest = QString::fromLatin1(GetParam());
    if (!latest.isEmpty()) service.answer("/files/version.txt", FakeAnswer::gbk(latest));  // else: 404
    service.answer("/relay/noticea.jsp", FakeAnswer::gbk("1"));

    startHousekeeping();

    EXPECT_EQ(Form3->latestVersion, latest == "abc" ? "" : latest);
    EXPECT_TRUE(service.requests("/relay/noticea.jsp").isEmpty());
    EXPECT_EQ(Form22->updatePending, 0);
    EXPECT_FALSE(Form3->Timer2->Enabled());
}

// Only a new tens digit is offered at start; no version known means no check.
INSTANTIATE_TEST_SUITE_P(Versions, NotOfferedAtStartTest, ::testing::Values("361", "350", "abc", ""));
