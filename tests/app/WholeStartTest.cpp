// The start ends whole or not at all: the tables an older install left, an order
// database or its archive another program holds, a LAN server out of reach and back
// again, a share without its archive. Each goes through the real start, splash to login.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm24.h"
#include "TForm3.h"
#include "TestTime.h"
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {
QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// What no message to the seller may hold: the engine's words and the statements.
void expectNoRawDatabaseText(const QStringList& texts)
{
    for (const QString& text : texts)
        for (const char* raw : {"locked", "update shou", "select ", "Field ", "Data Source", "sqlite"})
            EXPECT_FALSE(text.contains(QLatin1String(raw), Qt::CaseInsensitive)) << text.toStdString();
}

// The texts of the message boxes and error dialogs shown, without the login window.
QStringList boxTexts(const DialogScript& script)
{
    QStringList texts;
    for (const DialogRecord& record : script.Log())
        if (record.kind != DialogKind::ModalForm) texts << record.text;
    return texts;
}

// The steps of the first day that read the tables: the start, 历史订单 and 数据统计.
enum Step { AtStart = 1, InHistory = 2, InStatistics = 4 };

struct OlderLayout {
    const char* name;
    const char* sql;          // turns this build's order database into the older one
    const char* archiveSql;   // and this build's archive
    int toldAt;               // the steps that name the archive, a table missing from it
};

const OlderLayout olderLayouts[] = {
    {"FreshInstall", "", "", 0},
    {"ShopTableWithoutVer", "alter table tuser drop column ver", "", 0},
    {"OlderShopTable", "alter table tuser drop column ver; alter table tuser drop column sesst; "
                       "alter table tuser drop column cp; alter table tuser drop column branch_code", "", 0},
    {"OlderOrderTable", "alter table shou drop column typedfor", "", 0},
    // A very old install: whole tables missing, and the newer columns holding NULL.
    {"VeryOldTablesMissing", "drop table itemlt; drop table cngra; alter table tuser drop column ver; "
                             "alter table shou drop column typedfor; alter table shou drop column ownpaid", "", 0},
    {"NullsInNewerColumns", "update tuser set ver=NULL, sesst=NULL, branch_code=NULL, type=NULL; "
                            "update shou set typedfor=NULL, ownpaid=NULL, outb=NULL", "", 0},
    // The archive of an older install: its last columns missing, or one in the middle,
    // so that its order table is made anew.
    {"OlderArchive", "", "alter table shou drop column typedfor; alter table jxc_citem drop column modified", 0},
    {"ArchiveWithoutAMiddleColumn", "", "alter table shou drop column 卖家备注", 0},
    {"OlderArchiveBesideOlderOrders", "alter table shou drop column typedfor",
     "alter table shou drop column typedfor; alter table shou drop column 卖家备注", 0},
    // What the upgrade does not make: the seller is told which file, in plain words.
    {"ArchiveWithoutGoodsList", "", "drop table jxc_citem", AtStart},
    {"ArchiveWithoutOrderTable", "", "drop table shou", InHistory | InStatistics},
};
}

class OlderLayoutStartTest : public AppTest, public ::testing::WithParamInterface<OlderLayout> {};

TEST_P(OlderLayoutStartTest, TheStartGivesEveryTableItsColumnsAndEndsWhole)
{
    const OlderLayout& c = GetParam();
    execSql("order.dba", "insert into shou (tid, 订单号, gid, orderno, statu) values ('t1', 't1', 1, 1, '等待发货')");
    execSql("backup.dba", "insert into shou (id, tid, 订单号, orderno, outb, printime, 卖家备注) values"
                          " (7, 'old', 'old', 1, 2, datetime('now','localtime'), '老订单')");
    if (*c.sql) execSql("order.dba", c.sql);
    if (*c.archiveSql) execSql("backup.dba", c.archiveSql);
    const char* const archiveIndexes = "select name from sqlite_master where type='index' and sql is not null order by name";
    const QStringList indexesBefore = queryColumn("backup.dba", archiveIndexes);
    DialogScript script;
    // What must be told is answered as the seller does; anything else is a failure.
    const auto answerIfTold = [&](Step step) {
        if (c.toldAt & step) script.Answer(IDOK);
    };
    answerIfTold(AtStart);  // the start reads the goods list before the login
    answerLogin(script);
    // Each step tells nothing, or, where it must, names the archive in plain words.
    const auto expectTold = [&](Step step) {
        const QStringList texts = boxTexts(script);
        if (!(c.toldAt & step)) {
            EXPECT_EQ(texts, QStringList{}) << step;
        } else {  // one message, naming the file
            ASSERT_EQ(texts.size(), 1) << step << texts.join('|').toStdString();
            EXPECT_TRUE(texts[0].contains(file("backup.dba"))) << texts[0].toStdString();
            expectNoRawDatabaseText(texts);
            for (const char* raw : {"no such", "jxc_citem"}) EXPECT_FALSE(texts[0].contains(QLatin1String(raw))) << texts[0].toStdString();
        }
        script.ClearLog();
    };

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    expectTold(AtStart);
    for (const char* column : {"ver", "sesst", "cp", "branch_code"})
        EXPECT_EQ(queryValue("order.dba", QStringLiteral("select count(*) from pragma_table_info('tuser') where name='%1'")
                                              .arg(QLatin1String(column))), "1") << column;
    EXPECT_EQ(queryValue("order.dba", "select count(*) from pragma_table_info('shou') where name='typedfor'"), "1");
    if (!(c.toldAt & InHistory)) {
        for (const char* column : {"typedfor", "卖家备注"})
            EXPECT_EQ(queryValue("backup.dba", QStringLiteral("select count(*) from pragma_table_info('shou') where name='%1'")
                                                   .arg(QString::fromUtf8(column))), "1") << column;
        // Made anew or not, the archive's order table keeps its rows and its plain id:
        // an order archived twice is held twice.
        EXPECT_EQ(queryValue("backup.dba", "select id || tid from shou"), "7old");
        EXPECT_EQ(queryValue("backup.dba", "select pk from pragma_table_info('shou') where name='id'"), "0");
    }
    // Its own indexes too, a table made anew or not: the history looks orders up by them.
    EXPECT_EQ(queryColumn("backup.dba", archiveIndexes), indexesBefore);
    if (!(c.toldAt & AtStart)) {
        EXPECT_EQ(queryValue("backup.dba", "select count(*) from pragma_table_info('jxc_citem') where name='modified'"), "1");
    }
    // Every step of the start ran: the ticks cleared, the archive and the print library
    // bound, the order list read.
    EXPECT_EQ(queryValue("order.dba", "select gid from shou where tid='t1'"), "0");
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
    EXPECT_EQ(printCalls(), QStringList{"20|0|0||0|0|0|0"});
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    // 历史订单 and 数据统计 answer.
    answerIfTold(InHistory);
    Form1->SpeedButton31->Click();
    expectTold(InHistory);
    EXPECT_EQ(Form1->MemTableEh3->Active() && Form1->MemTableEh3->Locate(QStringLiteral("tid"), QStringLiteral("old")),
              !(c.toldAt & InHistory));
    answerIfTold(InStatistics);
    Form1->SpeedButton44->Click();
    Form1->SpeedButton48->Click();
    expectTold(InStatistics);
    // No road closed the archive for a table it lacks: it is sound.
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
}

INSTANTIATE_TEST_SUITE_P(Layouts, OlderLayoutStartTest, ::testing::ValuesIn(olderLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
struct HeldShare {
    const char* name;
    const char* held;   // the file the other program holds: order.dba or its archive backup.dba
    const char* lock;   // what the other program holds: SHARED (a read under way), RESERVED or EXCLUSIVE
    const char* server; // the LAN server set, empty for the program folder's own files
    int heldRetries;    // 重试 pressed while the other program still holds it
    bool retry;         // the seller's last answer, after the other program let go
};

const char* const reserved = "begin immediate; insert into shou (tid) values ('other')";
const char* const exclusive = "begin exclusive";
const char* const reading = "begin; select count(*) from shou";
const HeldShare heldShares[] = {
    {"ReservedThenRetry", "order.dba", reserved, "srv", 0, true},
    {"ExclusiveThenRetry", "order.dba", exclusive, "srv", 0, true},
    {"ReservedThenEnd", "order.dba", reserved, "srv", 0, false},
    {"ExclusiveThenEnd", "order.dba", exclusive, "srv", 0, false},
    {"ExclusiveRetriedWhileHeldThenEnd", "order.dba", exclusive, "srv", 1, false},
    {"LocalFileExclusiveThenRetry", "order.dba", exclusive, "", 0, true},
    {"LocalFileReservedThenEnd", "order.dba", reserved, "", 0, false},
    {"ArchiveReservedThenRetry", "backup.dba", reserved, "srv", 0, true},
    {"ArchiveExclusiveThenRetry", "backup.dba", exclusive, "srv", 0, true},
    {"ArchiveReservedThenEnd", "backup.dba", reserved, "srv", 0, false},
    {"ArchiveExclusiveRetriedWhileHeldThenEnd", "backup.dba", exclusive, "srv", 1, false},
    {"LocalArchiveReservedThenRetry", "backup.dba", reserved, "", 0, true},
    {"LocalArchiveExclusiveThenEnd", "backup.dba", exclusive, "", 0, false},
    {"ArchiveReadingThenRetry", "backup.dba", reading, "srv", 0, true},
    {"LocalArchiveReadingThenEnd", "backup.dba", reading, "", 0, false},
};
}

class HeldShareStartTest : public AppTest, public ::testing::WithParamInterface<HeldShare> {
protected:
    bool onShare() const { return *GetParam().server; }
    QString folder() const { return onShare() ? lanRoot() + "srv/Tessaly/" : dir.path(); }
    void SetUp() override
    {
        AppTest::SetUp();
        // An older layout of both files: the start would have to change them.
        execSql("order.dba", "insert into shou (tid, gid, orderno) values ('shared', 1, 1)");
        execSql("order.dba", "alter table tuser drop column ver");
        execSql("backup.dba", "alter table shou drop column typedfor");
        if (!onShare()) return;
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QFile::copy(file("order.dba"), folder() + "order.dba"));
        ASSERT_TRUE(QFile::copy(file("backup.dba"), folder() + "backup.dba"));
        execSql("order.dba", "delete from shou where tid='shared'");
        writeSettings("[rname]\nid=srv\n");
    }
};

TEST_P(HeldShareStartTest, IsWaitedForNamedAndRetriedOrTheStartEndsWithNothingWritten)
{
    const HeldShare& c = GetParam();
    const QString db = folder() + "order.dba";
    const QString archive = folder() + "backup.dba";
    const bool archiveHeld = QString(c.held) == "backup.dba";
    const QString held = archiveHeld ? archive : db;
    const QString server = QString::fromUtf8(c.server);
    DatabaseHolder other(archiveHeld ? archiveDbConnectionString(dir.path() + '/', server)
                                     : orderDbConnectionString(dir.path() + '/', server));
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run(c.lock), "ok");
    DialogScript script;
    QStringList buttons;
    int asked = 0;
    const auto answer = [&](QMessageBox* box) {
        QString shown;
        for (QAbstractButton* button : box->buttons()) shown += QString::number(box->standardButton(button)) + ' ';
        buttons << shown;
        if (++asked <= c.heldRetries) {
            box->button(QMessageBox::Retry)->click();
            return;
        }
        EXPECT_EQ(other.run("rollback"), "ok");
        box->button(c.retry ? QMessageBox::Retry : QMessageBox::Cancel)->click();
    };
    for (int i = 0; i <= c.heldRetries; ++i) script.Drive(answer);
    if (c.retry) answerLogin(script);

    startProgram();

    ASSERT_EQ(asked, c.heldRetries + 1);
    for (const QString& question : script.Texts().mid(0, asked)) {
        EXPECT_TRUE(question.contains(held) && question.contains("占用")) << question.toStdString();
        EXPECT_EQ(question.contains("历史订单数据库"), archiveHeld) << question.toStdString();
        EXPECT_EQ(question.contains("服务器 srv"), onShare()) << question.toStdString();
    }
    for (const QString& shown : buttons)
        EXPECT_EQ(shown, QStringLiteral("%1 %2 ").arg(int(QMessageBox::Retry)).arg(int(QMessageBox::Cancel)));
    expectNoRawDatabaseText(script.Texts());
    // Never the local files in place of a share that is only busy.
    EXPECT_FALSE(Form1->Caption().contains("本机数据"));
    if (c.retry) {
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(db));
        EXPECT_EQ(queryValue(db, "select gid from shou where tid='shared'"), "0");
        EXPECT_EQ(queryValue(db, "select count(*) from pragma_table_info('tuser') where name='ver'"), "1");
        EXPECT_EQ(queryValue(archive, "select count(*) from pragma_table_info('shou') where name='typedfor'"), "1");
        EXPECT_TRUE(Form1->ADOConnection1->Connected());
        EXPECT_EQ(canonical(Form1->ADOConnection1->DatabaseFile()), canonical(archive));
        EXPECT_EQ(printCalls(), QStringList{QStringLiteral("20|0|0|%1|0|0|0|0").arg(QString::fromUtf8(c.server))});
        EXPECT_TRUE(Form1->MemTableEh1->Active());
    } else {
        // Ended before any other window, any write and the print library.
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(Form3, nullptr);
        EXPECT_EQ(printCalls(), QStringList{});
        EXPECT_EQ(queryValue(db, "select gid from shou where tid='shared'"), "1");
        EXPECT_EQ(queryValue(db, "select count(*) from pragma_table_info('tuser') where name='ver'"), "0");
        EXPECT_EQ(queryValue(archive, "select count(*) from pragma_table_info('shou') where name='typedfor'"), "0");
    }
    // What the other program had begun was rolled back, in whichever file it held.
    for (const QString& f : {db, archive}) EXPECT_EQ(queryValue(f, "select count(*) from shou where tid='other'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldShareStartTest, ::testing::ValuesIn(heldShares),
                         [](const auto& info) { return std::string(info.param.name); });

// The share cannot be reached: this run works on the PC's own files and says so at
// once and in its title for as long as it runs; the next start that reaches the share
// again works there and says nothing.
TEST_F(AppTest, LocalFilesInPlaceOfAShareOutOfReachAreSaidAndTheNextStartReachesItAgain)
{
    writeSettings("[rname]\nid=srv\n");
    DialogScript script;
    script.Answer(IDOK);
    answerLogin(script);

    startProgram();

    ASSERT_GE(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains("srv") && script.Texts()[0].contains("本机数据")) << script.Texts()[0].toStdString();
    expectNoRawDatabaseText(script.Texts());
    EXPECT_TRUE(Form1->Caption().contains("本机数据") && Form1->Caption().contains("srv")) << Form1->Caption().toStdString();
    EXPECT_EQ(Form1->ADOConnection2->DatabaseFile(), file("order.dba"));
    EXPECT_EQ(Form1->ADOConnection1->DatabaseFile(), file("backup.dba"));
    EXPECT_EQ(printCalls(), QStringList{"20|0|0||0|0|0|0"});
    EXPECT_TRUE(settingsLines().contains("id=srv"));  // the stored setting stays
    // Still said after the seller has worked a while.
    Form1->SpeedButton31->Click();
    EXPECT_TRUE(Form1->Caption().contains("本机数据"));

    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QFile::copy(file("order.dba"), share + "order.dba"));
    ASSERT_TRUE(QFile::copy(file("backup.dba"), share + "backup.dba"));
    DialogScript again;
    answerLogin(again);
    startAgain();

    EXPECT_EQ(boxTexts(again), QStringList{});
    EXPECT_EQ(Form1->Caption(), "Tessaly");
    EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(share + "order.dba"));
}

// The share holds the order database but its archive is missing: the start goes on
// and keeps every printed order where it is; the history's roads name the missing file.
class ShareWithoutArchiveTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShareWithoutArchiveTest, TheStartGoesOnAndTheHistoryRoadNamesTheMissingFile)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    execSql("order.dba", "insert into shou (tid, gid, orderno, outb, printime) values ('printed', 0, 1, 1, '2020-01-01 10:00:00'),"
                         " ('archived', 0, 1, 2, '2020-01-01 10:00:00')");
    ASSERT_TRUE(QFile::copy(file("order.dba"), share + "order.dba"));
    writeSettings("[rname]\nid=srv\n");
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(boxTexts(script), QStringList{});
    EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(share + "order.dba"));
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    EXPECT_EQ(printCalls(), QStringList{"20|0|0|srv|0|0|0|0"});
    EXPECT_EQ(queryColumn(share + "order.dba", "select tid || outb from shou where tid in ('printed','archived') order by tid"),
              (QStringList{"archived2", "printed1"}));

    script.Answer(IDOK);
    TSpeedButton* road = QString(GetParam()) == "history" ? Form1->SpeedButton31 : Form1->SpeedButton48;
    road->Click();

    ASSERT_EQ(boxTexts(script).size(), 1);
    EXPECT_TRUE(boxTexts(script)[0].contains(share + "backup.dba")) << boxTexts(script)[0].toStdString();
    expectNoRawDatabaseText(boxTexts(script));
    EXPECT_FALSE(QFileInfo::exists(share + "backup.dba"));
}

INSTANTIATE_TEST_SUITE_P(Roads, ShareWithoutArchiveTest, ::testing::Values("history", "statistics"));

// The other roads to the share's archive in a run that started without it: each names
// the missing file or does its work without it, and leaves the order database and the
// print library open as they were.
namespace {
struct ArchiveRoad {
    const char* name;
    std::function<void(DialogScript&)> take;
    bool needsArchive;   // the road cannot do its work without the archive
};

const ArchiveRoad archiveRoads[] = {
    {"Backup",
     [](DialogScript& script) {
         script.Answer(IDOK);
         Form1->SpeedButton43->Click();
         QTemporaryDir backups;
         Form24->Edit1->SetText(backups.path() + QStringLiteral("/ordk.de"));
         Form24->SpeedButton6->Click();
         ASSERT_TRUE(QTest::qWaitFor([] { return !Form24->busy(); }, ceilingMs(60000)));
     },
     false},
    {"CompactTheArchive",
     [](DialogScript& script) {
         script.Answer(IDYES).Answer(IDOK);
         Form1->SpeedButton73->Click();
     },
     false},
    {"GoodsOffShelf",
     [](DialogScript& script) {
         script.Answer(IDOK);
         Form1->RadioButton2->Click();
     },
     true},
    {"GoodsOnSale",
     [](DialogScript& script) {
         script.Answer(IDOK);
         Form1->RadioButton1->Click();
     },
     true},
    {"PastedAddress",
     [](DialogScript& script) {
         script.Answer(IDOK);
         Form1->N11Click(nullptr);
         Form10->Memo1->SetText(QStringLiteral("张三 13800138000 广东省深圳市南山区粤海街道科技园1号"));
         Form10->SpeedButton4->Click();
         EXPECT_EQ(Form10->Edit13->Text(), "13800138000");
     },
     true},
};
}

class ArchiveRoadWithoutArchiveTest : public AppTest, public ::testing::WithParamInterface<ArchiveRoad> {};

TEST_P(ArchiveRoadWithoutArchiveTest, NamesTheMissingFileAndLeavesTheOrdersOpen)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QFile::copy(file("order.dba"), share + "order.dba"));
    writeSettings("[rname]\nid=srv\n");
    DialogScript script;
    answerLogin(script);
    startProgram();
    ASSERT_EQ(boxTexts(script), QStringList{});
    script.ClearLog();

    GetParam().take(script);

    const QStringList texts = boxTexts(script);
    expectNoRawDatabaseText(texts);
    const bool named = std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(share + "backup.dba"); });
    EXPECT_EQ(named, GetParam().needsArchive) << texts.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(share + "backup.dba"));
    EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(share + "order.dba"));
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    EXPECT_EQ(printCalls().value(printCalls().size() - 1), "20|0|0|srv|0|0|0|0");
}

INSTANTIATE_TEST_SUITE_P(Roads, ArchiveRoadWithoutArchiveTest, ::testing::ValuesIn(archiveRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// An install whose own archive is gone is broken: the start says so and ends before any
// other window, as it does without the order database.
TEST_F(AppTest, AnInstallWithoutItsArchiveEndsTheStart)
{
    collectUnexpectedDialogs = true;
    ASSERT_TRUE(QFile::remove(file("backup.dba")));
    DialogScript script;

    startProgram();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(unexpectedDialogs, QStringList{"文件缺失，请重新安装程序！"});
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(printCalls(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(file("backup.dba")));
}

namespace {
// Overwrites the first page of the archive's order table: the file opens and shows its
// tables, and fails on the first statement that reads or writes their rows.
void damageArchiveRows(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(4096));
    ASSERT_EQ(f.write(QByteArray(4096, '\xA5')), 4096);
}
}

// The archive opens and shows its tables but its rows do not read, here or on the share:
// the start ends whole with the file named, purges nothing whose copy was in it, and the
// roads that transfer to it name it again instead of the engine's words.
class ArchiveDamagedInsideTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ArchiveDamagedInsideTest, TheStartEndsWholeAndEveryRoadNamesTheFile)
{
    const QString server = GetParam();
    const QString folder = server.isEmpty() ? QFileInfo(file("order.dba")).path() + "/" : lanRoot() + server + "/Tessaly/";
    execSql("order.dba", "insert into shou (tid, gid, orderno, outb, printime) values ('printed', 0, 1, 1, '2020-01-01 10:00:00'),"
                         " ('archived', 0, 1, 2, '2020-01-01 10:00:00')");
    if (!server.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(file("order.dba"), folder + "order.dba"));
        ASSERT_TRUE(QFile::copy(file("backup.dba"), folder + "backup.dba"));
        writeSettings("[rname]\nid=" + server + "\n");
    }
    damageArchiveRows(folder + "backup.dba");
    DialogScript script;
    script.Answer(IDOK);
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    const QStringList atStart = boxTexts(script);
    ASSERT_EQ(atStart.size(), 1) << atStart.join('|').toStdString();
    EXPECT_TRUE(atStart[0].contains("已损坏") && atStart[0].contains(folder + "backup.dba")) << atStart[0].toStdString();
    expectNoRawDatabaseText(atStart);
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(folder + "order.dba"));
    // The archived order stays past its days: its only sound copy may be this one.
    EXPECT_EQ(queryColumn(folder + "order.dba", "select tid || outb from shou where tid in ('printed','archived') order by tid"),
              (QStringList{"archived2", "printed1"}));

    for (TSpeedButton* road : {Form1->SpeedButton31, Form1->SpeedButton48}) {
        SCOPED_TRACE(road->Name().toStdString());
        script.ClearLog();
        script.Answer(IDOK);
        road->Click();
        const QStringList texts = boxTexts(script);
        ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].contains(folder + "backup.dba")) << texts[0].toStdString();
        expectNoRawDatabaseText(texts);
    }
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
}

INSTANTIATE_TEST_SUITE_P(Places, ArchiveDamagedInsideTest, ::testing::Values("", "srv"),
                         [](const auto& info) { return std::string(*info.param ? "Share" : "Local"); });

// The share's order database is damaged (no database at all, or its order rows do not
// read): this run works on the PC's own files and says so, as for a share out of reach,
// and the damaged file is left as it is for the after-sales side.
TEST_F(AppTest, ADamagedSharedOrderDatabaseIsTheLocalFallBackSaidAndLeftAsItIs)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    const QString rootOfShou = queryValue("order.dba", "select rootpage from sqlite_master where name='shou'");
    const std::pair<const char*, std::function<void(QFile&)>> damages[] = {
        {"no database", [](QFile& f) { f.write(QByteArray(8192, 'x')); }},
        {"order rows unreadable",
         [&](QFile& f) {
             ASSERT_TRUE(f.seek((rootOfShou.toLongLong() - 1) * 4096));
             f.write(QByteArray(4096, '\xA5'));
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        QFile::remove(share + "order.dba");
        ASSERT_TRUE(QFile::copy(file("order.dba"), share + "order.dba"));
        ASSERT_TRUE(QFile::copy(file("backup.dba"), share + "backup.dba") || QFileInfo::exists(share + "backup.dba"));
        execSql(share + "order.dba", "insert into shou (tid, gid, orderno) values ('shared', 1, 1)");
        {
            QFile f(share + "order.dba");
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            damage(f);
        }
        QFile before(share + "order.dba");
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray damaged = before.readAll();
        before.close();
        writeSettings("[rname]\nid=srv\n");
        DialogScript script;
        script.Answer(IDOK);
        answerLogin(script);

        if (Form1) startAgain();
        else startProgram();

        EXPECT_FALSE(Application->Terminated());
        const QStringList texts = boxTexts(script);
        ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].contains("srv") && texts[0].contains("本机数据")) << texts[0].toStdString();
        expectNoRawDatabaseText(texts);
        EXPECT_TRUE(Form1->Caption().contains("本机数据"));
        EXPECT_EQ(Form1->ADOConnection2->DatabaseFile(), file("order.dba"));
        EXPECT_TRUE(Form1->MemTableEh1->Active());
        QFile after(share + "order.dba");
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == damaged);
    }
}

namespace {
// A file the engine keeps beside a database while it writes, left cut short by a crash
// on a full disk: a rollback journal of a transaction under way, or a write-ahead log
// of one (another program's, which keeps the file in that mode).
struct CutLeftover {
    const char* file;     // order.dba or backup.dba
    const char* suffix;   // -journal or -wal
};

const CutLeftover cutLeftovers[] = {
    {"order.dba", "-journal"},
    {"backup.dba", "-journal"},
    {"order.dba", "-wal"},
    {"backup.dba", "-wal"},
};
}

class CutLeftoverStartTest : public AppTest, public ::testing::WithParamInterface<CutLeftover> {};

TEST_P(CutLeftoverStartTest, TheStartAndItsWritesLoseNothing)
{
    const CutLeftover& c = GetParam();
    execSql("order.dba", "insert into shou (tid, 订单号, gid, orderno, statu) values ('t1', 't1', 1, 1, '等待发货')");
    execSql("backup.dba", "insert into shou (id, tid, 订单号, orderno, outb, printime) values"
                          " (7, 'old', 'old', 1, 2, datetime('now','localtime'))");
    const QString path = file(c.file);
    {
        // The transaction's leftover as it stood when the disk was full, made on a copy
        // for the log: the program's own files never leave their journal mode.
        QTemporaryDir copy;
        const bool log = QString(c.suffix) == "-wal";
        const QString at = log ? copy.path() + '/' + c.file : path;
        if (log) {
            ASSERT_TRUE(QFile::copy(path, at));
        }
        const QString folder = QFileInfo(at).path() + '/';
        DatabaseHolder other(QString(c.file) == "order.dba" ? orderDbConnectionString(folder, QString())
                                                            : archiveDbConnectionString(folder, QString()));
        ASSERT_TRUE(other.opened());
        ASSERT_EQ(other.run(QString::fromUtf8(log ? "pragma journal_mode=wal; begin; insert into shou (tid) values ('lost');"
                                                 : "begin; insert into shou (tid) values ('lost');")), "ok");
        // A log holds a transaction only once committed: its commit's frame is cut off.
        if (log) {
            ASSERT_EQ(other.run("commit"), "ok");
        }
        QFile leftover(at + c.suffix);
        ASSERT_TRUE(leftover.open(QIODevice::ReadOnly));
        const QByteArray written = leftover.readAll();
        ASSERT_GT(written.size(), 100);
        if (!log) {
            ASSERT_EQ(other.run("rollback"), "ok");
        }
        QFile cut(path + c.suffix);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        ASSERT_EQ(cut.write(written.left(written.size() - 100)), written.size() - 100);
    }
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(boxTexts(script), QStringList{});
    // The start's own write (the ticks cleared) and the roads that read both files.
    EXPECT_EQ(queryValue("order.dba", "select gid from shou where tid='t1'"), "0");
    Form1->SpeedButton31->Click();
    Form1->SpeedButton48->Click();
    EXPECT_EQ(boxTexts(script), QStringList{});
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
    for (const char* name : {"order.dba", "backup.dba"}) {
        EXPECT_EQ(queryValue(name, "pragma quick_check"), "ok") << name;
        EXPECT_EQ(queryValue(name, "select count(*) from shou where tid='lost'"), "0") << name;
    }
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where tid='t1'"), "1");
    EXPECT_EQ(queryValue("backup.dba", "select id || tid from shou"), "7old");
}

INSTANTIATE_TEST_SUITE_P(Leftovers, CutLeftoverStartTest, ::testing::ValuesIn(cutLeftovers), [](const auto& info) {
    return std::string(QString(info.param.file) == "order.dba" ? "Order" : "Archive")
           + (QString(info.param.suffix) == "-wal" ? "LogCut" : "JournalCut");
});
