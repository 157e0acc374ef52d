// The seller presses × while 获取单号 numbers four ticked orders, one request each:
// the question comes once the number under way has been written, takes every click
// and key, and no request goes out while it is open; 否 or Escape lets the run number
// the rest, 是 ends the program with the numbers obtained so far kept.
#include "ExitQuestion.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"

namespace {
struct CloseCase {
    const char* name;
    int duringRequest;   // the × comes while this order's request waits
    ExitAnswer answer;
};
}  // namespace

class BatchCloseTest : public NumberWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(BatchCloseTest, TheQuestionTakesEveryInputAndTheRunWaitsForIt)
{
    const CloseCase& c = GetParam();
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 4; ++n) lines.push_back(waitingOrder(n));
    start(lines);
    tickOrders(QStringLiteral("1=1"));
    for (int n = 1; n <= 4; ++n) {
        FakeAnswer slow = relayNumber(QStringLiteral("N%1").arg(n));
        slow.delayMs = 400;
        relay.answer("/waybgeta1.jsp", slow);
    }
    ExitQuestion question(script, c.answer);
    const auto requests = [this] { return int(relay.requests("/waybgeta1.jsp").size()); };
    question.closeWhen([&] { return requests() >= c.duringRequest; }, requests);

    pressGetNumber();
    ExitQuestion::runUntil([] { return !Form12->Timer2->Enabled(); });

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.progressAsked, c.duringRequest) << "the question comes once the number is written";
    EXPECT_EQ(question.progressAnswered, question.progressAsked) << "no request while the question is open";
    EXPECT_EQ(script.Texts(), QStringList{"确定要退出程序吗？"});
    const int numbered = c.answer == ExitAnswer::Yes ? c.duringRequest : 4;
    EXPECT_EQ(Application->Terminated(), c.answer == ExitAnswer::Yes);
    EXPECT_EQ(requests(), numbered);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(orderValue(QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0')), "快递单号"),
                  n <= numbered ? QStringLiteral("N%1").arg(n) : QString())
            << n;
}

INSTANTIATE_TEST_SUITE_P(
    ClosePressed, BatchCloseTest,
    testing::Values(CloseCase{"InTheFirstRequestYes", 1, ExitAnswer::Yes},
                    CloseCase{"InTheFirstRequestNo", 1, ExitAnswer::No},
                    CloseCase{"InTheSecondRequestEscape", 2, ExitAnswer::Escape},
                    CloseCase{"InTheThirdRequestYes", 3, ExitAnswer::Yes},
                    CloseCase{"InTheLastRequestYes", 4, ExitAnswer::Yes},
                    CloseCase{"InTheLastRequestEscape", 4, ExitAnswer::Escape}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });
