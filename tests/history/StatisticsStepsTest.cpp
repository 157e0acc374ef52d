// The statistics after the steps an order goes through in a seller's hands: split by
// quantity or by line, a typed total, a refund, printed, archived and purged on days of
// their own, brought again by a download. Whatever happened, each order's money and each
// part's units count once: in the history where the order was printed, else where it waits.
#include "OrderPartsHistory.h"
#include "SysUtils.h"

namespace {
// Conditions handed to the steps as they stand: the first two pick one part of X after a quantity
// split, wholeX goes by 订单号 and so reaches the order split or not.
const QString firstPart = QStringLiteral("tid='X0'"), secondPart = QStringLiteral("tid='X1'");
const QString wholeX = QStringLiteral("订单号='X'"), wholeWS = QStringLiteral("订单号='WS'");

using Steps = std::function<void(OrderPartsHistoryTest&)>;

// One case: the steps taken between two readings of the statistics, and the figures the later one
// must show. `what` also becomes the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct FiguresCase {
    const char* what;
    bool upgraded;
    Steps steps;
    // For example 4/150.00/0.00/12 is four order rows, 150.00 paid, no freight and twelve pieces
    // (ten T恤, one 衬衫, one 裤子).
    const char* turnover;   // 订单数量/交易额/运费/宝贝件数 of May
    // Compared with a sorted list, so the entries must stand in QString order: T恤 before 衬衫 before
    // 裤子.
    QStringList ranking;    // 品名|销量|销售金额, by 品名
};

// GoogleTest finds this by its argument type and prints the case's name in a failure, not the
// bytes of the struct.
void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.what; }

// X (ten T恤, 100) and WS (衬衫 and 裤子, 50 typed on its head row) as they start.
const QStringList startRanking = {"T恤|10|100", "衬衫|1|50", "裤子|1|0"};
}  // namespace

class StatisticsStepsTest : public OrderPartsHistoryTest, public ::testing::WithParamInterface<FiguresCase> {
protected:
    // 数据统计, May chosen, then 查询 on 交易分析 and on 销售排名.
    QString turnover()
    {
        // Each reading opens the page and sets the dates anew, so it does not depend on what the
        // steps left on the screen.
        Form1->SpeedButton44->Click();
        chooseMay();
        Form1->SpeedButton46->Click();
        // The same button runs the query of whichever view was chosen just before it.
        Form1->SpeedButton48->Click();
        // The captions are taken as shown, so the comparison covers the two decimals as well as
        // the sums.
        return QStringList{Form1->Label46->Caption(), Form1->Label47->Caption(), Form1->Label48->Caption(),
                           Form1->Label49->Caption()}
            .join(QLatin1Char('/'));
    }
    QStringList ranking()
    {
        Form1->SpeedButton44->Click();
        chooseMay();
        Form1->SpeedButton49->Click();
        Form1->SpeedButton48->Click();
        QStringList rows;
        TMemTableEh* t = Form1->MemTableEh4;
        for (t->First(); !t->Eof(); t->Next())
            rows << t->FieldByName(QStringLiteral("品名"))->AsString() + '|' +
                        t->FieldByName(QStringLiteral("Expr1001"))->AsString() + '|' +
                        QString::number(t->FieldByName(QStringLiteral("Expr1002"))->AsFloat());
        // The case compares what was sold, not the order in which the view lists it.
        rows.sort();
        return rows;
    }

private:
    static void chooseMay()
    {
        Form1->DateTimePicker5->SetDate(StrToDate(QStringLiteral("2024-05-01")));
        Form1->DateTimePicker6->SetDate(StrToDate(QStringLiteral("2024-05-31")));
    }
};

// The reading before the steps proves the starting figures, so a difference afterwards comes from
// the steps.
TEST_P(StatisticsStepsTest, EachOrdersMoneyAndEachPartsUnitsCountOnce)
{
    const FiguresCase& c = GetParam();
    // A failed ASSERT inside a called function leaves only that function; without the check after
    // it the test would go on with a half-made history.
    start(c.upgraded);
    if (HasFatalFailure()) return;
    // Orders are counted by row: X is one and WS two, one for each part. The money is 100 + 50,
    // the pieces 10 + 1 + 1.
    ASSERT_EQ(turnover(), "3/150.00/0.00/12");

    c.steps(*this);
    if (HasFatalFailure()) return;

    EXPECT_EQ(turnover(), c.turnover);
    EXPECT_EQ(ranking(), c.ranking);
    // Running the statistics moves printed orders into the archive, so the first run changes the
    // data this one reads; nothing may be counted twice for it.
    EXPECT_EQ(turnover(), c.turnover) << "a second run counts the same";
}

// A split by quantity makes two rows of X, so those cases expect 4 orders where the others expect
// 3; money and pieces stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Steps, StatisticsStepsTest,
    ::testing::Values(
        FiguresCase{"quantitySplit_firstPartPurgedThenSecondPrinted", false,
                    [](OrderPartsHistoryTest& t) {
                        t.splitQuantity();
                        t.print(firstPart);
                        t.archive();
                        t.daysPass();
                        // Printed but not archived by a step: the statistics' own transfer has to
                        // bring this part to the first one, which is in the history alone by now.
                        t.print(secondPart);
                    },
                    "4/150.00/0.00/12", startRanking},
        FiguresCase{"upgraded_quantitySplit_secondPartPurged_firstWaiting", true,
                    [](OrderPartsHistoryTest& t) {
                        t.splitQuantity();
                        t.print(secondPart);
                        t.archive();
                        // The first part still waits unprinted, so X's 100 and ten pieces have to
                        // come together from the history and the waiting orders.
                        t.daysPass();
                    },
                    "4/150.00/0.00/12", startRanking},
        FiguresCase{"orderSplit_stayingPartPurgedThenSplitOffPrinted", false,
                    [](OrderPartsHistoryTest& t) {
                        // WS counts as two rows already, so splitting it by line leaves the count
                        // at 3. The 50 stays with 衬衫, and 裤子 adds one piece and no money.
                        t.splitOrder();
                        t.print(QStringLiteral("品名='衬衫'"));
                        t.archive();
                        t.daysPass();
                        t.print(QStringLiteral("品名='裤子'"));
                    },
                    "3/150.00/0.00/12", startRanking},
        FiguresCase{"upgraded_typedTotal_printedAndPurged", true,
                    [](OrderPartsHistoryTest& t) {
                        // The typed 60 takes the place of WS's 50: 100 + 60 gives 160.00, and the
                        // ranking shows the change on 衬衫 alone.
                        t.typePaid(wholeWS, QStringLiteral("60"));
                        t.print(wholeWS);
                        t.archive();
                        t.daysPass();
                    },
                    "3/160.00/0.00/12", {"T恤|10|100", "衬衫|1|60", "裤子|1|0"}},
        FiguresCase{"archived_downloadBringsRefund_thenPurge", false,
                    [](OrderPartsHistoryTest& t) {
                        t.print(wholeX);
                        t.archive();
                        // The refund comes when X is already archived, and the expected turnover
                        // still holds its full 100.
                        t.download(true);
                        t.daysPass();
                    },
                    "3/150.00/0.00/12", startRanking},
        FiguresCase{"quantitySplit_firstPartPurged_downloadAgain", false,
                    [](OrderPartsHistoryTest& t) {
                        t.splitQuantity();
                        t.print(firstPart);
                        t.archive();
                        t.daysPass();
                        // The download brings X again while one part is only in the history and
                        // the other still waits; a whole X added beside them would raise both the
                        // count and the money.
                        t.download(false);
                    },
                    "4/150.00/0.00/12", startRanking},
        FiguresCase{"upgraded_quantitySplit_bothShipped_downloadAgain_thenPurge", true,
                    [](OrderPartsHistoryTest& t) {
                        t.splitQuantity();
                        t.print(firstPart);
                        t.print(secondPart);
                        t.archive();
                        // Both parts are archived, then shipped, and the download comes before the
                        // shipping sync and the purge, so the order database still holds them when
                        // X arrives again.
                        t.ship(wholeX);
                        t.download(false);
                        t.shipSync();
                        t.daysPass();
                    },
                    "4/150.00/0.00/12", startRanking},
        FiguresCase{"archived_downloadAgain", false,
                    [](OrderPartsHistoryTest& t) {
                        t.print(wholeX);
                        t.archive();
                        t.download(false);
                    },
                    "3/150.00/0.00/12", startRanking},
        FiguresCase{"purged_downloadAgain", false,
                    [](OrderPartsHistoryTest& t) {
                        t.print(wholeX);
                        t.archive();
                        t.daysPass();
                        // X is gone from the order database here, so the download may bring it as
                        // if new; the history must still keep it from counting again.
                        t.download(false);
                    },
                    "3/150.00/0.00/12", startRanking},
        FiguresCase{"upgraded_orderSplit_purged_downloadAgain", true,
                    [](OrderPartsHistoryTest& t) {
                        // X is split by quantity here, hence 4 orders, and a single print by 订单号
                        // then takes both parts.
                        t.splitQuantity();
                        t.print(wholeX);
                        t.archive();
                        t.daysPass();
                        t.download(false);
                    },
                    "4/150.00/0.00/12", startRanking}),
    [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.what); });
