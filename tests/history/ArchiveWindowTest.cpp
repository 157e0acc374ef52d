// Backup, restore and the encrypted order file through the archive window, with the
// real archiver: round trips, the rotation of older backups, and what a failing job
// leaves behind.
#include "DialogScript.h"
#include "EncryptedOrders.h"
#include "Gbk.h"
#include "HistoryFixture.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm24.h"
#include "TForm30.h"
#include "TestTime.h"
#include <QTest>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Drives the archive window inside the test process: a button of Form1 chooses the job, run()
// enters the path and starts it, and the window's timer finishes it. The archiver is real, while
// any other program the window would launch is only noted in calls. A test needs a DialogScript
// with its answers in place before it starts a job that shows a message.
class ArchiveWindowTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        Application->CreateForm(Form2);
        Application->CreateForm(Form24);
        // An empty result lets the call go through to the real program. A number is handed back as
        // the call's result, and nothing is launched.
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            if (call.kind == ShellCall::RunArchiver) return std::nullopt;  // the real archiver
            calls << call.program + QLatin1Char(' ') + call.args.join(QLatin1Char(' '));
            return 0;
        });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it is taken out before the fixture goes
        // away.
        setShellRecorder({});
        HistoryTest::TearDown();
    }
    // Presses 确定 and lets the window's timer see the archiver's jobs through.
    void run(const QString& path)
    {
        Form24->Edit1->SetText(path);
        Form24->SpeedButton6Click(nullptr);
        // qWaitFor keeps handling events while it waits. Without that the window's timer would not
        // fire and the job would stay busy.
        ASSERT_TRUE(QTest::qWaitFor([] { return !Form24->busy(); }, ceilingMs(60000)));
    }
    void backUp(const QString& path)
    {
        Form1->SpeedButton43Click(nullptr);
        run(path);
    }
    QStringList tids() const { return orderColumn(QStringLiteral("select tid from shou order by tid")); }

    QTemporaryDir backups;
    // Each entry is the program, a space and the arguments joined by spaces, so a call without
    // arguments ends in a space.
    QStringList calls;
};
}  // namespace

TEST_F(ArchiveWindowTest, ARestoreBringsBackTheOrdersOfTheBackupAndRestarts)
{
    orders({archived(QStringLiteral("A")), archived(QStringLiteral("B"))});
    const QString path = backups.path() + QStringLiteral("/new/ordk.de");  // a folder made on the way
    DialogScript script;
    // One answer each for the backup's success message, the warning before the restore and the
    // restore's success message.
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    backUp(path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    // C replaces A and B after the backup, so the restore has to do both: bring the old orders
    // back and remove the newer one.
    execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou"));
    orders({archived(QStringLiteral("C"))});

    Form1->SpeedButton45Click(nullptr);
    run(path);
    EXPECT_EQ(script.Texts(), QStringList({"    数据备份成功！    ",
                                           "请注意原数据库的备份时间，新数据库将完全被原数据库在备份之前的数据替换！",
                                           "    数据恢复成功！    "}));
    EXPECT_EQ(tids(), QStringList({"A", "B"}));
    // The restart is the only launch besides the archiver. It was recorded and not carried out,
    // and the running program is marked as ended below.
    EXPECT_EQ(calls, QStringList{file(QStringLiteral("tessdesk")) + QStringLiteral(" -h")});
    EXPECT_TRUE(Application->Terminated());
    // The database set aside during the restore is not kept once the restore has succeeded.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("com/before-restore/order.dba"))));
}

TEST_F(ArchiveWindowTest, ANewBackupMovesTheOlderOnesOnePlaceAndDropsTheOldest)
{
    const QString folder = backups.path() + QLatin1Char('/');
    // Number 3 is missing on purpose, to show how the rotation treats a gap.
    const std::pair<const char*, const char*> before[] = {
        {"ordk.de", "A"}, {"ordk_1.de", "B"}, {"ordk_2.de", "C"}, {"ordk_4.de", "E"}, {"ordk_5.de", "F"}};
    for (const auto& [name, content] : before) writeBytes(folder + QString::fromLatin1(name), content);
    DialogScript script;
    script.Answer(IDOK);
    backUp(folder + QStringLiteral("ordk.de"));
    // A, B and C each move up one place, and C fills the gap at 3. Nothing was at 3 to move on, so
    // 4 ends up empty. E goes from 4 to 5 and takes the place of F, the oldest, which is dropped.
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk_1.de")), "A");
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk_2.de")), "B");
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk_3.de")), "C");
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("ordk_4.de")));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk_5.de")), "E");
    // A 7z archive begins with these two letters, so the file in front is a real archive and not
    // one of the one-letter files written above.
    EXPECT_TRUE(fileBytes(folder + QStringLiteral("ordk.de")).startsWith("7z"));
}

TEST_F(ArchiveWindowTest, ABackupThatCannotBeMadeLeavesTheOlderBackupsAsTheyWere)
{
    const QString folder = backups.path() + QLatin1Char('/');
    writeBytes(folder + QStringLiteral("ordk.de"), "A");
    QDir().mkdir(folder + QStringLiteral("ordk.new.de"));  // the archiver cannot write there
    DialogScript script;
    script.Answer(IDOK);
    backUp(folder + QStringLiteral("ordk.de"));
    ASSERT_EQ(script.Texts().size(), 1);
    // Only the beginning is compared, as the rest of the message may vary with the failure.
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("数据备份失败"))) << script.Texts()[0].toStdString();
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk.de")), "A");
    // The older backups move only once the new archive exists, so a failed backup must not have
    // started the rotation.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("ordk_1.de")));
    // The databases are closed for the job and have to be open again after a failure too.
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
}

TEST_F(ArchiveWindowTest, AFileThatIsNoBackupRestoresNothing)
{
    orders({archived(QStringLiteral("A"))});
    const QString path = backups.path() + QStringLiteral("/ordk.de");
    writeBytes(path, "not an archive");
    DialogScript script;
    // The first answer is for the warning, the second for the failure message.
    script.Answer(IDOK).Answer(IDOK);
    Form1->SpeedButton45Click(nullptr);
    run(path);
    ASSERT_EQ(script.Texts().size(), 2);
    EXPECT_TRUE(script.Texts()[1].startsWith(QStringLiteral("数据恢复失败"))) << script.Texts()[1].toStdString();
    EXPECT_EQ(tids(), QStringList{"A"});
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    // A failed restore must not restart the program.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ArchiveWindowTest, NamesTheWindowRefuses)
{
    DialogScript script;
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    Form1->SpeedButton43Click(nullptr);
    // The name check minds upper and lower case: ORDK.DE is refused for a backup, and the ending
    // .DE below for a restore.
    run(backups.path() + QStringLiteral("/ORDK.DE"));
    Form1->SpeedButton45Click(nullptr);
    run(backups.path() + QStringLiteral("/ordk.DE"));
    EXPECT_EQ(script.Texts(), QStringList({"文件名错误!备份文件名须为 ordk.de", "请注意原数据库的备份时间，新数据库将完全被原数据库在备份之前的数据替换！",
                                           "文件格式错误!请选择数据备份做成的 .de 文件（ordk.de 或 ordk_1.de 等）"}));
}

TEST_F(ArchiveWindowTest, TheEncryptedOrderFileCarriesTheTickedOrdersToTheImportSide)
{
    OrderLine a = archived(QStringLiteral("A"));
    // A gid of 1 marks an order as ticked. U below keeps its default and must stay out of the
    // file.
    a.gid = 1;
    a.orderNumber = QStringLiteral("1001");
    // The comma would split the address, since fields are separated by commas. The export writes
    // it as a full-width comma, as checked below.
    a.extra.insert(QStringLiteral("地址"), QStringLiteral("浙江省,杭州市 文三路"));
    a.extra.insert(QStringLiteral("sendname"), QStringLiteral("店主"));
    std::vector<OrderLine> parcel = orderOf(QStringLiteral("P"), 3, archived(QStringLiteral("P")));
    // Only the parcel's first line is ticked, and the whole parcel gives a single record.
    parcel[0].gid = 1;
    parcel[0].orderNumber = QStringLiteral("2002");
    // Typed with the number box emptied: the order goes by its own key.
    OrderLine typed = archived(QStringLiteral("Q"));
    typed.gid = 1;
    typed.extra.insert(QStringLiteral("订单号"), QString());
    OrderLine unticked = archived(QStringLiteral("U"));
    orders(concat({{a}, parcel, {typed}, {unticked}}));
    Form1->ADOQuery1->Close();
    Form1->ADOQuery1->SQL()->Clear();
    // Sorting by tid gives the order in which the records are checked below: A, P, Q.
    Form1->ADOQuery1->SQL()->Add(QStringLiteral("select * from shou order by tid,orderno"));
    Form1->ADOQuery1->Open();
    Form1->ADOTable1->Open();

    Form1->N36Click(nullptr);
    // N36Click writes the plain list into the program folder and sets the window to export.
    // Packing it into the target file is left to run().
    const std::vector<QStringList> records = readOrderList(fileBytes(file(QStringLiteral("com/bookmd.det"))));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][0], QStringLiteral("1001"));
    EXPECT_EQ(records[0][3], QStringLiteral("浙江省，杭州市 文三路"));
    EXPECT_EQ(records[0][12], QStringLiteral("店主"));
    EXPECT_EQ(records[1][0], QStringLiteral("2002"));
    EXPECT_EQ(records[2][0], QStringLiteral("Q"));
    EXPECT_TRUE(fileBytes(file(QStringLiteral("com/bookmd.det"))).endsWith(",\r\n"));
    EXPECT_EQ(Form24->Label1->Caption(), QStringLiteral("订单导出"));

    // The seller is told where the file is, and its folder opens on request.
    const QString target = backups.path() + QStringLiteral("/out/order.de");
    DialogScript script;
    script.Answer(IDYES);
    run(target);
    EXPECT_EQ(script.Texts(), QStringList{"已导出到：\n" + target + "\n\n是否打开所在文件夹？"});
    // The folder is opened without arguments, hence the space at the end.
    EXPECT_EQ(calls, QStringList{backups.path() + QStringLiteral("/out ")});
    // Read back as the import side reads it.
    QTemporaryDir unpacked;
    // The e command unpacks without folder names, so bookmd.det lands directly in this folder, and
    // -y answers the archiver's questions.
    ASSERT_EQ(runArchiver({QStringLiteral("e"), QStringLiteral("-o") + unpacked.path(), target, QStringLiteral("-p7140"),
                           QStringLiteral("-y")},
                          unpacked.path()),
              0);
    EXPECT_EQ(readOrderList(fileBytes(unpacked.path() + QStringLiteral("/bookmd.det"))).size(), 3u);
}

// Each step that closes the databases, whether it succeeds or fails, gives the history
// page back its rows: one listed before the step is ticked after it.
class ClosingStepTest : public ArchiveWindowTest, public ::testing::WithParamInterface<const char*> {};

// The row is listed before the databases close and clicked after they reopen. A page left on a
// closed dataset would throw at the click or fail to write the tick.
TEST_P(ClosingStepTest, AHistoryRowListedBeforeIsTickedAfter)
{
    archive({archived(QStringLiteral("A"))});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    ASSERT_EQ(Form1->MemTableEh3->RecordCount(), 1);
    DialogScript script;
    const QString step = QString::fromUtf8(GetParam());
    if (step == QStringLiteral("数据优化")) {
        Application->CreateForm(Form30);
        script.Answer(IDYES);
        Form1->SpeedButton73->Click();
    } else {
        // A folder under the name of the new archive makes the backup fail. The plain 数据备份 case
        // goes the same way without it.
        if (step == QStringLiteral("失败的备份")) QDir().mkdir(backups.path() + QStringLiteral("/ordk.new.de"));
        script.Answer(IDOK);
        backUp(backups.path() + QStringLiteral("/ordk.de"));
    }
    // The dialog was shown and answered, so the step really ran and did not stop early.
    ASSERT_EQ(script.Pending(), 0);

    EXPECT_NO_THROW(Form1->DBGridEh3CellClick(Form1->DBGridEh3->Columns()->Items(0)));
    // The tick has reached the archive database itself, not only the grid.
    EXPECT_EQ(archiveColumn(QStringLiteral("select gid from shou")), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Steps, ClosingStepTest, ::testing::Values("数据优化", "数据备份", "失败的备份"));
