// The program killed while an intake's merge pass runs over many orders: as it begins, in
// the middle of the item texts, and once it has ended. What the kill leaves is read as the
// next start reads it (the order database with its journal, the note of the passes owed):
// the database whole, no parcel merged or described in part, a pass owed wherever an order
// still waits for its item text; the start runs that pass to its end.
#include "ChildRun.h"
#include "MergeDoors.h"
#include "MergeFixture.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TMyThreadb.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const ChildInfo = "TESS_MERGE_KILL_INFO";
constexpr int Recipients = 5000;

enum class Moment { Start, Middle, End };

std::string momentName(const testing::TestParamInfo<Moment>& info)
{
    static const char* const names[] = {"Start", "Middle", "End"};
    return names[int(info.param)];
}
}  // namespace

class MergeKillChild : public MergeTest {};

// Runs only as the child of the test below.
TEST_F(MergeKillChild, RunsThePass)
{
    const QString info = qEnvironmentVariable(ChildInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by MergeKillTest";
    openWith(pairsOfOrders(Recipients));
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    startMergeThread();   // as an intake does once its rows are written
    // Kept until the parent's kill, also once the pass has ended: the parent reads the folder.
    const QDeadlineTimer kept(ceilingMs(300000));
    while (!kept.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class MergeKillTest : public MergeTest, public testing::WithParamInterface<Moment> {};

TEST_P(MergeKillTest, TheNextStartFinishesThePassTheKillCut)
{
    const Moment moment = GetParam();
    ChildRun child(ChildInfo, QStringLiteral("MergeKillChild.*"));
    ASSERT_TRUE(child.started());
    const auto count = [&child](const char* sql) { return child.peek(sql).value(0).toInt(); };
    ASSERT_TRUE(child.waitUntil(
        [&](const QString& database) {
            const bool owed = QFileInfo::exists(QFileInfo(database).path() + QStringLiteral("/mergestop.txt"));
            switch (moment) {
            case Moment::Start: return owed;
            case Moment::Middle:
                return count("select count(*) from shou where 内件信息<>'-'") > 0 &&
                       count("select count(*) from shou where 内件信息='-'") > 0;
            case Moment::End: return !owed && count("select count(*) from shou where 内件信息='-'") == 0;
            }
            return false;
        },
        300000))
        << "the child's pass never got there";
    child.kill();
    const QString folder = QFileInfo(child.database()).path();
    takeFilesOf(folder);
    QDir(folder).removeRecursively();

    // Opened for writing, as the start opens it: a transaction the kill cut goes back.
    EXPECT_EQ(sqlRows(file(QStringLiteral("order.dba")), QStringLiteral("pragma integrity_check")).value(0).value(0), "ok");
    EXPECT_EQ(ordersInPart(), 0) << "an order merged or described in part";
    const int waiting = rows(QStringLiteral("内件信息='-'"));
    if (waiting > 0) {
        EXPECT_TRUE(noteLeft()) << waiting << " orders wait for a pass that nothing owes them";
    }
    if (moment == Moment::End) {
        EXPECT_FALSE(noteLeft());
    }

    DialogScript script;
    answerLogin(script);
    startProgram();
    EXPECT_EQ(Form1->mergeThread != nullptr, waiting > 0) << "the start ran a pass that was not owed, or none that was";
    waitForMergeWorker();
    expectPairsMergedWhole(Recipients);
}

INSTANTIATE_TEST_SUITE_P(Killed, MergeKillTest, testing::Values(Moment::Start, Moment::Middle, Moment::End), momentName);
