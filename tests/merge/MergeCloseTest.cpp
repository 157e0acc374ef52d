// The seller presses × while an intake's merge pass runs over many orders: as it starts
// (merging recipients), in the middle of the item texts, and once it has ended; then
// 是, 否 or Escape. Nothing is written beneath the question; 否 and Escape let the pass
// end whole; 是 stops it between two whole batches, no parcel is merged in part and no
// order's item text is built in part, and the next start runs the pass again over the
// orders it left, though they lie outside the window the start shows.
#include "DialogScript.h"
#include "ExitQuestion.h"
#include "MergeDoors.h"
#include "MergeFixture.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TMyThreadb.h"
#include "Workers.h"

namespace {
// Enough recipients for the item texts to take many batches.
constexpr int Recipients = 5000;

enum class Moment { Start, Middle, End };

struct CloseCase {
    Moment moment;
    ExitAnswer answer;
};

std::string caseName(const testing::TestParamInfo<CloseCase>& info)
{
    static const char* const moments[] = {"Start", "Middle", "End"};
    static const char* const answers[] = {"Yes", "No", "Escape"};
    return std::string(moments[int(info.param.moment)]) + answers[int(info.param.answer)];
}

std::vector<CloseCase> everyCase()
{
    std::vector<CloseCase> cases;
    for (Moment moment : {Moment::Start, Moment::Middle, Moment::End})
        for (ExitAnswer answer : {ExitAnswer::Yes, ExitAnswer::No, ExitAnswer::Escape}) cases.push_back({moment, answer});
    return cases;
}
}  // namespace

class MergeCloseTest : public MergeTest, public testing::WithParamInterface<CloseCase> {
protected:
    DialogScript script;
};

TEST_P(MergeCloseTest, YesStopsThePassBetweenWholeBatchesAndTheNextStartFinishesIt)
{
    const CloseCase c = GetParam();
    openWith(pairsOfOrders(Recipients));
    ExitQuestion question(script, c.answer);
    const auto described = [this] { return rows(QStringLiteral("内件信息<>'-'")); };
    bool ran = false;
    question.closeWhen(
        [&] {
            const bool runs = Form1->mergeThread != nullptr;
            ran = ran || runs;
            switch (c.moment) {
            case Moment::Start: return runs;
            case Moment::Middle:
                return runs && Form14->Label1->Caption().startsWith(QStringLiteral("正在生成内件信息... ")) && described() > 0;
            case Moment::End: return ran && !runs;
            }
            return false;
        },
        described);
    startMergeThread();   // as an intake does once its rows are written
    ExitQuestion::runUntil([&] { return question.progressAnswered >= 0 && !Form1->mergeThread; }, 120000);

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.progressAnswered, question.progressFirstClick) << "the pass went on beneath the question";
    EXPECT_EQ(script.Texts(), QStringList{"确定要退出程序吗？"});
    if (c.answer != ExitAnswer::Yes) {
        EXPECT_FALSE(Application->Terminated());
        expectPairsMergedWhole(Recipients);
        return;
    }
    ASSERT_TRUE(Application->Terminated());
    // As the program does once its event loop has ended.
    RunningWorker::waitForAll();
    EXPECT_EQ(RunningWorker::count(), 0);
    EXPECT_EQ(Form1->mergeThread, nullptr);
    EXPECT_EQ(ordersInPart(), 0) << "an order merged or described in part";
    const bool stopped = rows(QStringLiteral("内件信息='-'")) > 0;
    EXPECT_EQ(stopped, c.moment != Moment::End) << "是 did not stop the pass, or stopped one that had ended";
    EXPECT_EQ(noteLeft(), stopped);
    if (c.moment == Moment::Start) {
        EXPECT_EQ(rows(QStringLiteral("ordercount=2")), 0) << "merged beneath the question";
    }

    // The next start shows the last days; the orders stopped lie in May 2024.
    script.ClearLog();
    answerLogin(script);
    startAgain();
    EXPECT_EQ(Form1->mergeThread != nullptr, stopped) << "the start ran a pass that was not due, or none that was";
    waitForMergeWorker();
    expectPairsMergedWhole(Recipients);
}

INSTANTIATE_TEST_SUITE_P(ClosePressed, MergeCloseTest, testing::ValuesIn(everyCase()), caseName);
