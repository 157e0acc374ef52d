// The seller presses × while the archive window's job runs: a backup while it packs
// (start) or reads its new archive back (middle) and once it has ended, a restore while
// it unpacks; then 是, 否 or Escape. The archiver's step under way ends on its own, but
// no further step is taken beneath the question; 否 and Escape let the job end whole;
// 是 ends it not at all: the older backups and the data files stay as they were and
// nothing half-made is left, before the windows go.
#include "DialogScript.h"
#include "ExitQuestion.h"
#include "AppFixture.h"
#include "OrderGenerator.h"
#include "RestoreSwap.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm24.h"
#include "TestFiles.h"
#include "Workers.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>

namespace {
enum class Job { Backup, Restore };
enum class Moment { Start, Middle, End };

struct CloseCase {
    Job job;
    Moment moment;
    ExitAnswer answer;
};

std::string caseName(const testing::TestParamInfo<CloseCase>& info)
{
    static const char* const jobs[] = {"Backup", "Restore"};
    static const char* const moments[] = {"Start", "Middle", "End"};
    static const char* const answers[] = {"Yes", "No", "Escape"};
    const CloseCase& c = info.param;
    return std::string(jobs[int(c.job)]) + moments[int(c.moment)] + answers[int(c.answer)];
}

std::vector<CloseCase> everyCase()
{
    std::vector<CloseCase> cases;
    for (ExitAnswer answer : {ExitAnswer::Yes, ExitAnswer::No, ExitAnswer::Escape}) {
        for (Moment moment : {Moment::Start, Moment::Middle, Moment::End}) cases.push_back({Job::Backup, moment, answer});
        // A restore is one step of the archiver, and its end starts the program anew.
        cases.push_back({Job::Restore, Moment::Start, answer});
    }
    return cases;
}

// The real archiver, held before the chosen call of the job until the seller has seen
// the question: the step then runs while the question is open.
class ArchiverGate {
public:
    explicit ArchiverGate(int holdCall)
    {
        setShellRecorder([this, holdCall](const ShellCall& call) -> std::optional<int> {
            if (call.kind != ShellCall::RunArchiver) return 0;   // the program started after a restore
            std::unique_lock lock(mutex_);
            if (++calls_ == holdCall) {
                held_ = true;
                opened_.wait(lock, [this] { return open_; });
            }
            return std::nullopt;
        });
    }
    ~ArchiverGate() { setShellRecorder({}); }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    bool held()
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    int calls()
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    int calls_ = 0;
    bool held_ = false;
    bool open_ = false;
};
}  // namespace

class ArchiveCloseTest : public AppTest, public testing::WithParamInterface<CloseCase> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        OrderLine a, b;
        a.tid = QStringLiteral("A");
        b.tid = QStringLiteral("B");
        insertOrders(file(QStringLiteral("order.dba")), {a, b});
        answerLogin(script);
        startProgram();
        script.ClearLog();
    }

    // 数据备份 or 数据恢复 (its warning answered), the archive named and 确定, as the
    // seller does.
    void startJob(Job job)
    {
        (job == Job::Backup ? Form1->SpeedButton43 : Form1->SpeedButton45)->Click();
        Form24->Edit1->SetText(archivePath());
        Form24->SpeedButton6->Click();
    }
    QString archivePath() const { return backups.path() + QStringLiteral("/ordk.de"); }
    QStringList tids() const { return queryColumn(QStringLiteral("order.dba"), QStringLiteral("select tid from shou order by tid")); }
    // The backup files of the folder, each name with the start of its bytes.
    QStringList backupFolder() const
    {
        QStringList found;
        for (const QString& name : QDir(backups.path()).entryList(QDir::Files, QDir::Name))
            found << name + QLatin1Char(':') + QString::fromLatin1(fileBytes(backups.path() + QLatin1Char('/') + name).left(2));
        return found;
    }

    QTemporaryDir backups;
    DialogScript script;
};

TEST_P(ArchiveCloseTest, YesEndsTheJobNotAtAllAndTheOthersLetItEndWhole)
{
    const CloseCase c = GetParam();
    if (c.job == Job::Restore) {
        // A backup of A and B to restore, then the orders changed.
        {
            ArchiverGate none(0);
            script.Answer(IDOK);   // 数据备份成功
            startJob(Job::Backup);
            ExitQuestion::runUntil([] { return !Form24->busy(); }, 120000);
        }
        execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou where tid='B'"));
        script.ClearLog();
    } else {
        writeBytes(archivePath(), "old");
    }
    const QStringList before = backupFolder();
    ArchiverGate gate(c.moment == Moment::End ? 0 : c.moment == Moment::Start ? 1 : 2);
    const bool done = c.answer != ExitAnswer::Yes;
    // The warning before a restore, 数据备份成功 or 数据恢复成功: before the question or
    // after it.
    if (c.job == Job::Restore || c.moment == Moment::End) script.Answer(IDOK);
    ExitQuestion question(script, c.answer);
    if (done && c.moment != Moment::End) script.Answer(IDOK);
    bool ended = false;
    question.closeWhen(
        [&] {
            if (c.moment != Moment::End) return gate.held();
            ended = ended || (!Form24->busy() && script.Texts().size() == 1);
            return ended;
        },
        [&] {
            gate.open();   // the step under way ends while the question is open
            return gate.calls();
        });
    startJob(c.job);
    ExitQuestion::runUntil([&] { return question.progressAnswered >= 0 && !Form24->busy(); }, 120000);

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.progressAnswered, question.progressAsked) << "a step of the job began beneath the question";
    const QString success = c.job == Job::Backup ? QStringLiteral("    数据备份成功！    ") : QStringLiteral("    数据恢复成功！    ");
    QStringList told;
    if (c.job == Job::Restore) told << QStringLiteral("请注意原数据库的备份时间，新数据库将完全被原数据库在备份之前的数据替换！");
    if (c.moment == Moment::End) told << success;
    told << QStringLiteral("确定要退出程序吗？");
    if (done && c.moment != Moment::End) told << success;
    EXPECT_EQ(script.Texts(), told);
    if (c.answer == ExitAnswer::Yes) {
        ASSERT_TRUE(Application->Terminated());
        // As the program does once its event loop has ended.
        RunningWorker::waitForAll();
        EXPECT_EQ(RunningWorker::count(), 0);
        EXPECT_FALSE(Form24->busy());
    }
    EXPECT_FALSE(QFile::exists(restoreStagingFolder(dir.path())));
    if (c.job == Job::Restore) {
        EXPECT_EQ(tids(), done ? QStringList({"A", "B"}) : QStringList{"A"});
        return;
    }
    const bool whole = done || c.moment == Moment::End;
    EXPECT_EQ(backupFolder(), whole ? QStringList({"ordk.de:7z", "ordk_1.de:ol"}) : before);
    EXPECT_EQ(tids(), QStringList({"A", "B"}));
}

INSTANTIATE_TEST_SUITE_P(ClosePressed, ArchiveCloseTest, testing::ValuesIn(everyCase()), caseName);
