// The start's layout upgrade of an older order database and its archive, killed at a
// chosen write and started again, and run by two PCs on one share at the same moment:
// both files end whole, in this build's layout, with every order they held.
#include "AppFixture.h"
#include "ChildRun.h"
#include "TForm1.h"
#include "TestTime.h"
#include "WriteKill.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace {
const char* const KillInfo = "TESS_LAYOUT_KILL_INFO";
const char* const KillMarker = "TESS_LAYOUT_KILL_MARKER";
const char* const KillAt = "TESS_LAYOUT_KILL_AT";
const char* const KillSurvived = "TESS_LAYOUT_KILL_SURVIVED";   // written by a child the kill missed
const char* const PcLan = "TESS_TWO_PC_LAN";
const char* const PcReady = "TESS_TWO_PC_READY";
const char* const PcGo = "TESS_TWO_PC_GO";
constexpr int Orders = 2000;
constexpr int Archived = 500;

// An install of an earlier build: the shop table without its newer columns, the order
// tables of both files without columns in their middle (so the upgrade rebuilds them),
// and orders in both.
void makeOlderFiles(const std::function<void(const QString&, const QString&)>& execSql)
{
    const QString orders = QStringLiteral(
        "insert into shou (tid, 订单号, orderno, gid, 付款总额) select 'T' || i, 'T' || i, 1, i % 2, i "
        "from (with recursive n(i) as (select 1 union all select i+1 from n where i<%1) select i from n)");
    execSql("order.dba", orders.arg(Orders));
    execSql("backup.dba", orders.arg(Archived).replace("'T'", "'A'"));
    execSql("order.dba", "alter table tuser drop column ver; alter table tuser drop column sesst; "
                         "alter table shou drop column typedfor; alter table shou drop column ownpaid");
    execSql("backup.dba", "alter table shou drop column typedfor; alter table shou drop column ownpaid");
}

// Each order's id, total and own money ("-" where the upgrade leaves it empty).
QStringList expectedOrders(const char* prefix, int count, bool ownMoney)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("%1%2|%2|%3").arg(QLatin1String(prefix)).arg(i).arg(ownMoney ? QString::number(i) : "-");
    rows.sort();
    return rows;
}
}

class LayoutUpgradeRace : public AppTest {
protected:
    void makeOlderFiles() { ::makeOlderFiles([this](const QString& db, const QString& sql) { execSql(db, sql); }); }
    // Both files whole, in this build's layout, with every order: money filled for the
    // orders standing on their own.
    void expectWholeAndUpgraded(const QString& folder, const QString& shops)
    {
        const QString orders = folder + "order.dba", archive = folder + "backup.dba";
        for (const QString& db : {orders, archive}) {
            SCOPED_TRACE(db.toStdString());
            EXPECT_EQ(queryValue(db, "pragma integrity_check"), "ok");
            EXPECT_EQ(queryValue(db, "select count(*) from pragma_table_info('shou') where name in ('typedfor','ownpaid')"), "2");
            EXPECT_EQ(queryValue(db, "select count(*) from sqlite_master where name like '%before_upgrade%'"), "0");
        }
        EXPECT_EQ(queryValue(orders, "select count(*) from pragma_table_info('tuser') where name in ('ver','sesst')"), "2");
        EXPECT_EQ(queryValue(orders, "select count(*) from tuser"), shops);
        const char* rows = "select tid || '|' || cast(付款总额 as int) || '|' || ifnull(cast(ownpaid as int), '-') from shou "
                           "order by 1";
        EXPECT_EQ(queryColumn(orders, rows), expectedOrders("T", Orders, true));
        // The archive's orders get their money columns, empty: the history reads their totals.
        EXPECT_EQ(queryColumn(archive, rows), expectedOrders("A", Archived, false));
    }
};

// Runs only as the child of the kill test below.
TEST_F(LayoutUpgradeRace, KillChild)
{
    const QString info = qEnvironmentVariable(KillInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by LayoutUpgradeRace.KilledAtAnyWriteTheNextStartFinishesItWhole";
    makeOlderFiles();
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    WriteKill dies(qEnvironmentVariableIntValue(KillAt), qgetenv(KillMarker));
    dies.watchNewConnections();   // the upgrade's worker opens its own
    DialogScript script;
    answerLogin(script);
    startProgram();
    QFile survived(qEnvironmentVariable(KillSurvived));
    EXPECT_TRUE(survived.open(QIODevice::WriteOnly));
}

TEST_F(LayoutUpgradeRace, KilledAtAnyWriteTheNextStartFinishesItWhole)
{
    // Each write the upgrade makes to either file, in the order it makes them: the
    // order database's tables and indexes, then the archive's table in a second step.
    const struct {
        const char* marker;
        int at;
    } kills[] = {
        {"FROM \"tuser_before_upgrade\"", 1},
        {"RENAME TO \"shou_before_upgrade\"", 1},
        {"FROM \"shou_before_upgrade\"", 1},
        {"DROP TABLE \"shou_before_upgrade\"", 1},
        {"ownpaid=", 1},
        {"CREATE INDEX", 1},
        {"RENAME TO \"shou_before_upgrade\"", 2},   // the order database's step is committed
        {"FROM \"shou_before_upgrade\"", 2},
        {"DROP TABLE \"shou_before_upgrade\"", 2},
    };
    const QString shops = queryValue("order.dba", "select count(*) from tuser");
    QTemporaryDir scratch;
    bool first = true;
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string(kill.marker) + " #" + std::to_string(kill.at));
        const QString survived = scratch.filePath(QStringLiteral("survived"));
        qputenv(KillMarker, kill.marker);
        qputenv(KillAt, QByteArray::number(kill.at));
        qputenv(KillSurvived, QFile::encodeName(survived));
        ChildRun child(KillInfo, QStringLiteral("LayoutUpgradeRace.KillChild"));
        qunsetenv(KillMarker);
        qunsetenv(KillAt);
        qunsetenv(KillSurvived);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForEnd(300000));
        ASSERT_FALSE(QFileInfo::exists(survived)) << "the start never made that write";
        ASSERT_FALSE(child.database().isEmpty());
        const QString killed = QFileInfo(child.database()).path();

        takeFilesOf(killed);
        DialogScript script;
        answerLogin(script);
        if (first) startProgram();
        else startAgain();
        first = false;

        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(script.Texts(), QStringList{"Form15"});
        EXPECT_TRUE(Form1->MemTableEh1->Active());
        EXPECT_TRUE(Form1->ADOConnection1->Connected());
        expectWholeAndUpgraded(dir.path() + '/', shops);
        QDir(killed).removeRecursively();
        if (HasFailure()) return;
    }
}

// Runs only as one of the two PCs of the test below.
TEST_F(LayoutUpgradeRace, PcChild)
{
    const QString lanRoot = qEnvironmentVariable(PcLan);
    if (lanRoot.isEmpty()) GTEST_SKIP() << "run by LayoutUpgradeRace.TwoPcsStartingAtOnceUpgradeTheShareOnce";
    qputenv("TESSALY_LAN_ROOT", QFile::encodeName(lanRoot));
    writeSettings("[rname]\nid=srv\n");
    QFile ready(qEnvironmentVariable(PcReady));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    const QString go = qEnvironmentVariable(PcGo);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(go); }, 120000));
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(script.Texts(), QStringList{"Form15"});
    EXPECT_EQ(QFileInfo(Form1->ADOConnection2->DatabaseFile()).canonicalFilePath(),
              QFileInfo(lanRoot + "/srv/Tessaly/order.dba").canonicalFilePath());
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
}

TEST_F(LayoutUpgradeRace, TwoPcsStartingAtOnceUpgradeTheShareOnce)
{
    const QString shops = queryValue("order.dba", "select count(*) from tuser");
    makeOlderFiles();
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    for (const char* name : {"order.dba", "backup.dba"})
        ASSERT_TRUE(QFile::copy(file(QString::fromLatin1(name)), share + QString::fromLatin1(name)));
    QTemporaryDir scratch;
    const QString go = scratch.filePath("go");
    std::unique_ptr<QProcess> pcs[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(PcLan, lan.path());
        env.insert(PcReady, scratch.filePath(QStringLiteral("ready%1").arg(i)));
        env.insert(PcGo, go);
        // Each PC is an instance of its own.
        const QString runtime = scratch.filePath(QStringLiteral("runtime%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        pcs[i] = std::make_unique<QProcess>();
        pcs[i]->setProcessEnvironment(env);
        pcs[i]->setProcessChannelMode(QProcess::MergedChannels);
        pcs[i]->setWorkingDirectory(QCoreApplication::applicationDirPath());
        pcs[i]->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LayoutUpgradeRace.PcChild"});
        ASSERT_TRUE(pcs[i]->waitForStarted());
    }
    ASSERT_TRUE(waitUntil([&] {
        return QFileInfo::exists(scratch.filePath("ready0")) && QFileInfo::exists(scratch.filePath("ready1"));
    }, 120000));
    QFile(go).open(QIODevice::WriteOnly);
    for (auto& pc : pcs) {
        ASSERT_TRUE(pc->waitForFinished(ceilingMs(300000)));
        const QByteArray said = pc->readAll();
        EXPECT_TRUE(pc->exitStatus() == QProcess::NormalExit && pc->exitCode() == 0 &&
                    said.contains("[  PASSED  ] 1 test"))
            << said.toStdString();
    }
    expectWholeAndUpgraded(share, shops);
}
