// A parcel total typed in 修改订单 over orders that a report import brought: it stays
// the seller's total while the orders are imported again as they were, and gives way
// to the orders' own money, each counted once, when one of them changes.
#include "EditorFixture.h"
#include "QtWindowDriver.h"
#include "ReportFiles.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TMyThread.h"
#include <QFile>

namespace {
// The tests below share this way of working: import a report, read the sums, type a total, import
// again. They check sums over the rows rather than single rows, so they don't depend on which row
// of a merged parcel holds the money.
class TypedTotalTest : public EditorTest {
protected:
    // 订单导入 of the order report, as the seller imports it; waits for the import and
    // the merge pass it hands over to.
    void importReport(const QList<ReportOrderRow>& orders)
    {
        // The counter rises before it is used, so the imports of one test read orders1.csv,
        // orders2.csv and so on, and no report overwrites an earlier one.
        QFile report(file(QStringLiteral("orders%1.csv").arg(++imports_)));
        // A failed ASSERT in this helper leaves only the helper. The test goes on, and its next
        // check of the sums runs on whatever is stored then.
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(orderReport(orders));
        // Closing writes out what is still buffered, so the import that opens the file by name
        // finds all of it. The name stays readable from the closed QFile.
        report.close();
        Form1->SpeedButton57->Click();
        Form18->RadioButton1->SetChecked(true);
        Form18->Edit1->SetText(report.fileName());
        Form18->Edit2->SetText(QString());
        Form18->SpeedButton6->Click();
        // Both conditions are needed: the import thread may have ended while the merge pass is
        // still at work, and sums read then could be those of unmerged orders.
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !TMyThread::running() && Form1->mergeThread == nullptr; }));
    }

    // 付款总额 and 运费 summed over the rows.
    QStringList parcelMoney()
    {
        // The sums go through QString::number, which keeps six significant digits, so
        // 116.123456789 comes out as 116.123 and 201.0 as 201. Expected texts have to be written
        // in that form.
        double paid = 0, postage = 0;
        for (const QStringList& row : stored(QStringLiteral("付款总额,运费"))) {
            paid += row[0].toDouble();
            postage += row[1].toDouble();
        }
        return {QString::number(paid), QString::number(postage)};
    }

    // Sets only the number and the payment and leaves the other fields at the defaults of
    // ReportOrderRow. The tests rely on those defaults to let the orders merge and to give each
    // one a postage of 8.
    static ReportOrderRow paid(const char* number, const char* amount)
    {
        ReportOrderRow row;
        row.number = QString::fromLatin1(number);
        row.paid = QString::fromLatin1(amount);
        return row;
    }

private:
    // Counts the imports of one test. GoogleTest builds a new fixture object for each test, so it
    // starts from 0 again.
    int imports_ = 0;
};
}

TEST_F(TypedTotalTest, ATotalTypedOverImportedOrdersStaysUntilOneOfThemChanges)
{
    // The two payments differ by 1, so the sums show which order was counted: 201 is both, 200 or
    // 202 would be one of them twice.
    const ReportOrderRow first = paid("3001002003004005001", "100"), second = paid("3001002003004005002", "101");
    startWith();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    importReport({first, second});
    // One distinct tid over all rows means that the two orders have become one parcel. Without
    // that the sums below would prove nothing about merging.
    ASSERT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
    // 100 + 101 = 201, and 8 of postage for each order makes 16. The parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    ASSERT_EQ(parcelMoney(), (QStringList{"201", "16"}));

    showWaitingOrders();
    // Neither figure can come from the orders, which give 201 and 16, so reading 300 and 20 later
    // proves that the typed ones were kept.
    typeTotal(QStringLiteral("300"), QStringLiteral("20"));
    ASSERT_EQ(parcelMoney(), (QStringList{"300", "20"}));

    // Each order is imported alone, once the second and once the first, because the order that
    // heads the parcel and the one merged into it may be handled differently.
    importReport({second});
    EXPECT_EQ(parcelMoney(), (QStringList{"300", "20"})) << "the same order imported again";
    importReport({first});
    EXPECT_EQ(parcelMoney(), (QStringList{"300", "20"})) << "the head order imported again";

    // The second order now pays 111 instead of 101. The typed 300 gives way to 100 + 111 = 211,
    // and the typed postage of 20 goes with it, back to 16.
    importReport({paid("3001002003004005002", "111")});
    EXPECT_EQ(parcelMoney(), (QStringList{"211", "16"})) << "an order whose payment changed";
    EXPECT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
}

TEST_F(TypedTotalTest, ATotalTypedOverImportedOrdersTakesInTheOwnMoneyOfANewcomer)
{
    startWith();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    importReport({paid("3001002003004005001", "100"), paid("3001002003004005002", "101")});
    showWaitingOrders();
    typeTotal(QStringLiteral("250"), QStringLiteral("20"));
    ASSERT_EQ(parcelMoney(), (QStringList{"250", "20"}));

    // A newcomer changes none of the orders the total was typed over, so the typed figures stay as
    // the base and its own money is added: 250 + 50 = 300 and 20 + 8 = 28.
    importReport({paid("3001002003004005003", "50")});
    EXPECT_EQ(parcelMoney(), (QStringList{"300", "28"}));
    EXPECT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
}

TEST_F(TypedTotalTest, ATotalTypedOnOneImportedOrderStaysUntilTheOrderChanges)
{
    startWith();
    // A single order with nothing to merge with, so this test leaves the merge option alone.
    importReport({paid("3001002003004005001", "60")});
    showWaitingOrders();
    // Only the total is typed here, and the postage stays at the 8 the order brought.
    typeTotal(QStringLiteral("55"));
    ASSERT_EQ(parcelMoney(), (QStringList{"55", "8"}));

    importReport({paid("3001002003004005001", "60")});
    EXPECT_EQ(parcelMoney(), (QStringList{"55", "8"})) << "imported again as it was";
    // The new payment of 70 replaces the typed 55 outright. The difference of 10 is not added to
    // it, which would give 65.
    importReport({paid("3001002003004005001", "70")});
    EXPECT_EQ(parcelMoney(), (QStringList{"70", "8"})) << "imported again with another payment";
}

TEST_F(TypedTotalTest, AnOrderOfAParcelMergedByAnOlderBuildImportedAgainCountsOnce)
{
    const ReportOrderRow first = paid("3001002003004005001", "100"), second = paid("3001002003004005002", "101");
    startWith();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    importReport({first, second});
    ASSERT_EQ(parcelMoney(), (QStringList{"201", "16"}));
    // Runs after the merge, so the upgrade meets a parcel whose 201 is already a sum. Adding the
    // 101 of the second order to it once more would give 302.
    olderOrderLayoutUpgraded();

    importReport({second});
    EXPECT_EQ(parcelMoney(), (QStringList{"201", "16"})) << "the other order imported again";
    importReport({first});
    EXPECT_EQ(parcelMoney(), (QStringList{"201", "16"})) << "the head order imported again";
    EXPECT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
}

namespace {
// Where the parcel of the report's orders stands before the later imports.
enum class ImportStart {
    TwoMergedByAnOlderBuild,     // 100 and 101 merged before the own-money columns, then upgraded
    ThreeMergedByAnOlderBuild,   // 100, 101 and 50 likewise
    TypedAfterTheUpgrade,        // the two, upgraded, then 250 and 20 typed in 修改订单
};

// The report's orders: 1 paid 100, 2 paid 101, 3 paid 50.
ReportOrderRow reported(int order)
{
    ReportOrderRow row;
    row.number = QStringLiteral("300100200300400500%1").arg(order);
    row.paid = QString::number(order == 1 ? 100 : order == 2 ? 101 : 50);
    return row;
}

// One import and the sums expected after it. The rounds of a case build on each other, so the
// expected sums cover the orders of earlier rounds too.
struct ImportRound {
    QList<int> orders;    // imported again, or for the first time
    QStringList parcel;   // 付款总额, 运费 over the rows afterwards
    // The default lets a round without a move be written with two members only.
    QList<int> moved = {};   // of the orders, those the report sends to another address
};

struct OlderParcelCase {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters and
    // digits.
    const char* name;
    ImportStart start;
    std::vector<ImportRound> rounds;
};

class OlderParcelImportTest : public TypedTotalTest, public ::testing::WithParamInterface<OlderParcelCase> {};
}

TEST_P(OlderParcelImportTest, EveryOrderCountsOnceThroughImportsOfAParcelFromAnOlderBuild)
{
    const OlderParcelCase& c = GetParam();
    startWith();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    if (c.start == ImportStart::ThreeMergedByAnOlderBuild) importReport({reported(1), reported(2), reported(3)});
    else importReport({reported(1), reported(2)});
    ASSERT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
    olderOrderLayoutUpgraded();
    if (c.start == ImportStart::TypedAfterTheUpgrade) {
        showWaitingOrders();
        typeTotal(QStringLiteral("250"), QStringLiteral("20"));
        ASSERT_EQ(parcelMoney(), (QStringList{"250", "20"}));
    }

    int round = 0;
    // Stays true once a round has moved an order. From then on the rows may belong to more than
    // one parcel, so the single tid is no longer checked, while the sums over all rows still are.
    bool moved = false;
    for (const ImportRound& r : c.rounds) {
        ++round;
        moved = moved || !r.moved.isEmpty();
        QList<ReportOrderRow> rows;
        for (int order : r.orders) {
            rows << reported(order);
            // Changes the address of this row only; number and payment stay as first reported, so
            // the move is the one thing that differs.
            if (r.moved.contains(order)) rows.back().address = QStringLiteral("浙江省 杭州市 西湖区 留下街道文二路2号");
        }
        importReport(rows);
        EXPECT_EQ(parcelMoney(), r.parcel) << "round " << round;
        if (!moved) {
            EXPECT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"}) << "round " << round;
        }
    }
}

// With a typed 250 and 20, a newcomer gives 300 and 28. When an order moves away, the typed
// figures give way to 100 + 101 = 201 and 16, and order 3 then makes 251 and 24. In the cases
// without typing the sums are the orders' own from the start.
INSTANTIATE_TEST_SUITE_P(
    Reports, OlderParcelImportTest,
    ::testing::Values(
        OlderParcelCase{"TwoThenANewcomer",
                        ImportStart::TwoMergedByAnOlderBuild,
                        {{{2}, {"201", "16"}}, {{2}, {"201", "16"}}, {{3}, {"251", "24"}}, {{1}, {"251", "24"}}}},
        OlderParcelCase{"ThreeOneByOne",
                        ImportStart::ThreeMergedByAnOlderBuild,
                        {{{2}, {"251", "24"}}, {{3}, {"251", "24"}}, {{1}, {"251", "24"}}, {{1, 2, 3}, {"251", "24"}}}},
        OlderParcelCase{"ThreeTwoAtOnce", ImportStart::ThreeMergedByAnOlderBuild, {{{2, 3}, {"251", "24"}}, {{1}, {"251", "24"}}}},
        OlderParcelCase{"TypedThenANewcomer",
                        ImportStart::TypedAfterTheUpgrade,
                        {{{2}, {"250", "20"}}, {{1}, {"250", "20"}}, {{3}, {"300", "28"}}, {{1, 2}, {"300", "28"}}}},
        OlderParcelCase{"TypedThenThePartnerMovesAway",
                        ImportStart::TypedAfterTheUpgrade,
                        {{{2}, {"201", "16"}, {2}}, {{3}, {"251", "24"}, {}}}},
        OlderParcelCase{"TypedThenTheHeadMovesAway",
                        ImportStart::TypedAfterTheUpgrade,
                        {{{1}, {"201", "16"}, {1}}, {{3}, {"251", "24"}, {}}}}),
    [](const ::testing::TestParamInfo<OlderParcelCase>& info) { return std::string(info.param.name); });

namespace {
// Order numbers and amounts a report may carry that the typed total's mark keeps as text.
struct OddCase {
    const char* name;
    const char* first;   // order numbers
    const char* second;
    const char* paid;    // what each of the two pays
    const char* typed;   // 付款总额 typed over the two
    // The typed total plus 50 and the typed postage of 20 plus 8, in the six digits of
    // parcelMoney().
    QStringList withNewcomer;   // 付款总额, 运费 once a third order paying 50 joins
};

class OddTypedTotalTest : public TypedTotalTest, public ::testing::WithParamInterface<OddCase> {};
}

TEST_P(OddTypedTotalTest, ATypedTotalOutlivesImportsWhateverTheOrderNumbersAndAmounts)
{
    const OddCase& c = GetParam();
    const auto row = [](const char* number, const char* amount) {
        ReportOrderRow r;
        r.number = QString::fromUtf8(number);
        r.paid = QString::fromUtf8(amount);
        return r;
    };
    // Both orders pay the same amount, so only their numbers tell them apart.
    const ReportOrderRow first = row(c.first, c.paid), second = row(c.second, c.paid);
    startWith();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    importReport({first, second});
    ASSERT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
    showWaitingOrders();
    typeTotal(QString::fromLatin1(c.typed), QStringLiteral("20"));
    // The typed text takes the same way through double and QString::number as the sums do, so
    // 66.123456789 is compared as 66.1235 on both sides.
    const QStringList typed{QString::number(QString::fromLatin1(c.typed).toDouble()), QStringLiteral("20")};
    ASSERT_EQ(parcelMoney(), typed);

    importReport({second});
    EXPECT_EQ(parcelMoney(), typed) << "the other order imported again";
    importReport({first, second});
    EXPECT_EQ(parcelMoney(), typed) << "both imported again";
    // This number is none of the numbers used in the cases, so the order is a newcomer in each of
    // them.
    importReport({row("3001002003004005999", "50")});
    EXPECT_EQ(parcelMoney(), c.withNewcomer) << "a newcomer joined";
    EXPECT_EQ(values(QStringLiteral("count(distinct tid)")), QStringList{"1"});
}

// A typed 0 counts as a total too: the newcomer then makes 0 + 50 = 50, not 250. With nothing
// paid, the typed 10 becomes 60. With many decimals, 66.123456789 + 50 is read as 116.123.
INSTANTIATE_TEST_SUITE_P(
    Reports, OddTypedTotalTest,
    ::testing::Values(
        OddCase{"AQuestionMarkInTheNumbers", "3001002003004?05001", "3001002003004?05002", "100", "250", {"300", "28"}},
        OddCase{"ANumberEndingInAQuestionMark", "3001002003004005001", "?", "100", "250", {"300", "28"}},
        OddCase{"ATabInANumber", "3001002003004005001", "30010020\t03004005002", "100", "250", {"300", "28"}},
        OddCase{"AFormFeedInANumber", "3001002003004005001", "30010020\f03004005002", "100", "250", {"300", "28"}},
        OddCase{"ManyDecimals", "3001002003004005001", "3001002003004005002", "33.333333333", "66.123456789",
                {"116.123", "28"}},
        OddCase{"NothingPaid", "3001002003004005001", "3001002003004005002", "0", "10", {"60", "28"}},
        OddCase{"ZeroTyped", "3001002003004005001", "3001002003004005002", "100", "0", {"50", "28"}}),
    [](const ::testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });
