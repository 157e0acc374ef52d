// A parcel's money through downloads that bring its orders again: whatever a download
// brings, the parcel holds the money of its lines not refunded, each counted once.
#include "DownloadFixture.h"
#include "TForm1.h"

namespace {
FakeTrade trade(const QString& tid, const char* payment, bool cod = false, int lines = 1)
{
    FakeTrade t = fakeTrade(tid, lines);
    t.payment = QString::fromLatin1(payment);
    if (cod) t.type = QStringLiteral("cod");
    return t;
}

FakeTrade refunded(FakeTrade t, size_t line = 0, const char* fee = "0.00")
{
    t.lines[line].refund = QStringLiteral("SUCCESS");
    t.lines[line].totalFee = QString::fromLatin1(fee);
    return t;
}

struct MoneyCase {
    const char* name;
    std::vector<FakeTrade> first;                  // the first download: one recipient's orders
    std::vector<std::vector<FakeTrade>> later;     // what each later download brings
    QStringList parcel;                            // 付款总额, 代收金额 summed over the rows
};

class ParcelMoneyTest : public DownloadTest, public ::testing::WithParamInterface<MoneyCase> {};

// 付款总额 and 代收金额 summed over the rows: every row is the one recipient's parcel.
QStringList parcelMoney(const QList<QStringList>& rows)
{
    double paid = 0, collect = 0;
    for (const QStringList& row : rows) {
        paid += row[0].toDouble();
        collect += row[1].toDouble();
    }
    return {QString::number(paid), QString::number(collect)};
}
}

TEST_P(ParcelMoneyTest, EveryDownloadLeavesTheParcelItsLinesMoneyOnce)
{
    const MoneyCase& c = GetParam();
    servePages(QStringLiteral("order.jsp"), {c.first});
    openOrdersPage();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并

    download();
    ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1") << "one parcel";

    for (const std::vector<FakeTrade>& page : c.later) {
        relay.clearAnswers(QStringLiteral("/order.jsp"));
        servePages(QStringLiteral("order.jsp"), {page});
        Form1->MenuItem5->Click();   // 全量下载
        runToEnd();
        // Only the parcel's head row holds money.
        EXPECT_EQ(parcelMoney(stored(QStringLiteral("付款总额,代收金额"))), c.parcel);
        EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("付款总额<>0 and not (ordercount>1 and orderno=1)"))
                      .value(0)
                      .value(0),
                  "0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, ParcelMoneyTest,
    ::testing::Values(
        MoneyCase{"AnOrderOfTheParcelBroughtAgain", {trade("A", "100.00"), trade("B", "101.00")},
                  {{trade("B", "101.00")}, {trade("A", "100.00"), trade("B", "101.00")}}, {"201", "0"}},
        MoneyCase{"ARefundedLineOfOneOrder", {refunded(trade("R", "100.00", false, 2), 1, "11.00")},
                  {{refunded(trade("R", "100.00", false, 2), 1, "11.00")},
                   {refunded(trade("R", "100.00", false, 2), 1, "11.00")}},
                  {"89", "0"}},
        MoneyCase{"TheHeadOrderRefundedAlone", {trade("P1", "30.00", true), trade("P2", "20.00", true)},
                  {{refunded(trade("P1", "30.00", true))}}, {"20", "20"}},
        MoneyCase{"TheOtherOrderRefundedAlone", {trade("P1", "30.00", true), trade("P2", "20.00", true)},
                  {{refunded(trade("P2", "20.00", true))}, {refunded(trade("P2", "20.00", true))}}, {"30", "30"}}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return std::string(info.param.name); });
