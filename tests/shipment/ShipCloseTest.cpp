// The seller presses × while 发货 reports 45 orders in three requests: the question
// comes once the request under way has been answered and written, takes every click
// and key, and the run sends nothing while it is open; 否 or Escape lets the run go
// on, 是 ends the program with what was reported so far written.
#include "ExitQuestion.h"
#include "ShipmentFixture.h"
#include "TForm1.h"
#include "TForm11.h"

namespace {
struct CloseCase {
    const char* name;
    int duringRequest;   // the × comes while this request waits for the shop
    ExitAnswer answer;
};

QString tidOf(int n) { return QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

class ShipCloseTest : public ShipmentTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ShipCloseTest, TheQuestionTakesEveryInputAndTheRunWaitsForIt)
{
    const CloseCase& c = GetParam();
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 45; ++n) lines.push_back(order(tidOf(n), QStringLiteral("N") + tidOf(n)));
    start(lines);
    tickOrders(QStringLiteral("1=1"));
    FakeAnswer slow = FakeAnswer::gbk(QString());
    slow.delayMs = 400;
    relay.answer("/send.jsp", slow);
    // A × during the last request comes once the run has told its end.
    const bool last = c.duringRequest == 3;
    if (last) script.Answer(IDOK);   // 发货成功！
    ExitQuestion question(script, c.answer);
    if (!last) script.Answer(IDOK);
    const auto requests = [this] { return int(relay.requests("/send.jsp").size()); };
    question.closeWhen([&] { return requests() >= c.duringRequest; }, requests);

    Form1->SpeedButton12->Click();
    Form11->ComboBox1->SetItemIndex(0);
    Form11->SpeedButton5->Click();
    // The held close comes after the run: wait for its answer too.
    ExitQuestion::runUntil([&] { return !Form11->Timer1->Enabled() && question.progressAnswered >= 0; });

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.progressAsked, c.duringRequest) << "the question comes once the request has been answered";
    EXPECT_EQ(question.progressAnswered, question.progressAsked) << "no request while the question is open";
    QStringList all;
    for (int n = 1; n <= 45; ++n) all << tidOf(n);
    if (c.answer == ExitAnswer::Yes) {
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(requests(), c.duringRequest);
        EXPECT_EQ(shippedTids(), all.mid(0, 20 * c.duringRequest));
        EXPECT_EQ(script.Texts(), last ? (QStringList{"发货成功！", "确定要退出程序吗？"}) : QStringList{"确定要退出程序吗？"});
    } else {
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(requests(), 3);
        EXPECT_EQ(shippedTids(), all);
        EXPECT_EQ(script.Texts(), last ? (QStringList{"发货成功！", "确定要退出程序吗？"})
                                       : (QStringList{"确定要退出程序吗？", "发货成功！"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClosePressed, ShipCloseTest,
    testing::Values(CloseCase{"InTheFirstRequestYes", 1, ExitAnswer::Yes},
                    CloseCase{"InTheFirstRequestNo", 1, ExitAnswer::No},
                    CloseCase{"InTheFirstRequestEscape", 1, ExitAnswer::Escape},
                    CloseCase{"InTheSecondRequestYes", 2, ExitAnswer::Yes},
                    CloseCase{"InTheSecondRequestEscape", 2, ExitAnswer::Escape},
                    CloseCase{"InTheLastRequestYes", 3, ExitAnswer::Yes},
                    CloseCase{"InTheLastRequestNo", 3, ExitAnswer::No}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });
