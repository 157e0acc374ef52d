// The start interrupted where the seller or the network can interrupt it: the share
// going out of reach, or taken by another PC, between the layout step and the open; ×
// while a held share is waited for and on the question that follows; an older share
// upgraded while another PC has it open or locked.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "TForm1.h"
#include "TForm22.h"
#include "TForm3.h"
#include "TestTime.h"
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <sqlite3.h>

namespace {
QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

void expectNoRawDatabaseText(const QStringList& texts)
{
    for (const QString& text : texts)
        for (const char* raw : {"locked", "update shou", "select ", "Data Source", "sqlite", "遭到破坏"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << text.toStdString();
}

QStringList boxTexts(const DialogScript& script)
{
    QStringList texts;
    for (const DialogRecord& record : script.Log())
        if (record.kind != DialogKind::ModalForm) texts << record.text;
    return texts;
}

// Runs `act` once, on whichever thread, as the first connection that may write `file`
// and that the program opens from now on is closed: the start's layout step is over
// with that file.
class AfterLastClose {
public:
    AfterLastClose(const QString& file, std::function<void()> act) : file_(canonical(file)), act_(std::move(act))
    {
        current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(opened));
    }
    ~AfterLastClose()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(opened));
        current = nullptr;
    }
    bool acted() const { return done_; }

private:
    static int opened(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        if (current && !current->done_) sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, closing, current);
        return SQLITE_OK;
    }
    static int closing(unsigned, void* context, void* db, void*)
    {
        auto* self = static_cast<AfterLastClose*>(context);
        // A look that only reads (whether the archive lacks columns) is not the step's end.
        const char* name = sqlite3_db_filename(static_cast<sqlite3*>(db), "main");
        if (name && sqlite3_db_readonly(static_cast<sqlite3*>(db), "main") == 0 &&
            canonical(QString::fromUtf8(name)) == self->file_ && !self->done_.exchange(true))
            self->act_();
        return 0;
    }

    static inline AfterLastClose* current = nullptr;
    const QString file_;
    std::function<void()> act_;
    std::atomic<bool> done_ = false;
};

const char* const olderTables = "alter table tuser drop column ver; alter table tuser drop column sesst; "
                                "alter table shou drop column typedfor; alter table shou drop column ownpaid";

class ShareStart : public AppTest {
protected:
    QString share() const { return lanRoot() + "srv/Tessaly/"; }
    // The share holds an older layout and an order of its own; this PC's files hold
    // one order that is not on the share.
    void makeShare(bool withArchive = true)
    {
        execSql("order.dba", "insert into shou (tid, 订单号, gid, orderno, 付款总额) values ('shared', 'shared', 1, 1, 12.5)");
        execSql("order.dba", olderTables);
        execSql("backup.dba", "alter table shou drop column typedfor; alter table shou drop column ownpaid");
        ASSERT_TRUE(QDir().mkpath(share()));
        ASSERT_TRUE(QFile::copy(file("order.dba"), share() + "order.dba"));
        if (withArchive) {
            ASSERT_TRUE(QFile::copy(file("backup.dba"), share() + "backup.dba"));
        }
        execSql("order.dba", "update shou set tid='local', 订单号='local' where tid='shared'");
        writeSettings("[rname]\nid=srv\n");
    }
    void expectShareUpgradedWhole()
    {
        const QString db = share() + "order.dba";
        EXPECT_EQ(queryValue(db, "pragma integrity_check"), "ok");
        EXPECT_EQ(queryColumn(db, "select tid || '|' || gid || '|' || 付款总额 || '|' || ownpaid from shou"),
                  QStringList{"shared|0|12.5|12.5"});
        EXPECT_EQ(queryValue(db, "select count(*) from pragma_table_info('tuser') where name in ('ver','sesst')"), "2");
        EXPECT_EQ(queryValue(db, "select count(*) from sqlite_master where name like '%before_upgrade%'"), "0");
    }
};
}

// The share goes out of reach right after the layout step (its folder gone, or taken
// whole by another PC): never "corrupted"; out of reach is the local fall-back said at
// once and in the title, taken is the held question.
struct DropOut {
    const char* name;
    bool withArchive;   // the layout step ends with the archive, else with the order database
    bool heldInstead;   // another PC takes the share instead of it going out of reach
};

class ShareDropOutTest : public ShareStart, public ::testing::WithParamInterface<DropOut> {};

TEST_P(ShareDropOutTest, IsNamedAsOutOfReachOrHeldNeverAsCorrupted)
{
    const DropOut& c = GetParam();
    makeShare(c.withArchive);
    sqlite3* taker = nullptr;
    AfterLastClose drop(share() + (c.withArchive ? "backup.dba" : "order.dba"), [&] {
        if (!c.heldInstead) {
            EXPECT_TRUE(QDir().rename(lanRoot() + "srv", lanRoot() + "srv-gone"));
            return;
        }
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(share() + "order.dba").constData(), &taker, SQLITE_OPEN_READWRITE,
                                  nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(taker, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    });
    DialogScript script;
    if (c.heldInstead) {
        script.Drive([&](QMessageBox* box) {
            sqlite3_exec(taker, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(taker);
            taker = nullptr;
            box->button(QMessageBox::Retry)->click();
        });
    } else {
        script.Answer(IDOK);
    }
    answerLogin(script);

    startProgram();

    ASSERT_TRUE(drop.acted());
    EXPECT_FALSE(Application->Terminated());
    ASSERT_EQ(boxTexts(script).size(), 1) << boxTexts(script).join('|').toStdString();
    expectNoRawDatabaseText(boxTexts(script));
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    if (c.heldInstead) {
        EXPECT_TRUE(boxTexts(script)[0].contains("服务器 srv") && boxTexts(script)[0].contains("占用"))
            << boxTexts(script)[0].toStdString();
        EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(share() + "order.dba"));
        EXPECT_FALSE(Form1->Caption().contains("本机数据"));
        expectShareUpgradedWhole();
    } else {
        EXPECT_TRUE(boxTexts(script)[0].contains("srv") && boxTexts(script)[0].contains("本机数据"))
            << boxTexts(script)[0].toStdString();
        EXPECT_EQ(Form1->Caption(), "Tessaly - 本机数据（未连接服务器 srv）");
        EXPECT_EQ(Form1->ADOConnection2->DatabaseFile(), file("order.dba"));
        EXPECT_EQ(queryColumn("order.dba", "select tid || '|' || gid from shou"), QStringList{"local|0"});
        EXPECT_EQ(printCalls(), QStringList{"20|0|0||0|0|0|0"});
        EXPECT_TRUE(settingsLines().contains("id=srv"));
    }
}

const DropOut dropOuts[] = {
    {"FolderGoneAfterTheArchive", true, false},
    {"FolderGoneAfterTheOrderDatabase", false, false},
    {"TakenByAnotherPc", true, true},
};

INSTANTIATE_TEST_SUITE_P(Moments, ShareDropOutTest, ::testing::ValuesIn(dropOuts),
                         [](const auto& info) { return std::string(info.param.name); });

// × while the held share is waited for (the splash is all there is) and on the
// question: × on the question is 取消, the start ends before any other window with
// nothing written; × on the splash ends nothing, and the start goes on once the share
// is free.
struct CloseDuringWait {
    const char* name;
    bool closeSplash;   // × on the splash during the wait
    bool closeBox;      // × on the question, else 重试 once the other PC let go
};

class CloseDuringWaitTest : public ShareStart, public ::testing::WithParamInterface<CloseDuringWait> {};

TEST_P(CloseDuringWaitTest, EndsTheStartWholeOrGoesOn)
{
    const CloseDuringWait& c = GetParam();
    makeShare();
    DatabaseHolder other(orderDbConnectionString(dir.path() + '/', QStringLiteral("srv")));
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run("begin exclusive"), "ok");
    bool splashClosed = false;
    QTimer during;
    if (c.closeSplash) {
        // The layout step's wait: the main window is being made and no question is up yet.
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (splashClosed || !Form1 || !Form22 || !Form22->Widget()->isVisible()) return;
            Form22->Widget()->close();
            splashClosed = true;
        });
        during.start(10);
    }
    DialogScript script;
    script.Drive([&](QMessageBox* box) {
        if (c.closeBox) {
            box->close();
            return;
        }
        EXPECT_EQ(other.run("rollback"), "ok");
        box->button(QMessageBox::Retry)->click();
    });
    if (!c.closeBox) answerLogin(script);

    startProgram();

    EXPECT_EQ(splashClosed, c.closeSplash);
    ASSERT_GE(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains("占用")) << script.Texts()[0].toStdString();
    expectNoRawDatabaseText(boxTexts(script));
    const QString db = share() + "order.dba";
    if (c.closeBox) {
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(Form3, nullptr);
        EXPECT_EQ(printCalls(), QStringList{});
        EXPECT_EQ(other.run("rollback"), "ok");
        EXPECT_EQ(queryValue(db, "select gid from shou where tid='shared'"), "1");
        EXPECT_EQ(queryValue(db, "select count(*) from pragma_table_info('tuser') where name='ver'"), "0");
    } else {
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(boxTexts(script).size(), 1);
        EXPECT_TRUE(Form1->MemTableEh1->Active());
        EXPECT_EQ(printCalls(), QStringList{"20|0|0|srv|0|0|0|0"});
        expectShareUpgradedWhole();
    }
}

const CloseDuringWait closes[] = {
    {"OnTheQuestion", false, true},
    {"OnTheSplashThenOnTheQuestion", true, true},
    {"OnTheSplashThenRetried", true, false},
};

INSTANTIATE_TEST_SUITE_P(Moments, CloseDuringWaitTest, ::testing::ValuesIn(closes),
                         [](const auto& info) { return std::string(info.param.name); });

// The share held, then out of reach by the time the seller presses 重试: the question
// is followed by the local fall-back said at once and in the title.
TEST_F(ShareStart, AHeldShareOutOfReachAtRetryIsTheLocalFallBack)
{
    makeShare();
    DatabaseHolder other(orderDbConnectionString(dir.path() + '/', QStringLiteral("srv")));
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run("begin exclusive"), "ok");
    DialogScript script;
    script.Drive([&](QMessageBox* box) {
        EXPECT_TRUE(QDir().rename(lanRoot() + "srv", lanRoot() + "srv-gone"));
        box->button(QMessageBox::Retry)->click();
    });
    script.Answer(IDOK);
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    const QStringList texts = boxTexts(script);
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].contains("占用"));
    EXPECT_TRUE(texts[1].contains("srv") && texts[1].contains("本机数据")) << texts[1].toStdString();
    expectNoRawDatabaseText(texts);
    EXPECT_EQ(Form1->Caption(), "Tessaly - 本机数据（未连接服务器 srv）");
    EXPECT_EQ(Form1->ADOConnection2->DatabaseFile(), file("order.dba"));
    EXPECT_TRUE(Form1->MemTableEh1->Active());
}

// An older share, upgraded by this PC while another PC has it: open only, reading, or
// writing. The other PC's hold is waited for (and asked about); its own write goes on
// in the new layout afterwards, and every order stays.
struct OtherPcHold {
    const char* name;
    const char* hold;   // what the other PC runs before this one starts; "" open only
    bool asked;
};

class OlderShareHeldTest : public ShareStart, public ::testing::WithParamInterface<OtherPcHold> {};

TEST_P(OlderShareHeldTest, IsUpgradedWholeAndTheOtherPcWritesOn)
{
    const OtherPcHold& c = GetParam();
    makeShare();
    DatabaseHolder other(orderDbConnectionString(dir.path() + '/', QStringLiteral("srv")));
    ASSERT_TRUE(other.opened());
    if (*c.hold) {
        ASSERT_EQ(other.run(c.hold), "ok");
    }
    DialogScript script;
    if (c.asked) {
        script.Drive([&](QMessageBox* box) {
            EXPECT_EQ(other.run("rollback"), "ok");
            box->button(QMessageBox::Retry)->click();
        });
    }
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(boxTexts(script).size(), c.asked ? 1 : 0) << boxTexts(script).join('|').toStdString();
    expectNoRawDatabaseText(boxTexts(script));
    EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(share() + "order.dba"));
    expectShareUpgradedWhole();
    EXPECT_EQ(queryValue(share() + "backup.dba", "select count(*) from pragma_table_info('shou') where name in "
                                                 "('typedfor','ownpaid')"), "2");
    EXPECT_EQ(other.run("insert into shou (tid, 订单号, orderno) values ('other', 'other', 1)"), "ok");
    EXPECT_EQ(queryValue(share() + "order.dba", "select count(*) from shou where tid in ('shared','other')"), "2");
}

const OtherPcHold holds[] = {
    {"OpenOnly", "", false},
    {"Reading", "begin; select count(*) from shou", true},
    {"Writing", "begin immediate; insert into shou (tid) values ('pending')", true},
    {"Exclusive", "begin exclusive", true},
};

INSTANTIATE_TEST_SUITE_P(Holds, OlderShareHeldTest, ::testing::ValuesIn(holds),
                         [](const auto& info) { return std::string(info.param.name); });

// The archive damaged, on the share or in the program folder: the order database is
// whole, so the start works on it as it does beside a missing archive (never taking a
// share for one out of reach), and the history's road names the damaged file.
class DamagedArchiveTest : public ShareStart, public ::testing::WithParamInterface<bool> {};

TEST_P(DamagedArchiveTest, KeepsTheOrdersWhereTheyAreAndIsNamedOnItsRoad)
{
    const bool onShare = GetParam();
    if (onShare) makeShare();
    const QString folder = QFileInfo(onShare ? share() + "order.dba" : file("order.dba")).path() + '/';
    QFile archive(folder + "backup.dba");
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archive.write(QByteArray(8192, 'x'));
    archive.close();
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(boxTexts(script), QStringList{});
    EXPECT_EQ(Form1->Caption(), "Tessaly");
    EXPECT_EQ(canonical(Form1->ADOConnection2->DatabaseFile()), canonical(folder + "order.dba"));
    EXPECT_TRUE(Form1->MemTableEh1->Active());
    if (onShare) expectShareUpgradedWhole();
    script.Answer(IDOK);
    Form1->SpeedButton31->Click();
    ASSERT_EQ(boxTexts(script).size(), 1);
    EXPECT_TRUE(boxTexts(script)[0].contains(folder + "backup.dba") && boxTexts(script)[0].contains("损坏"))
        << boxTexts(script)[0].toStdString();
    expectNoRawDatabaseText(boxTexts(script));
}

INSTANTIATE_TEST_SUITE_P(Places, DamagedArchiveTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OnTheShare" : "InTheProgramFolder"); });
