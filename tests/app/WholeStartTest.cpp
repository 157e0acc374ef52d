// The start ends whole or not at all: the tables an older install left, a shared order
// database another program holds, a LAN server out of reach and back again, a share
// without its archive. Each goes through the real start, splash to login.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "TForm1.h"
#include "TForm3.h"
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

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

struct OlderLayout {
    const char* name;
    const char* sql;   // turns this build's order database into the older one
};

const OlderLayout olderLayouts[] = {
    {"FreshInstall", ""},
    {"ShopTableWithoutVer", "alter table tuser drop column ver"},
    {"OlderShopTable", "alter table tuser drop column ver; alter table tuser drop column sesst; "
                       "alter table tuser drop column cp; alter table tuser drop column branch_code"},
    {"OlderOrderTable", "alter table shou drop column typedfor"},
};
}

class OlderLayoutStartTest : public AppTest, public ::testing::WithParamInterface<OlderLayout> {};

TEST_P(OlderLayoutStartTest, TheStartGivesEveryTableItsColumnsAndEndsWhole)
{
    execSql("order.dba", "insert into shou (tid, 订单号, gid, orderno, statu) values ('t1', 't1', 1, 1, '等待发货')");
    if (*GetParam().sql) execSql("order.dba", GetParam().sql);
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(boxTexts(script), QStringList{});
    for (const char* column : {"ver", "sesst", "cp", "branch_code"})
        EXPECT_EQ(queryValue("order.dba", QStringLiteral("select count(*) from pragma_table_info('tuser') where name='%1'")
                                              .arg(QLatin1String(column))), "1") << column;
    EXPECT_EQ(queryValue("order.dba", "select count(*) from pragma_table_info('shou') where name='typedfor'"), "1");
    EXPECT_EQ(queryValue("backup.dba", "select count(*) from pragma_table_info('shou') where name='typedfor'"), "1");
    // Every step of the start ran: the ticks cleared, the archive and the print library
    // bound, the order list read.
    EXPECT_EQ(queryValue("order.dba", "select gid from shou where tid='t1'"), "0");
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
    EXPECT_EQ(printCalls(), QStringList{"20|0|0||0|0|0|0"});
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    // 历史订单 answers.
    Form1->SpeedButton31->Click();
    EXPECT_EQ(boxTexts(script), QStringList{});
    EXPECT_TRUE(Form1->MemTableEh3->Active());
}

INSTANTIATE_TEST_SUITE_P(Layouts, OlderLayoutStartTest, ::testing::ValuesIn(olderLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
struct HeldShare {
    const char* name;
    const char* lock;   // what the other program holds: RESERVED or EXCLUSIVE
    bool retry;         // the seller's answer, after the other program let go
};

const HeldShare heldShares[] = {
    {"ReservedThenRetry", "begin immediate; insert into shou (tid) values ('other')", true},
    {"ExclusiveThenRetry", "begin exclusive", true},
    {"ReservedThenEnd", "begin immediate; insert into shou (tid) values ('other')", false},
    {"ExclusiveThenEnd", "begin exclusive", false},
};
}

class HeldShareStartTest : public AppTest, public ::testing::WithParamInterface<HeldShare> {
protected:
    QString share() const { return lanRoot() + "srv/Tessaly/"; }
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(share()));
        execSql("order.dba", "insert into shou (tid, gid, orderno) values ('shared', 1, 1)");
        // An older layout on the share: the start would have to change it.
        execSql("order.dba", "alter table tuser drop column ver");
        ASSERT_TRUE(QFile::copy(file("order.dba"), share() + "order.dba"));
        ASSERT_TRUE(QFile::copy(file("backup.dba"), share() + "backup.dba"));
        execSql("order.dba", "delete from shou where tid='shared'");
        writeSettings("[rname]\nid=srv\n");
    }
};

TEST_P(HeldShareStartTest, IsWaitedForNamedAndRetriedOrTheStartEndsWithNothingWritten)
{
    DatabaseHolder other(orderDbConnectionString(dir.path() + '/', "srv"));
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run(GetParam().lock), "ok");
    DialogScript script;
    QString buttons;
    script.Drive([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) buttons += QString::number(box->standardButton(button)) + ' ';
        EXPECT_EQ(other.run("rollback"), "ok");
        box->button(GetParam().retry ? QMessageBox::Retry : QMessageBox::Cancel)->click();
    });
    if (GetParam().retry) answerLogin(script);

    startProgram();

    ASSERT_GE(script.Texts().size(), 1);
    const QString question = script.Texts()[0];
    EXPECT_TRUE(question.contains("srv") && question.contains(share() + "order.dba") && question.contains("占用"))
        << question.toStdString();
    EXPECT_EQ(buttons, QStringLiteral("%1 %2 ").arg(int(QMessageBox::Retry)).arg(int(QMessageBox::Cancel)));
    expectNoRawDatabaseText(script.Texts());
    // Never the local files in place of a share that is only busy.
    EXPECT_FALSE(Form1->Caption().contains("本机数据"));
    if (GetParam().retry) {
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(share() + "order.dba"));
        EXPECT_EQ(queryValue(share() + "order.dba", "select gid from shou where tid='shared'"), "0");
        EXPECT_EQ(queryValue(share() + "order.dba", "select count(*) from pragma_table_info('tuser') where name='ver'"), "1");
        EXPECT_EQ(printCalls(), QStringList{"20|0|0|srv|0|0|0|0"});
        EXPECT_TRUE(Form1->MemTableEh1->Active());
    } else {
        // Ended before any other window, any write and the print library.
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(Form3, nullptr);
        EXPECT_EQ(printCalls(), QStringList{});
        EXPECT_EQ(queryValue(share() + "order.dba", "select gid from shou where tid='shared'"), "1");
        EXPECT_EQ(queryValue(share() + "order.dba", "select count(*) from pragma_table_info('tuser') where name='ver'"), "0");
        EXPECT_EQ(queryValue(share() + "order.dba", "select count(*) from shou where tid='other'"), "0");
    }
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
