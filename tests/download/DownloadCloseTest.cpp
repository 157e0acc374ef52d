// The seller presses × while the order download waits for a slow page of five: the first,
// the third or the last; then 是, 否 or Escape. No page is asked for while the question
// is open; 否 and Escape let the download end whole; 是 ends it once the page in hand is
// stored whole, and the program's end waits for it.
#include "DownloadFixture.h"
#include "ExitQuestion.h"
#include "MergeDoors.h"
#include "TForm1.h"
#include "TradePages.h"
#include "Workers.h"
#include <QFile>

namespace {
constexpr int Pages = 5;
constexpr int TradesPerPage = 20;

struct CloseCase {
    int duringPage;   // the × comes while this page is on its way
    ExitAnswer answer;
};

std::string caseName(const testing::TestParamInfo<CloseCase>& info)
{
    static const char* const answers[] = {"Yes", "No", "Escape"};
    return "DuringPage" + std::to_string(info.param.duringPage) + answers[int(info.param.answer)];
}

std::vector<CloseCase> everyCase()
{
    std::vector<CloseCase> cases;
    for (int page : {1, 3, Pages})
        for (ExitAnswer answer : {ExitAnswer::Yes, ExitAnswer::No, ExitAnswer::Escape}) cases.push_back({page, answer});
    return cases;
}
}  // namespace

class DownloadCloseTest : public DownloadTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(DownloadCloseTest, TheDownloadStopsAfterThePageInHand)
{
    const CloseCase c = GetParam();
    int lines = 0;
    std::vector<int> linesAfterPage;
    for (int page = 1; page <= Pages; ++page) {
        const std::vector<FakeTrade> trades = generatedTrades((page - 1) * TradesPerPage, TradesPerPage);
        for (const FakeTrade& t : trades) lines += int(t.lines.size());
        linesAfterPage.push_back(lines);
        FakeAnswer slow = FakeAnswer::gbk(tradePage(trades, page < Pages));
        slow.delayMs = 300;
        relay.answerFor(QStringLiteral("/order.jsp"), "page", QByteArray::number(page), slow);
    }
    openOrdersPage(true);
    const QString lastTimeBefore = shopValue(QStringLiteral("lasttime"));
    ExitQuestion question(script, c.answer);
    const auto requests = [this] { return int(sent(QStringLiteral("order.jsp")).size()); };
    question.closeWhen([&] { return requests() >= c.duringPage; }, requests);

    Form1->SpeedButton10->Click();
    ExitQuestion::runUntil([&] { return question.progressAnswered >= 0 && !Form1->downloadThread && !Form1->mergeThread; });

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.progressAsked, c.duringPage);
    EXPECT_EQ(question.progressAnswered, question.progressAsked) << "a page was asked for beneath the question";
    EXPECT_EQ(script.Texts(), QStringList{"确定要退出程序吗？"});
    const auto storedLines = [this] { return stored(QStringLiteral("count(*)")).value(0).value(0).toInt(); };
    if (c.answer != ExitAnswer::Yes) {
        runToEnd();
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(requests(), Pages);
        EXPECT_EQ(storedLines(), lines);
        EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("内件信息='-'")).value(0).value(0), "0");
        return;
    }
    ASSERT_TRUE(Application->Terminated());
    // As the program does once its event loop has ended.
    RunningWorker::waitForAll();
    EXPECT_EQ(RunningWorker::count(), 0);
    EXPECT_EQ(Form1->downloadThread, nullptr);
    EXPECT_EQ(requests(), c.duringPage) << "the download went on after 是";
    EXPECT_EQ(storedLines(), linesAfterPage[c.duringPage - 1]) << "the page in hand is stored whole";
    // An unfinished download leaves the span to be asked for again.
    if (c.duringPage < Pages) {
        EXPECT_EQ(shopValue(QStringLiteral("lasttime")), lastTimeBefore);
    }

    // The pages stored still get the merge pass: the next start runs it, though their
    // orders lie outside the days it shows.
    script.ClearLog();
    answerLogin(script);
    startAgain();
    waitForMergeWorker();
    EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("内件信息='-'")).value(0).value(0), "0")
        << "orders the download stored are left without their item text";
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("mergestop.txt"))));
}

INSTANTIATE_TEST_SUITE_P(ClosePressed, DownloadCloseTest, testing::ValuesIn(everyCase()), caseName);
