// A parcel's money through downloads that bring its orders again: whatever a download
// brings, the parcel holds the money of its lines not refunded, each counted once.
#include "DownloadFixture.h"
#include "Gbk.h"
#include "ListWindow.h"
#include "QtWindowDriver.h"
#include "OrderFileImport.h"
#include "ReportFiles.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TMyThread.h"
#include "TestFiles.h"
#include "TForm7.h"
#include "ServiceAddress.h"
#include "WaitingOrdersList.h"
#include "SellerPrintTest.h"
#include "WaybillPrintTest.h"
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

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

// Each column summed over the rows: every row is the one recipient's parcel.
QStringList columnSums(const QList<QStringList>& rows)
{
    std::vector<double> sums(rows.value(0).size());
    for (const QStringList& row : rows)
        for (size_t c = 0; c < sums.size(); ++c) sums[c] += row[qsizetype(c)].toDouble();
    QStringList texts;
    for (double sum : sums) texts << QString::number(sum);
    return texts;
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
        EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,代收金额"))), c.parcel);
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

namespace {
// One line of `title`, `quantity` chunks, paid `payment` with postage 8.
FakeTrade order(const QString& tid, const char* payment, const char* title, int quantity = 1)
{
    FakeTrade t = trade(tid, payment);
    t.postFee = QStringLiteral("8.00");
    t.lines[0].title = QString::fromUtf8(title);
    t.lines[0].num = quantity;
    return t;
}

FakeTrade closedAgain(FakeTrade t)
{
    t.status = QStringLiteral("TRADE_CLOSED");
    return t;
}

FakeTrade movedTo(FakeTrade t, const char* address)
{
    t.address = QString::fromUtf8(address);
    return t;
}

class PartnersTest : public DownloadTest {
protected:
    // The first download merges the orders into one parcel.
    void downloadParcel(const std::vector<FakeTrade>& orders)
    {
        servePages(QStringLiteral("order.jsp"), {orders});
        openOrdersPage();
        Form1->CheckBox47->SetChecked(true);   // 订单自动合并
        download();
        ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1") << "one parcel";
    }
    void downloadAgain(const std::vector<FakeTrade>& orders)
    {
        relay.clearAnswers(QStringLiteral("/order.jsp"));
        servePages(QStringLiteral("order.jsp"), {orders});
        Form1->MenuItem5->Click();   // 全量下载
        runToEnd();
    }
    // The waiting rows: 订单号, ordercount, 付款总额, 运费, 总数量 and the goods their item text names.
    QList<QStringList> waitingRows()
    {
        QList<QStringList> rows = stored(QStringLiteral("订单号,ordercount,付款总额,运费,总数量,内件信息"),
                                         QStringLiteral("statu='等待发货'"));
        for (QStringList& row : rows) {
            for (int money : {2, 3}) row[money] = QString::number(row[money].toDouble());
            QStringList goods;
            for (const char* title : {"衬衫", "裤子", "袜子"})
                if (row[5].contains(QString::fromUtf8(title))) goods << QString::fromUtf8(title);
            row[5] = goods.join(QLatin1Char('+'));
        }
        return rows;
    }
};

struct TypedCase {
    const char* name;
    std::vector<FakeTrade> later;
    QStringList parcel;   // 付款总额, 运费 over the rows afterwards
};

class TypedTotalTest : public PartnersTest, public ::testing::WithParamInterface<TypedCase> {};
}

TEST_P(TypedTotalTest, ATotalTypedInTheEditorStaysUntilAnOrderOfTheParcelChanges)
{
    downloadParcel({order(QStringLiteral("A"), "100.00", "衬衫"), order(QStringLiteral("B"), "101.00", "裤子")});
    ASSERT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"201", "16"}));
    typeTotal(QStringLiteral("250"), QStringLiteral("20"));
    ASSERT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"250", "20"}));

    downloadAgain(GetParam().later);

    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), GetParam().parcel);
    EXPECT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, TypedTotalTest,
    ::testing::Values(
        TypedCase{"TheOtherOrderBroughtAgain", {order(QStringLiteral("B"), "101.00", "裤子")}, {"250", "20"}},
        TypedCase{"TheHeadOrderBroughtAgain", {order(QStringLiteral("A"), "100.00", "衬衫")}, {"250", "20"}},
        TypedCase{"BothBroughtAgain",
                  {order(QStringLiteral("A"), "100.00", "衬衫"), order(QStringLiteral("B"), "101.00", "裤子")},
                  {"250", "20"}},
        TypedCase{"AnOrderWhosePaymentChanged", {order(QStringLiteral("B"), "111.00", "裤子")}, {"211", "16"}},
        TypedCase{"ANewcomerJoins", {order(QStringLiteral("C"), "50.00", "袜子")}, {"300", "28"}},
        TypedCase{"ANewcomerJoinsAsAPartnerComesAgain",
                  {order(QStringLiteral("B"), "101.00", "裤子"), order(QStringLiteral("C"), "50.00", "袜子")},
                  {"300", "28"}}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

namespace {
struct LeaveCase {
    const char* name;
    std::vector<FakeTrade> first;   // one recipient's orders, merged; none: the first road brings them
    std::vector<FakeTrade> later;
    QList<QStringList> waiting;     // the waiting rows afterwards (PartnersTest::waitingRows)
    bool mergedByAnOlderBuild = false;   // merged before the own-money columns, then upgraded
    std::vector<FakeTrade> afterwards = {};   // a further download before the rows are read
};

class PartnerLeavesTest : public PartnersTest, public ::testing::WithParamInterface<LeaveCase> {};

const FakeTrade shirt = order(QStringLiteral("A"), "100.00", "衬衫");
const FakeTrade trousers = order(QStringLiteral("B"), "101.00", "裤子", 2);
const FakeTrade socks = order(QStringLiteral("C"), "102.00", "袜子", 3);

// Order A with a second line, socks, one chunk of each: paid 100, postage 8.
FakeTrade shirtAndSocks()
{
    FakeTrade t = order(QStringLiteral("A"), "100.00", "衬衫");
    FakeTradeLine more = t.lines[0];
    more.oid = QStringLiteral("A-2");
    more.title = QStringLiteral("袜子");
    more.numIid += 1;
    t.lines.push_back(more);
    return t;
}
}

TEST_P(PartnerLeavesTest, TheRowsThatStayHoldExactlyTheirOwnMoneyAndGoods)
{
    const LeaveCase& c = GetParam();
    downloadParcel(c.first);
    if (c.mergedByAnOlderBuild) olderOrderLayoutUpgraded();

    downloadAgain(c.later);
    if (!c.afterwards.empty()) downloadAgain(c.afterwards);

    EXPECT_EQ(waitingRows(), c.waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, PartnerLeavesTest,
    ::testing::Values(
        LeaveCase{"TheHeadArrivesClosed", {shirt, trousers}, {closedAgain(shirt)}, {{"B", "1", "101", "8", "2", "裤子"}}},
        LeaveCase{"ThePartnerArrivesClosed", {shirt, trousers}, {closedAgain(trousers)}, {{"A", "1", "100", "8", "1", "衬衫"}}},
        LeaveCase{"ThePartnerMovesAway",
                  {shirt, trousers},
                  {movedTo(trousers, "文二路2号")},
                  {{"A", "1", "100", "8", "1", "衬衫"}, {"B", "1", "101", "8", "2", "裤子"}}},
        LeaveCase{"TheHeadMovesAway",
                  {shirt, trousers},
                  {movedTo(shirt, "文二路2号")},
                  {{"A", "1", "100", "8", "1", "衬衫"}, {"B", "1", "101", "8", "2", "裤子"}}},
        LeaveCase{"OneOfThreeMovesAway",
                  {shirt, trousers, socks},
                  {movedTo(trousers, "文二路2号")},
                  {{"A", "2", "202", "16", "4", "衬衫+袜子"},
                   {"B", "1", "101", "8", "2", "裤子"},
                   {"C", "2", "0", "0", "0", "衬衫+袜子"}}},
        LeaveCase{"TheHeadOfThreeMovesAway",
                  {shirt, trousers, socks},
                  {movedTo(shirt, "文二路2号")},
                  {{"A", "1", "100", "8", "1", "衬衫"},
                   {"B", "2", "0", "0", "0", "裤子+袜子"},
                   {"C", "2", "203", "16", "5", "裤子+袜子"}}},
        LeaveCase{"TheHeadOfAnOlderParcelArrivesClosed", {shirt, trousers}, {closedAgain(shirt)},
                  {{"B", "1", "101", "8", "2", "裤子"}}, true},
        LeaveCase{"ThePartnerOfAnOlderParcelArrivesClosed", {shirt, trousers}, {closedAgain(trousers)},
                  {{"A", "1", "100", "8", "1", "衬衫"}}, true},
        LeaveCase{"OneOfThreeOfAnOlderParcelMovesAway",
                  {shirt, trousers, socks},
                  {movedTo(trousers, "文二路2号")},
                  {{"A", "2", "202", "16", "4", "衬衫+袜子"},
                   {"B", "1", "101", "8", "2", "裤子"},
                   {"C", "2", "0", "0", "0", "衬衫+袜子"}},
                  true},
        LeaveCase{"TheHeadOfThreeOfAnOlderParcelMovesAway",
                  {shirt, trousers, socks},
                  {movedTo(shirt, "文二路2号")},
                  {{"A", "1", "100", "8", "1", "衬衫"},
                   {"B", "2", "0", "0", "0", "裤子+袜子"},
                   {"C", "2", "203", "16", "5", "裤子+袜子"}},
                  true},
        LeaveCase{"TwoOfThreeOfAnOlderParcelArriveClosed",
                  {shirt, trousers, socks},
                  {closedAgain(shirt), closedAgain(socks)},
                  {{"B", "1", "101", "8", "2", "裤子"}},
                  true},
        LeaveCase{"TheHeadOfThreeOfAnOlderParcelArrivesClosed",
                  {shirt, trousers, socks},
                  {closedAgain(shirt)},
                  {{"B", "2", "0", "0", "0", "裤子+袜子"}, {"C", "2", "203", "16", "5", "裤子+袜子"}},
                  true},
        LeaveCase{"ThePartnerOfThreeOfAnOlderParcelArrivesClosed",
                  {shirt, trousers, socks},
                  {closedAgain(trousers)},
                  {{"A", "2", "202", "16", "4", "衬衫+袜子"}, {"C", "2", "0", "0", "0", "衬衫+袜子"}},
                  true},
        LeaveCase{"AllOfAnOlderParcelArriveClosed", {shirt, trousers}, {closedAgain(shirt), closedAgain(trousers)}, {}, true},
        LeaveCase{"TheHeadOfThreeOfAnOlderParcelClosedThenAPartnerAgain",
                  {shirt, trousers, socks},
                  {closedAgain(shirt)},
                  {{"B", "2", "0", "0", "0", "裤子+袜子"}, {"C", "2", "203", "16", "5", "裤子+袜子"}},
                  true,
                  {socks}},
        LeaveCase{"TheHeadOfThreeOfAnOlderParcelClosedThenAPartnerMovesAway",
                  {shirt, trousers, socks},
                  {closedAgain(shirt)},
                  {{"B", "1", "101", "8", "2", "裤子"}, {"C", "1", "102", "8", "3", "袜子"}},
                  true,
                  {movedTo(socks, "文二路2号")}},
        LeaveCase{"TheTwoLineHeadOrderOfAnOlderParcelAgain",
                  {shirtAndSocks(), trousers},
                  {shirtAndSocks()},
                  {{"A", "3", "201", "16", "4", "衬衫+裤子+袜子"},
                   {"A", "3", "0", "0", "0", "衬衫+裤子+袜子"},
                   {"B", "3", "0", "0", "0", "衬衫+裤子+袜子"}},
                  true},
        LeaveCase{"ALineOfTheTwoLineHeadOrderRefunded",
                  {shirtAndSocks(), trousers},
                  {refunded(shirtAndSocks(), 1, "11.00")},
                  {{"A", "3", "0", "0", "0", "衬衫+裤子"},
                   {"A", "3", "190", "16", "3", "衬衫+裤子"},
                   {"B", "3", "0", "0", "0", "衬衫+裤子"}}},
        LeaveCase{"TheTwoLineHeadOrderOfAnOlderParcelClosed",
                  {shirtAndSocks(), trousers},
                  {closedAgain(shirtAndSocks())},
                  {{"B", "1", "101", "8", "2", "裤子"}},
                  true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(PartnersTest, AnAmountADownloadLeavesOutStaysTheOrdersOwnNotTheParcels)
{
    FakeTrade insured = order(QStringLiteral("A"), "100.00", "衬衫");
    insured.yfxFee = QStringLiteral("1.00");
    FakeTrade other = order(QStringLiteral("B"), "101.00", "裤子");
    other.yfxFee = QStringLiteral("1.00");
    downloadParcel({insured, other});

    // The head order again, its insurance left out of the answer.
    downloadAgain({order(QStringLiteral("A"), "100.00", "衬衫")});

    EXPECT_EQ(columnSums(stored(QStringLiteral("运费险"))), QStringList{"2"});
}

namespace {
// Where a parcel stands when one of its orders comes again.
enum class Start {
    Alone,                 // one order of its own
    Merged,                // merged by this build
    MergedByAnOlderBuild,  // merged before the own-money columns, then upgraded
    Split,                 // 分单 of a third order, 201 typed on the rest (merging off)
    SplitByAnOlderBuild,   // the same split made before the own-money columns, then upgraded
    JoinedByANewcomer,     // merged, then a third order merged into it
    ThreeMergedByAnOlderBuild,   // three orders merged before the own-money columns, then upgraded
    TypedAfterTheUpgrade,        // merged by an older build, upgraded, then 250 and 20 typed in the editor
    SplitAfterTheUpgrade,        // three merged by an older build, upgraded, then the split above
    SplitUntypedAfterTheUpgrade, // the same with nothing typed for the rest
};

struct ResentCase {
    const char* name;
    Start start;
    std::vector<FakeTrade> later;
    QStringList after = {};   // 付款总额, 运费 afterwards where the download brings money the split did not know
};

enum class Bringer { Download, OrderReport, EncryptedFile, WebReader };

// Orders as the order report lists them: payment, postage, goods, status and street.
QList<ReportOrderRow> reported(const std::vector<FakeTrade>& orders)
{
    QList<ReportOrderRow> rows;
    for (const FakeTrade& t : orders) {
        ReportOrderRow row;
        row.number = t.tid;
        row.paid = QString::number(t.payment.toDouble());
        row.postage = QString::number(t.postFee.toDouble());
        row.title = t.lines.front().title;
        row.total = QString::number(t.lines.front().num);
        row.address = t.state + ' ' + t.city + ' ' + t.district + ' ' + t.address;
        if (t.status == QStringLiteral("TRADE_CLOSED")) row.status = QStringLiteral("交易关闭");
        if (!t.memo.isEmpty()) row.memo = QLatin1Char('\'') + t.memo;
        rows << row;
    }
    return rows;
}

class ParcelHistoryTest : public PartnersTest {
public:
    static ReportOrderRow reportRow(const char* order, const char* paid)
    {
        ReportOrderRow row;
        row.number = QString::fromLatin1(order);
        row.paid = QString::fromLatin1(paid);
        return row;
    }
    void importReport(const QList<ReportOrderRow>& orders)
    {
        const QString report = file(QStringLiteral("orders.csv"));
        writeBytes(report, orderReport(orders));
        // The import windows, as the program makes them at its start.
        if (!Form14) Application->CreateForm(Form14);
        if (!Form18) Application->CreateForm(Form18);
        if (!Form21) Application->CreateForm(Form21);
        Form1->SpeedButton57->Click();   // 订单导入
        Form18->RadioButton1->SetChecked(true);
        Form18->Edit1->SetText(report);
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !TMyThread::running() && Form1->mergeThread == nullptr; }));
    }
    // The orders, merged as they come by `road` (a download or an order report).
    void mergedBy(Bringer road, const std::vector<FakeTrade>& orders)
    {
        if (road == Bringer::Download) return downloadParcel(orders);
        openOrdersPage();
        Form1->CheckBox47->SetChecked(true);   // 订单自动合并
        broughtBy(road, orders);
        ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1") << "one parcel";
    }
    // The orders brought again by `road` (the seller's web pages, a download or an order report).
    void broughtBy(Bringer road, const std::vector<FakeTrade>& orders)
    {
        if (road == Bringer::Download) return downloadAgain(orders);
        if (road == Bringer::WebReader) return readSellerPages(orders);
        importReport(reported(orders));
    }

protected:
    // The waiting parcels, each as its orders joined by '+' and paid/postage, by '; '.
    QString waitingParcels() { return waitingParcelsWith({QStringLiteral("付款总额"), QStringLiteral("运费")}); }
    QString waitingParcelsWith(const QStringList& amounts)
    {
        QStringList parcels;
        for (const QStringList& row : stored(QStringLiteral("tid,group_concat(订单号,'+'),sum(") + amounts.join(QStringLiteral("),sum(")) + ')',
                                             QStringLiteral("statu='等待发货' group by tid"))) {
            QStringList orders = row[1].split(QLatin1Char('+'));
            orders.sort();
            QStringList sums;
            for (qsizetype a = 0; a < amounts.size(); ++a) sums << QString::number(row[a + 2].toDouble());
            parcels << orders.join(QLatin1Char('+')) + QLatin1Char(' ') + sums.join(QLatin1Char('/'));
        }
        parcels.sort();
        return parcels.join(QStringLiteral("; "));
    }
    void reach(Start start)
    {
        if (start == Start::SplitAfterTheUpgrade || start == Start::SplitUntypedAfterTheUpgrade) {
            downloadParcel({shirt, trousers, socks});
            olderOrderLayoutUpgraded();
            if (start == Start::SplitAfterTheUpgrade) splitOffTheThirdOrder();
            else splitOffTheThirdOrder({}, {});
            return;
        }
        if (start == Start::Split || start == Start::SplitByAnOlderBuild || start == Start::ThreeMergedByAnOlderBuild) {
            downloadParcel({shirt, trousers, socks});
            if (start != Start::ThreeMergedByAnOlderBuild) splitOffTheThirdOrder();
        } else if (start == Start::Alone) {
            downloadParcel({shirt});
        } else {
            downloadParcel({shirt, trousers});
        }
        if (start == Start::JoinedByANewcomer) downloadAgain({socks});
        if (start == Start::MergedByAnOlderBuild || start == Start::SplitByAnOlderBuild ||
            start == Start::ThreeMergedByAnOlderBuild || start == Start::TypedAfterTheUpgrade)
            olderOrderLayoutUpgraded();
        if (start == Start::TypedAfterTheUpgrade) {
            typeTotal(QStringLiteral("250"), QStringLiteral("20"));
            ASSERT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"250", "20"}));
        }
    }

    // 分单 in 修改订单, automatic merging turned off as it asks: the third order's row
    // ticked, `paid` and `postage` typed for the rest unless empty, then 确定 (after a
    // memo typed, with `memo`).
    void splitOffTheThirdOrder(const QString& paid = QStringLiteral("201"), const QString& postage = QStringLiteral("16"),
                               const QString& memo = {})
    {
        Form1->CheckBox47->SetChecked(false);   // 订单自动合并
        Application->CreateForm(Form10);
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("orderno"), 1));
        if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
        Form1->MenuItem3Click(Form1->MenuItem3);   // 修改订单
        ASSERT_TRUE(Form10->MemTableEh1->Locate(QStringLiteral("品名"), QStringLiteral("袜子")));
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        if (!paid.isEmpty()) Form10->Edit4->SetText(paid);
        if (!postage.isEmpty()) Form10->Edit16->SetText(postage);
        Form10->SpeedButton11Click(Form10->SpeedButton11);   // 分单
        if (!memo.isEmpty()) Form10->Edit19->SetText(memo);
        Form10->SpeedButton8->Click();   // 确定
        runToEnd();
        ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "2");
    }
};

class ResentOrderTest : public ParcelHistoryTest, public ::testing::WithParamInterface<ResentCase> {};
}

TEST_P(ResentOrderTest, AnOrderBroughtAgainCountsOnceWhateverTheParcelWentThrough)
{
    reach(GetParam().start);
    const QStringList before = columnSums(stored(QStringLiteral("付款总额,运费")));
    const QStringList after = GetParam().after.isEmpty() ? before : GetParam().after;

    for (const char* round : {"once", "a second time"}) {
        downloadAgain(GetParam().later);

        EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), after) << round;
        EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("付款总额<>0 and not (ordercount>1 and orderno=1) and ordercount>1"))
                      .value(0)
                      .value(0),
                  "0")
            << "money on a further row of a parcel, " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, ResentOrderTest,
    ::testing::Values(ResentCase{"MergedPartnerAgain", Start::Merged, {trousers}},
                      ResentCase{"OlderParcelPartnerAgain", Start::MergedByAnOlderBuild, {trousers}},
                      ResentCase{"OlderParcelHeadAgain", Start::MergedByAnOlderBuild, {shirt}},
                      ResentCase{"OlderParcelBothAgain", Start::MergedByAnOlderBuild, {shirt, trousers}},
                      ResentCase{"OlderParcelPartnerMovesAway", Start::MergedByAnOlderBuild, {movedTo(trousers, "文二路2号")}},
                      ResentCase{"OlderParcelHeadMovesAway", Start::MergedByAnOlderBuild, {movedTo(shirt, "文二路2号")}},
                      ResentCase{"SplitPartnerAgain", Start::Split, {trousers}},
                      ResentCase{"SplitOffOrderAgain", Start::Split, {socks}},
                      ResentCase{"OlderSplitPartnerAgain", Start::SplitByAnOlderBuild, {trousers}},
                      ResentCase{"OlderSplitHeadAgain", Start::SplitByAnOlderBuild, {shirt}},
                      ResentCase{"OlderSplitPartnerMovesAway", Start::SplitByAnOlderBuild, {movedTo(trousers, "文二路2号")}},
                      ResentCase{"NewcomerPartnerAgain", Start::JoinedByANewcomer, {trousers}},
                      ResentCase{"NewcomerItselfAgain", Start::JoinedByANewcomer, {socks}},
                      ResentCase{"OlderThreePartnerAgain", Start::ThreeMergedByAnOlderBuild, {trousers}},
                      ResentCase{"OlderThreeLastAgain", Start::ThreeMergedByAnOlderBuild, {socks}},
                      ResentCase{"OlderThreeTwoAgain", Start::ThreeMergedByAnOlderBuild, {trousers, socks}},
                      ResentCase{"OlderThreeAllAgain", Start::ThreeMergedByAnOlderBuild, {shirt, trousers, socks}},
                      ResentCase{"TypedAfterUpgradePartnerAgain", Start::TypedAfterTheUpgrade, {trousers}},
                      ResentCase{"TypedAfterUpgradeHeadAgain", Start::TypedAfterTheUpgrade, {shirt}},
                      ResentCase{"TypedAfterUpgradeBothAgain", Start::TypedAfterTheUpgrade, {shirt, trousers}},
                      ResentCase{"SplitAfterUpgradePartnerAgain", Start::SplitAfterTheUpgrade, {trousers}},
                      ResentCase{"SplitAfterUpgradeHeadAgain", Start::SplitAfterTheUpgrade, {shirt}},
                      ResentCase{"SplitAfterUpgradeSplitOffAgain", Start::SplitAfterTheUpgrade, {socks}, {"303", "24"}},
                      ResentCase{"OlderParcelPartnerTwiceOnAPage", Start::MergedByAnOlderBuild, {trousers, trousers}},
                      ResentCase{"OlderParcelHeadTwiceOnAPage", Start::MergedByAnOlderBuild, {shirt, trousers, shirt}},
                      ResentCase{"TypedAfterUpgradePartnerTwiceOnAPage", Start::TypedAfterTheUpgrade, {trousers, trousers}},
                      ResentCase{"OlderThreeOneMovesAwayOneAgain", Start::ThreeMergedByAnOlderBuild,
                                 {movedTo(trousers, "文二路2号"), socks}},
                      ResentCase{"SplitAfterUpgradeAllAgain", Start::SplitAfterTheUpgrade, {shirt, trousers, socks},
                                 {"303", "24"}},
                      ResentCase{"SplitUntypedAfterUpgradePartnerAgain", Start::SplitUntypedAfterTheUpgrade, {trousers}},
                      ResentCase{"SplitUntypedAfterUpgradeAllAgain", Start::SplitUntypedAfterTheUpgrade,
                                 {shirt, trousers, socks}}),
    [](const ::testing::TestParamInfo<ResentCase>& info) { return std::string(info.param.name); });

namespace {
class TypedOnOneOrderTest : public PartnersTest, public ::testing::WithParamInterface<TypedCase> {};
}

TEST_P(TypedOnOneOrderTest, ATotalTypedOnASingleOrderStaysUntilTheOrderChanges)
{
    downloadParcel({order(QStringLiteral("A"), "60.00", "衬衫")});
    typeTotal(QStringLiteral("55"));
    ASSERT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"55", "8"}));

    downloadAgain(GetParam().later);
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), GetParam().parcel);
    downloadAgain(GetParam().later);
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), GetParam().parcel) << "a second time";
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, TypedOnOneOrderTest,
    ::testing::Values(TypedCase{"BroughtAgainUnchanged", {order(QStringLiteral("A"), "60.00", "衬衫")}, {"55", "8"}},
                      TypedCase{"BroughtAgainWithAnotherPayment", {order(QStringLiteral("A"), "70.00", "衬衫")}, {"70", "8"}},
                      TypedCase{"ANewcomerJoins", {order(QStringLiteral("B"), "101.00", "裤子")}, {"156", "16"}},
                      TypedCase{"ANewcomerJoinsAsItComesAgain",
                                {order(QStringLiteral("A"), "60.00", "衬衫"), order(QStringLiteral("B"), "101.00", "裤子")},
                                {"156", "16"}}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

namespace {
struct NewcomerCase {
    const char* name;
    Start start;
    QStringList parcel;   // 付款总额, 运费 over the rows once socks (102, postage 8) joins
};

class NewcomerTest : public ParcelHistoryTest, public ::testing::WithParamInterface<NewcomerCase> {};
}

TEST_P(NewcomerTest, ANewcomerAddsItsOwnMoneyWhateverTheParcelWentThrough)
{
    reach(GetParam().start);

    downloadAgain({socks});
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), GetParam().parcel);
    EXPECT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1");
    downloadAgain({socks, trousers});
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), GetParam().parcel) << "brought again with a partner";
}

INSTANTIATE_TEST_SUITE_P(Downloads, NewcomerTest,
                         ::testing::Values(NewcomerCase{"Merged", Start::Merged, {"303", "24"}},
                                           NewcomerCase{"MergedByAnOlderBuild", Start::MergedByAnOlderBuild, {"303", "24"}},
                                           NewcomerCase{"TypedAfterTheUpgrade", Start::TypedAfterTheUpgrade, {"352", "28"}}),
                         [](const ::testing::TestParamInfo<NewcomerCase>& info) { return std::string(info.param.name); });

namespace {
struct HandMergeCase {
    const char* name;
    Start start;
    std::vector<FakeTrade> newOrders;   // downloaded unmerged before 自动合并订单
    std::vector<FakeTrade> later;       // brought again once merged
    QStringList after = {};   // 付款总额, 运费 afterwards where the download brings money the split did not know
};

class HandMergeTest : public ParcelHistoryTest, public ::testing::WithParamInterface<HandMergeCase> {};
}

TEST_P(HandMergeTest, MergingByHandAndBringingOrdersAgainKeepEachOrdersMoneyOnce)
{
    const HandMergeCase& c = GetParam();
    reach(c.start);
    Form1->CheckBox47->SetChecked(false);   // 订单自动合并
    if (!c.newOrders.empty()) downloadAgain(c.newOrders);
    ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "2");
    const QStringList before = columnSums(stored(QStringLiteral("付款总额,运费")));

    Form1->N27Click(nullptr);   // 自动合并订单
    runToEnd();
    ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1");
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), before) << "merged by hand";

    Form1->CheckBox47->SetChecked(true);
    for (const char* round : {"once", "a second time"}) {
        downloadAgain(c.later);
        EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), c.after.isEmpty() ? before : c.after) << round;
        EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("付款总额<>0 and orderno>1")).value(0).value(0), "0")
            << "money on a further row of a parcel, " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, HandMergeTest,
    ::testing::Values(HandMergeCase{"OlderParcelAndANewOrderThenThePartner", Start::MergedByAnOlderBuild, {socks}, {trousers}},
                      HandMergeCase{"OlderParcelAndANewOrderThenTheNewOrder", Start::MergedByAnOlderBuild, {socks}, {socks}},
                      HandMergeCase{"OlderParcelAndANewOrderThenAll", Start::MergedByAnOlderBuild, {socks},
                                    {shirt, trousers, socks}},
                      HandMergeCase{"TypedAfterUpgradeAndANewOrderThenThePartner", Start::TypedAfterTheUpgrade, {socks},
                                    {trousers}},
                      HandMergeCase{"SplitAfterUpgradeMergedBackThenThePartner", Start::SplitAfterTheUpgrade, {}, {trousers}},
                      HandMergeCase{"SplitAfterUpgradeMergedBackThenTheSplitOff", Start::SplitAfterTheUpgrade, {}, {socks},
                                    {"303", "24"}},
                      HandMergeCase{"SplitUntypedAfterUpgradeMergedBackThenTheSplitOff",
                                    Start::SplitUntypedAfterTheUpgrade, {}, {socks}}),
    [](const ::testing::TestParamInfo<HandMergeCase>& info) { return std::string(info.param.name); });

namespace {
// Where the third order's own money stands when 分单 takes it out of its parcel.
enum class SplitOffMoney {
    Known,                  // the three merged by this build
    NotKnown,               // the three merged before the own-money columns, then upgraded
    KnownAfterTheUpgrade,   // two merged before the own-money columns, upgraded, then the third merged in
};

struct SplitOffCase {
    const char* name;
    SplitOffMoney money;
    bool cod;              // the three orders are paid on delivery
    const char* paid;      // typed for the orders that stay before 分单; "" types nothing
    const char* postage;
    // The head rows, the staying part first, each as 付款总额/运费/代收金额/cod:
    const char* split;
    const char* downloaded;   // once the third order is brought again
    const char* rejoined;     // once merged again, and after its three orders are brought again
    const char* memo = "";   // typed after 分单, before 确定
    Bringer road = Bringer::Download;   // what brings the orders, the first time and again
};

FakeTrade onDelivery(FakeTrade t)
{
    t.type = QStringLiteral("cod");
    return t;
}

class SplitOffTest : public ParcelHistoryTest, public ::testing::WithParamInterface<SplitOffCase> {
protected:
    std::string heads()
    {
        QStringList heads;
        for (const QStringList& row : stored(QStringLiteral("付款总额,运费,代收金额,cod"), QStringLiteral("orderno=1")))
            heads << QStringLiteral("%1/%2/%3/%4")
                         .arg(QString::number(row[0].toDouble()), QString::number(row[1].toDouble()),
                              QString::number(row[2].toDouble()),
                              row[3].toInt() != 0 ? QStringLiteral("cod") : QStringLiteral("-"));
        return heads.join(QLatin1Char(' ')).toStdString();
    }
};
}

TEST_P(SplitOffTest, ASplitOffOrderShowsItsOwnMoneyOrWhatADownloadBringsAndTheStayingPartTheRest)
{
    const SplitOffCase& c = GetParam();
    std::vector<FakeTrade> orders{shirt, trousers, socks};
    if (c.cod)
        for (FakeTrade& t : orders) t = onDelivery(t);
    if (c.money == SplitOffMoney::KnownAfterTheUpgrade) {
        mergedBy(c.road, {orders[0], orders[1]});
        olderOrderLayoutUpgraded();
        broughtBy(c.road, {orders[2]});
    } else {
        mergedBy(c.road, orders);
        if (c.money == SplitOffMoney::NotKnown) olderOrderLayoutUpgraded();
    }

    splitOffTheThirdOrder(QString::fromLatin1(c.paid), QString::fromLatin1(c.postage), QString::fromUtf8(c.memo));
    EXPECT_EQ(heads(), c.split) << "split";

    broughtBy(c.road, {orders[2]});   // merging still off, as 分单 asks
    EXPECT_EQ(heads(), c.downloaded) << "the split-off order brought again";

    Form1->N27Click(nullptr);   // 自动合并订单
    runToEnd();
    EXPECT_EQ(heads(), c.rejoined) << "merged again";
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    broughtBy(c.road, orders);
    EXPECT_EQ(heads(), c.rejoined) << "its orders brought again";
    EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("付款总额<>0 and orderno>1")).value(0).value(0), "0")
        << "money on a further row of the parcel";
}

INSTANTIATE_TEST_SUITE_P(
    Split, SplitOffTest,
    ::testing::Values(
        SplitOffCase{"Known", SplitOffMoney::Known, false, "", "", "201/16/0/- 102/8/0/-",
                     "201/16/0/- 102/8/0/-", "303/24/0/-"},
        SplitOffCase{"KnownOnDelivery", SplitOffMoney::Known, true, "", "", "201/16/201/cod 102/8/102/cod",
                     "201/16/201/cod 102/8/102/cod", "303/24/303/cod"},
        SplitOffCase{"KnownTypedForTheRest", SplitOffMoney::Known, false, "190", "12", "190/12/0/- 102/8/0/-",
                     "190/12/0/- 102/8/0/-", "292/20/0/-"},
        SplitOffCase{"KnownTypedForTheRestOnDelivery", SplitOffMoney::Known, true, "190", "12",
                     "190/12/190/cod 102/8/102/cod", "190/12/190/cod 102/8/102/cod", "292/20/292/cod"},
        SplitOffCase{"KnownThenAMemoEdited", SplitOffMoney::Known, false, "", "", "201/16/0/- 102/8/0/-",
                     "201/16/0/- 102/8/0/-", "303/24/0/-", "周末送"},
        // Nothing typed: the staying part shows the whole parcel until the split-off order
        // comes and takes its money out.
        SplitOffCase{"NotKnown", SplitOffMoney::NotKnown, false, "", "", "303/24/0/- 0/0/0/-",
                     "201/16/0/- 102/8/0/-", "303/24/0/-"},
        SplitOffCase{"NotKnownOnDelivery", SplitOffMoney::NotKnown, true, "", "", "303/24/303/cod 0/0/0/-",
                     "201/16/201/cod 102/8/102/cod", "303/24/303/cod"},
        SplitOffCase{"NotKnownTypedForTheRest", SplitOffMoney::NotKnown, false, "201", "16", "201/16/0/- 0/0/0/-",
                     "201/16/0/- 102/8/0/-", "303/24/0/-"},
        SplitOffCase{"NotKnownTypedForTheRestOnDelivery", SplitOffMoney::NotKnown, true, "201", "16",
                     "201/16/201/cod 0/0/0/-", "201/16/201/cod 102/8/102/cod", "303/24/303/cod"},
        SplitOffCase{"KnownAfterTheUpgrade", SplitOffMoney::KnownAfterTheUpgrade, false, "", "",
                     "201/16/0/- 102/8/0/-", "201/16/0/- 102/8/0/-", "303/24/0/-"},
        SplitOffCase{"KnownAfterTheUpgradeOnDelivery", SplitOffMoney::KnownAfterTheUpgrade, true, "", "",
                     "201/16/201/cod 102/8/102/cod", "201/16/201/cod 102/8/102/cod", "303/24/303/cod"},
        // The order report brings no payment kind: its orders are paid.
        SplitOffCase{"ReportKnown", SplitOffMoney::Known, false, "", "", "201/16/0/- 102/8/0/-", "201/16/0/- 102/8/0/-",
                     "303/24/0/-", "", Bringer::OrderReport},
        SplitOffCase{"ReportNotKnown", SplitOffMoney::NotKnown, false, "", "", "303/24/0/- 0/0/0/-",
                     "201/16/0/- 102/8/0/-", "303/24/0/-", "", Bringer::OrderReport},
        SplitOffCase{"ReportNotKnownTypedForTheRest", SplitOffMoney::NotKnown, false, "201", "16", "201/16/0/- 0/0/0/-",
                     "201/16/0/- 102/8/0/-", "303/24/0/-", "", Bringer::OrderReport},
        SplitOffCase{"ReportKnownAfterTheUpgrade", SplitOffMoney::KnownAfterTheUpgrade, false, "", "",
                     "201/16/0/- 102/8/0/-", "201/16/0/- 102/8/0/-", "303/24/0/-", "", Bringer::OrderReport}),
    [](const ::testing::TestParamInfo<SplitOffCase>& info) { return std::string(info.param.name); });

namespace {
struct FileRoadCase {
    const char* name;
    const char* order;   // the order of the parcel an encrypted order file brings
    FakeTrade later;     // the same order downloaded afterwards
    Start start = Start::MergedByAnOlderBuild;
};

class FileRoadTest : public ParcelHistoryTest {
protected:
    // 订单导入 of an encrypted order file listing `order`, as a peer installation exports it
    // (no money among its fields).
    void importEncrypted(const QString& order)
    {
        importEncrypted(QStringList{order, "张三", "13800001111", "浙江省杭州市西湖区文三路1号，2楼", "T恤*2"});
    }
    // The same, of the list's first five fields (order number, recipient, phones, address,
    // item text); the waybill and the sender follow.
    void importEncrypted(QStringList fields)
    {
        fields << QStringList{"中通", "7531", "杭州", "310", "杭州中心", "571", "西湖网点", "王店主", "0571-1", "杭州市滨江区"};
        importOrderFile({fields}, file(QStringLiteral("out")));
    }
};

class EncryptedFileTest : public FileRoadTest, public ::testing::WithParamInterface<FileRoadCase> {};
}

TEST_P(EncryptedFileTest, AnOrderOfAnOlderParcelBroughtByAFileAndThenDownloadedCountsOnce)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    reach(GetParam().start);
    const QStringList before = columnSums(stored(QStringLiteral("付款总额,运费")));

    importEncrypted(QString::fromLatin1(GetParam().order));
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), before) << "the file brings no money";
    for (const char* round : {"downloaded", "downloaded a second time"}) {
        downloadAgain({GetParam().later});
        EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), before) << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, EncryptedFileTest,
                         ::testing::Values(FileRoadCase{"ThePartner", "B", trousers}, FileRoadCase{"TheHead", "A", shirt},
                                           FileRoadCase{"ThePartnerOfAParcelMergedNow", "B", trousers, Start::Merged},
                                           FileRoadCase{"TheHeadOfAParcelMergedNow", "A", shirt, Start::Merged},
                                           FileRoadCase{"ThePartnerAfterASplit", "B", trousers, Start::SplitAfterTheUpgrade},
                                           FileRoadCase{"ThePartnerOfATypedTotal", "B", trousers, Start::TypedAfterTheUpgrade},
                                           FileRoadCase{"TheLastOfThree", "C", socks, Start::ThreeMergedByAnOlderBuild}),
                         [](const ::testing::TestParamInfo<FileRoadCase>& info) { return std::string(info.param.name); });

TEST_F(FileRoadTest, ATotalTypedOnOneOrderStaysThroughAFileThatBringsTheOrderWithoutMoney)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    downloadParcel({order(QStringLiteral("A"), "60.00", "衬衫")});
    typeTotal(QStringLiteral("55"));
    ASSERT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"55", "8"}));

    importEncrypted(QStringLiteral("A"));
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"55", "8"})) << "brought by a file";
    downloadAgain({order(QStringLiteral("A"), "60.00", "衬衫")});
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"55", "8"})) << "downloaded again unchanged";
}

namespace {
struct FileOverParcelCase {
    const char* name;
    Start start;
    FakeTrade order;   // the order the file lists and the download then brings unchanged
};

class FileOverParcelTest : public FileRoadTest, public ::testing::WithParamInterface<FileOverParcelCase> {
protected:
    // Every row: its place in its parcel, the recipient and item text it shows, its money,
    // whether it shares its parcel's pay time and that time, its waybill and status.
    QList<QStringList> rows()
    {
        QList<QStringList> rows = stored(QStringLiteral(
            "订单号,tid,gid,orderno,ordercount,姓名,电话,地址,内件信息,付款总额,运费,"
            "(select count(distinct p.pay_time) from shou p where p.tid=shou.tid),pay_time,快递,快递单号,statu"));
        for (QStringList& row : rows)
            for (int money : {9, 10}) row[money] = QString::number(row[money].toDouble());
        return rows;
    }
};

// The item text this program gives an order of one line standing alone, which a peer
// installation holding it exports.
QString itemTextAlone(const FakeTrade& order)
{
    const FakeTradeLine& line = order.lines.front();
    return line.title + ' ' + line.sku + QStringLiteral(" *") + QString::number(line.num);
}
}

TEST_P(FileOverParcelTest, AnOrderBroughtByAFileShowsAsTheDownloadShowsIt)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const FileOverParcelCase& c = GetParam();
    reach(c.start);
    const FakeTrade& o = c.order;

    importEncrypted({o.tid, o.name, o.mobile, o.state + o.city + o.district + o.address, itemTextAlone(o)});
    const QList<QStringList> byFile = rows();
    downloadAgain({o});

    EXPECT_EQ(byFile, rows());
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileOverParcelTest,
    ::testing::Values(FileOverParcelCase{"AnOrderAlone", Start::Alone, shirt},
                      FileOverParcelCase{"TheHeadOfAParcel", Start::Merged, shirt},
                      FileOverParcelCase{"AFurtherOrderOfAParcel", Start::Merged, trousers},
                      FileOverParcelCase{"TheHeadOfAnOlderParcel", Start::MergedByAnOlderBuild, shirt},
                      FileOverParcelCase{"AFurtherOrderOfAnOlderParcel", Start::MergedByAnOlderBuild, trousers},
                      FileOverParcelCase{"TheOrderASplitTookOff", Start::Split, socks},
                      FileOverParcelCase{"AFurtherOrderOfATypedTotal", Start::TypedAfterTheUpgrade, trousers},
                      FileOverParcelCase{"TheHeadOfATypedTotal", Start::TypedAfterTheUpgrade, shirt},
                      FileOverParcelCase{"AFurtherOrderMovedAway", Start::Merged, movedTo(trousers, "文二路2号")},
                      FileOverParcelCase{"TheHeadMovedAway", Start::Merged, movedTo(shirt, "文二路2号")},
                      FileOverParcelCase{"AFurtherOrderOfThreeMovedAway", Start::JoinedByANewcomer,
                                         movedTo(trousers, "文二路2号")},
                      FileOverParcelCase{"APartnerAfterASplitWithMergingOff", Start::Split, trousers},
                      FileOverParcelCase{"TheHeadAfterASplitWithMergingOff", Start::Split, shirt}),
    [](const ::testing::TestParamInfo<FileOverParcelCase>& info) { return std::string(info.param.name); });

namespace {
class PrintedFileTest : public SellerPrintTest<FileOverParcelTest> {};
}

TEST_P(PrintedFileTest, APrintedOrderKeepsItsRecipientWaybillStatusAndPlace)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const FileOverParcelCase& c = GetParam();
    reach(c.start);
    printed(parcelOf("A"));
    const QList<QStringList> before = rows();
    const FakeTrade& o = c.order;

    importEncrypted({o.tid, o.name, o.mobile, o.state + o.city + o.district + o.address, itemTextAlone(o)});

    EXPECT_EQ(rows(), before);
    EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("快单打印<>0 and outb=1")).value(0).value(0), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrintedFileTest,
    ::testing::Values(FileOverParcelCase{"TheHead", Start::Merged, shirt},
                      FileOverParcelCase{"AFurtherOrder", Start::Merged, trousers},
                      FileOverParcelCase{"TheHeadMovedAway", Start::Merged, movedTo(shirt, "文二路2号")},
                      FileOverParcelCase{"AFurtherOrderMovedAway", Start::Merged, movedTo(trousers, "文二路2号")}),
    [](const ::testing::TestParamInfo<FileOverParcelCase>& info) { return std::string(info.param.name); });

namespace {
// Where a parcel's waybill stands when one of its orders comes again.
enum class PrintState {
    Marked,         // 快单打印 set, the archive state 0, as an older build left it
    NumberAlone,    // a waybill number typed on its head row, nothing printed
    AsPrinted,      // numbered and printed: outb 1
    Archived,       // then copied to the history: outb 2
    ShippedAfter,   // then shipped: outb 3
};

struct PrintedCase {
    const char* name;
    Bringer road;
    PrintState state;
    bool head = false;   // the parcel's head order comes again, else its other order
};

class PrintedOrderTest : public SellerPrintTest<FileRoadTest>, public ::testing::WithParamInterface<PrintedCase> {
protected:
    // Orders A and B of one recipient, merged: by a download, or, on the report road, by
    // an order report (whose order numbers name its lines).
    void mergedParcel()
    {
        if (GetParam().road != Bringer::OrderReport) return reach(Start::Merged);
        openOrdersPage();
        Form1->CheckBox47->SetChecked(true);   // 订单自动合并
        importReport({reportRow("A", "100"), reportRow("B", "101")});
        ASSERT_EQ(stored(QStringLiteral("count(distinct tid)")).value(0).value(0), "1") << "one parcel";
    }
    // The parcel's waybill taken to `state` by the seller's steps: 录入单号, 快递单打印, the
    // history's transfer, 发货. This build no longer leaves a print mark without its
    // archive state, so that one is written as the older build left it.
    void reachPrintState(PrintState state)
    {
        const QString parcel = parcelOf("A");
        if (state == PrintState::Marked) {
            execSql(QStringLiteral("order.dba"),
                    QStringLiteral("update shou set 快单打印=-1, printime='2024-05-03 12:00:00', outb=0"));
            return Form1->reopenList();
        }
        if (state == PrintState::NumberAlone) return numbered(parcel);
        printed(parcel);
        if (state == PrintState::AsPrinted) return;
        archive();
        ASSERT_EQ(stored(QStringLiteral("min(outb)||max(outb)")), QList<QStringList>{{"22"}}) << "archived";
        if (state != PrintState::ShippedAfter) return;
        listWaitingOrdersOfMay();   // the seller back on the orders from the history
        ship(relay, QStringLiteral("tid='%1'").arg(parcel));
    }
    // The order moved to another address, brought by the case's road.
    void bringMoved(const FakeTrade& order)
    {
        const FakeTrade moved = movedTo(order, "文二路2号");
        if (GetParam().road == Bringer::Download) return downloadAgain({moved});
        if (GetParam().road == Bringer::EncryptedFile)
            return importEncrypted({moved.tid, moved.name, moved.mobile,
                                    moved.state + moved.city + moved.district + moved.address, itemTextAlone(moved)});
        ReportOrderRow row = reportRow(GetParam().head ? "A" : "B", GetParam().head ? "100" : "101");
        row.address = QStringLiteral("浙江省 杭州市 西湖区 文二路2号");
        importReport({row});
    }
    // What each row's label shows and where it stands in its parcel, and whether it is
    // printed: an archived or shipped row that the road changed waits for the archive
    // again (1), so that its copy is renewed.
    QList<QStringList> labels()
    {
        return stored(QStringLiteral("订单号,tid,gid,orderno,ordercount,姓名,name,电话,手机,地址,详细地址,快递,快递单号,"
                                     "内件信息,printime,min(outb,1)"));
    }
};
}

// The parcel on the shelf carries the label as printed: an order of it brought again to
// a new address keeps the recipient, the waybill and its place, whichever road brings it,
// and the parcel's money is counted once.
TEST_P(PrintedOrderTest, APrintedOrderBroughtAgainKeepsWhatItsLabelShowsAndItsPlace)
{
    const PrintedCase& c = GetParam();
    if (c.road == Bringer::EncryptedFile && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    mergedParcel();
    reachPrintState(c.state);
    const QList<QStringList> before = labels();
    const QStringList money = columnSums(stored(QStringLiteral("付款总额,运费")));

    bringMoved(c.head ? shirt : trousers);

    EXPECT_EQ(labels(), before);
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), money);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PrintedOrderTest,
    ::testing::Values(PrintedCase{"DownloadMarked", Bringer::Download, PrintState::Marked},
                      PrintedCase{"DownloadNumberAlone", Bringer::Download, PrintState::NumberAlone},
                      PrintedCase{"DownloadPrinted", Bringer::Download, PrintState::AsPrinted},
                      PrintedCase{"DownloadPrintedHead", Bringer::Download, PrintState::AsPrinted, true},
                      PrintedCase{"DownloadArchived", Bringer::Download, PrintState::Archived},
                      PrintedCase{"DownloadShippedAfter", Bringer::Download, PrintState::ShippedAfter},
                      PrintedCase{"ReportMarked", Bringer::OrderReport, PrintState::Marked},
                      PrintedCase{"ReportNumberAlone", Bringer::OrderReport, PrintState::NumberAlone},
                      PrintedCase{"ReportPrinted", Bringer::OrderReport, PrintState::AsPrinted},
                      PrintedCase{"ReportPrintedHead", Bringer::OrderReport, PrintState::AsPrinted, true},
                      PrintedCase{"ReportArchived", Bringer::OrderReport, PrintState::Archived},
                      PrintedCase{"ReportShippedAfter", Bringer::OrderReport, PrintState::ShippedAfter},
                      PrintedCase{"FileMarked", Bringer::EncryptedFile, PrintState::Marked},
                      PrintedCase{"FileNumberAlone", Bringer::EncryptedFile, PrintState::NumberAlone},
                      PrintedCase{"FileArchived", Bringer::EncryptedFile, PrintState::Archived},
                      PrintedCase{"FileShippedAfter", Bringer::EncryptedFile, PrintState::ShippedAfter}),
    [](const ::testing::TestParamInfo<PrintedCase>& info) { return std::string(info.param.name); });

namespace {
class PrintedPartTest : public SellerPrintTest<FileRoadTest>, public ::testing::WithParamInterface<Bringer> {};
}

// 拆分数量 makes two parcels of one order: the part shipped first carries its label,
// the part still waiting has none yet and is written as any waiting order, so that its
// label, printed later, shows where the buyer lives now.
TEST_P(PrintedPartTest, APrintedPartOfAnOrderLeavesItsWaitingPartWrittenAsAnyOrder)
{
    if (GetParam() == Bringer::EncryptedFile && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const FakeTrade tenShirts = order(QStringLiteral("X"), "100.00", "衬衫", 10);
    downloadParcel({tenShirts});
    Form1->CheckBox47->SetChecked(false);   // 订单自动合并, off as 拆分订单 asks
    Application->CreateForm(Form10);
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("订单号"), QStringLiteral("X")));
    if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
    Form1->MenuItem3Click(Form1->MenuItem3);   // 修改订单
    Form10->SpeedButton11Click(Form10->SpeedButton11);   // 拆分订单
    ASSERT_TRUE(Form10->Panel20->Visible());
    Form10->Edit20->SetText(QStringLiteral("5"));
    Form10->Button2Click(Form10->Button2);
    Form10->SpeedButton8->Click();   // 确定
    runToEnd();
    ASSERT_EQ(stored(QStringLiteral("tid,数量")),
              (QList<QStringList>{{"X0", "5"}, {"X1", "5"}}));
    printed(QStringLiteral("X1"));
    const QStringList printedPart = stored(QStringLiteral("姓名,地址,详细地址,快递单号"), QStringLiteral("tid='X1'")).value(0);

    const FakeTrade moved = movedTo(tenShirts, "文二路2号");
    if (GetParam() == Bringer::Download) downloadAgain({moved});
    else importEncrypted({moved.tid, moved.name, moved.mobile, moved.state + moved.city + moved.district + moved.address,
                          itemTextAlone(moved)});

    EXPECT_EQ(stored(QStringLiteral("姓名,地址,详细地址,快递单号"), QStringLiteral("tid='X1'")).value(0), printedPart);
    const QString waitingPart = stored(QStringLiteral("地址"), QStringLiteral("tid<>'X1'")).value(0).value(0);
    EXPECT_TRUE(waitingPart.endsWith(QStringLiteral("文二路2号"))) << waitingPart.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintedPartTest, ::testing::Values(Bringer::Download, Bringer::EncryptedFile),
                         [](const ::testing::TestParamInfo<Bringer>& info) {
                             return std::string(info.param == Bringer::Download ? "Download" : "EncryptedFile");
                         });

// An order of a parcel merged before the own-money columns cannot leave by a file, which
// brings no money to take out: it stays, the parcel's money unchanged, and keeps the new
// recipient as its own until a download brings the order and takes it out.
TEST_F(FileRoadTest, AMovedOrderOfAnOlderParcelKeepsItsNewRecipientAndTheParcelItsMoney)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    reach(Start::MergedByAnOlderBuild);
    const FakeTrade moved = movedTo(trousers, "文二路2号");
    const QString address = moved.state + moved.city + moved.district + moved.address;

    importEncrypted({moved.tid, moved.name, moved.mobile, address, itemTextAlone(moved)});
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"201", "16"}));
    EXPECT_EQ(stored(QStringLiteral("tid,name,手机,省||城市||区||详细地址"), QStringLiteral("订单号='B'")),
              (QList<QStringList>{{"A", moved.name, moved.mobile, address}}));

    downloadAgain({moved});
    EXPECT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"201", "16"}));
    EXPECT_EQ(stored(QStringLiteral("tid"), QStringLiteral("订单号='B'")), QList<QStringList>{{"B"}});
}

namespace {
struct OlderRound {
    std::vector<FakeTrade> page;
    const char* parcels;   // the waiting parcels, each as its orders joined by '+' and paid/postage, by '; '
};

struct OlderTypedCase {
    const char* name;
    std::vector<FakeTrade> first;   // merged by a build before the own-money columns
    bool typed;                     // 250 and 20 typed in the editor after the upgrade
    std::vector<OlderRound> rounds;
    // Then 分单 of the socks order, paid and postage typed for the rest ("" types none).
    std::optional<std::pair<const char*, const char*>> split = std::nullopt;
    Bringer road = Bringer::Download;   // what brings the orders, the first time and each round
};

class OlderTypedParcelTest : public ParcelHistoryTest, public ::testing::WithParamInterface<OlderTypedCase> {};

const FakeTrade newcomer = order(QStringLiteral("C"), "50.00", "袜子");
const FakeTrade hat = order(QStringLiteral("D"), "103.00", "帽子");

// Order A with a second line, socks, paid 21: 100 and postage 8 in all.
FakeTrade shirtWithSocksFor21()
{
    FakeTrade t = shirtAndSocks();
    t.lines[1].totalFee = QStringLiteral("21.00");
    return t;
}

FakeTrade paying(FakeTrade t, const char* payment)
{
    t.payment = QString::fromLatin1(payment);
    return t;
}
}

TEST_P(OlderTypedParcelTest, EachOrderOfAnOlderParcelTakesOutWhatItBroughtWhateverTheSellerTyped)
{
    const OlderTypedCase& c = GetParam();
    mergedBy(c.road, c.first);
    olderOrderLayoutUpgraded();
    if (c.typed) {
        typeTotal(QStringLiteral("250"), QStringLiteral("20"));
        ASSERT_EQ(columnSums(stored(QStringLiteral("付款总额,运费"))), (QStringList{"250", "20"}));
    }
    if (c.split) splitOffTheThirdOrder(QString::fromLatin1(c.split->first), QString::fromLatin1(c.split->second));
    int round = 0;
    for (const OlderRound& r : c.rounds) {
        broughtBy(c.road, r.page);
        ++round;
        EXPECT_EQ(waitingParcels().toStdString(), r.parcels) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, OlderTypedParcelTest,
    ::testing::Values(
        OlderTypedCase{"ThePartnerMovesAway", {shirt, trousers}, true,
                       {{{movedTo(trousers, "文二路2号")}, "A 100/8; B 101/8"}, {{newcomer}, "A+C 150/16; B 101/8"}}},
        OlderTypedCase{"TheHeadMovesAway", {shirt, trousers}, true,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 101/8"}, {{newcomer}, "A 100/8; B+C 151/16"}}},
        OlderTypedCase{"TheHeadArrivesClosed", {shirt, trousers}, true,
                       {{{closedAgain(shirt)}, "B 101/8"}, {{newcomer}, "B+C 151/16"}}},
        OlderTypedCase{"ThePartnerArrivesClosed", {shirt, trousers}, true,
                       {{{closedAgain(trousers)}, "A 100/8"}, {{newcomer}, "A+C 150/16"}}},
        OlderTypedCase{"ThePartnerAgainThenTheHeadMovesAway", {shirt, trousers}, true,
                       {{{trousers}, "A+B 250/20"}, {{movedTo(shirt, "文二路2号")}, "A 100/8; B 101/8"}}},
        // What the partner brought before is not known: the orders keep what they brought
        // together, less what it brings now.
        OlderTypedCase{"ThePartnerWithAnotherPayment", {shirt, trousers}, true,
                       {{{paying(trousers, "111.00")}, "A+B 250/20"},
                        {{movedTo(paying(trousers, "111.00"), "文二路2号")}, "A 90/8; B 111/8"}}},
        OlderTypedCase{"ARefundedLine", {shirtWithSocksFor21(), trousers}, false,
                       {{{refunded(shirtWithSocksFor21(), 1, "21.00")}, "A+A+B 180/16"}, {{newcomer}, "A+A+B+C 230/24"}}},
        OlderTypedCase{"ARefundedLineUnderATypedTotal", {shirtWithSocksFor21(), trousers}, true,
                       {{{refunded(shirtWithSocksFor21(), 1, "21.00")}, "A+A+B 180/16"}, {{newcomer}, "A+A+B+C 230/24"}}},
        OlderTypedCase{"ARefundedLineOfThePartner", {trousers, shirtWithSocksFor21()}, true,
                       {{{refunded(shirtWithSocksFor21(), 1, "21.00")}, "A+A+B 180/16"},
                        {{movedTo(trousers, "文二路2号")}, "A+A 79/8; B 101/8"}}},
        // 分单 of an order whose money is not known, then a partner leaves before it comes
        // again: the split-off order still takes its money out of what stays.
        OlderTypedCase{"SplitUntypedThenTheHeadMovesAway", {shirt, trousers, socks}, false,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 203/16; C 0/0"},
                        {{socks}, "A 100/8; B 101/8; C 102/8"}},
                       std::pair{"", ""}},
        OlderTypedCase{"SplitTypedForTheRestThenTheHeadMovesAway", {shirt, trousers, socks}, false,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 101/8; C 0/0"},
                        {{socks}, "A 100/8; B 101/8; C 102/8"}},
                       std::pair{"201", "16"}},
        OlderTypedCase{"TypedThenSplitThenTheHeadMovesAway", {shirt, trousers, socks}, true,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 203/16; C 0/0"},
                        {{socks}, "A 100/8; B 101/8; C 102/8"}},
                       std::pair{"", ""}},
        OlderTypedCase{"TypedThenSplitTypedForTheRestThenTheHeadMovesAway", {shirt, trousers, socks}, true,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 101/8; C 0/0"},
                        {{socks}, "A 100/8; B 101/8; C 102/8"}},
                       std::pair{"201", "16"}},
        OlderTypedCase{"SplitUntypedThenAPartnerOfThreeMovesAway", {shirt, trousers, socks, hat}, false,
                       {{{movedTo(trousers, "文二路2号")}, "A+D 305/24; B 101/8; C 0/0"},
                        {{socks}, "A+D 203/16; B 101/8; C 102/8"}},
                       std::pair{"", ""}},
        OlderTypedCase{"TypedThenSplitThenAPartnerOfThreeMovesAway", {shirt, trousers, socks, hat}, true,
                       {{{movedTo(trousers, "文二路2号")}, "A+D 305/24; B 101/8; C 0/0"},
                        {{socks}, "A+D 203/16; B 101/8; C 102/8"}},
                       std::pair{"", ""}},
        OlderTypedCase{"ReportThePartnerMovesAway", {shirt, trousers}, true,
                       {{{movedTo(trousers, "文二路2号")}, "A 100/8; B 101/8"}, {{newcomer}, "A+C 150/16; B 101/8"}},
                       std::nullopt, Bringer::OrderReport},
        OlderTypedCase{"ReportTheHeadMovesAway", {shirt, trousers}, true,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 101/8"}, {{newcomer}, "A 100/8; B+C 151/16"}},
                       std::nullopt, Bringer::OrderReport},
        OlderTypedCase{"ReportTheHeadArrivesClosed", {shirt, trousers}, true,
                       {{{closedAgain(shirt)}, "B 101/8"}, {{newcomer}, "B+C 151/16"}}, std::nullopt,
                       Bringer::OrderReport},
        OlderTypedCase{"ReportThePartnerWithAnotherPayment", {shirt, trousers}, true,
                       {{{paying(trousers, "111.00")}, "A+B 250/20"},
                        {{movedTo(paying(trousers, "111.00"), "文二路2号")}, "A 90/8; B 111/8"}},
                       std::nullopt, Bringer::OrderReport},
        OlderTypedCase{"ReportTypedThenSplitThenTheHeadMovesAway", {shirt, trousers, socks}, true,
                       {{{movedTo(shirt, "文二路2号")}, "A 100/8; B 203/16; C 0/0"},
                        {{socks}, "A 100/8; B 101/8; C 102/8"}},
                       std::pair{"", ""}, Bringer::OrderReport}),
    [](const ::testing::TestParamInfo<OlderTypedCase>& info) { return std::string(info.param.name); });


namespace {
class RoadsTest;
// A step the seller takes, and the waiting parcels afterwards (ParcelHistoryTest::waitingParcels).
struct Road {
    const char* what;
    std::function<void(RoadsTest&)> take;
    const char* parcels;
};

struct RoadsCase {
    const char* name;
    std::vector<FakeTrade> first;   // one recipient's orders, merged; none: the first road brings them
    bool older;                     // merged before the own-money columns, then upgraded
    bool typed;                     // then 250 and 20 typed over the parcel
    bool split;                     // then 分单 of the socks order, nothing typed for the rest
    const char* start;
    std::vector<Road> roads;
};

// The order with a second line, a hat paid `fee`, within its payment.
FakeTrade withAHat(FakeTrade t, const char* fee)
{
    FakeTradeLine hatLine = t.lines[0];
    hatLine.oid = t.tid + QStringLiteral("-2");
    hatLine.title = QStringLiteral("帽子");
    hatLine.totalFee = QString::fromLatin1(fee);
    hatLine.numIid += 7;
    t.lines.push_back(hatLine);
    return t;
}

// The order paid at `time`.
FakeTrade paidOn(FakeTrade t, const char* time)
{
    t.payTime = QString::fromLatin1(time);
    t.created = t.payTime;
    return t;
}

class RoadsTest : public FileRoadTest, public ::testing::WithParamInterface<RoadsCase> {
public:
    using FileRoadTest::importEncrypted;
    // The case's start, then each of its roads, the waiting parcels checked after each.
    void takeTheRoads();
    void again(const std::vector<FakeTrade>& page, bool merging = true)
    {
        Form1->CheckBox47->SetChecked(merging);   // 订单自动合并
        downloadAgain(page);
    }
    // 订单导入 of an encrypted order file listing `order` as a peer installation holding
    // it exports it (no money among its fields).
    void byFile(const FakeTrade& order, bool merging = true)
    {
        Form1->CheckBox47->SetChecked(merging);   // 订单自动合并
        importEncrypted({order.tid, order.name, order.mobile, order.state + order.city + order.district + order.address,
                         itemTextAlone(order)});
    }
    // 修改订单 on the parcel of `order`: `paid` and `postage` typed, then 确定.
    void typeOver(const QString& order, const char* paid, const char* postage)
    {
        locateParcelOf(order);
        Form1->MenuItem3Click(nullptr);
        Form10->Edit16->SetText(QString::fromLatin1(postage));
        Form10->Edit4->SetText(QString::fromLatin1(paid));
        Form10->SpeedButton8->Click();
    }
    // 修改订单 on the parcel of `order` (its `part`-th, as stored), automatic merging off
    // as the split asks, 分单 with one item row: `units` of its quantity moved to a
    // parcel of their own, `paid` typed for the parcel that stays when given, 确定; `memo`
    // typed before the split when given.
    void splitQuantity(const QString& order, const char* units, int part = 0, const char* paid = nullptr,
                       const char* memo = nullptr)
    {
        Form1->CheckBox47->SetChecked(false);   // 订单自动合并
        locateParcelOf(order, part);
        Form1->MenuItem3Click(nullptr);
        if (memo) Form10->Edit19->SetText(QString::fromUtf8(memo));
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        ASSERT_TRUE(Form10->Panel20->Visible());
        Form10->Edit20->SetText(QString::fromLatin1(units));
        Form10->Button2Click(Form10->Button2);
        if (paid) Form10->Edit4->SetText(QString::fromLatin1(paid));
        Form10->SpeedButton8->Click();
        runToEnd();
    }
    // 修改订单 on the parcel of `order`, its item row of `goods` with `units` units
    // ticked, automatic merging off as the split asks, 分单, 确定.
    void splitOffRow(const QString& order, const char* goods, int units)
    {
        Form1->CheckBox47->SetChecked(false);   // 订单自动合并
        locateParcelOf(order);
        Form1->MenuItem3Click(nullptr);
        if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
        ASSERT_TRUE(Form10->MemTableEh1->Locate(QStringLiteral("品名;数量"), QVariantList{QString::fromUtf8(goods), units}));
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        Form10->SpeedButton11Click(Form10->SpeedButton11);   // 分单
        Form10->SpeedButton8->Click();                        // 确定
        runToEnd();
    }
    // 自动合并订单 from the order menu: the waiting orders of one recipient merged by hand.
    void mergeByHand()
    {
        Form1->N27Click(nullptr);
        runToEnd();
    }
    // 详单 on the parcel of `order` (its `part`-th, as stored), another street typed, 保存.
    void editAddress(const QString& order, const char* street, int part = 0)
    {
        if (!Form7) Application->CreateForm(Form7);
        locateParcelOf(order, part);
        Form1->SpeedButton17->Click();
        Form7->Edit9->SetText(QString::fromUtf8(street));
        Form7->SpeedButton1->Click();
    }

    // The order database as a build before the own-money columns left it, upgraded.
    void upgraded() { olderOrderLayoutUpgraded(); }
    // `orders` brought by `road`, automatic merging on or off.
    void bring(Bringer road, const std::vector<FakeTrade>& orders, bool merging)
    {
        Form1->CheckBox47->SetChecked(merging);   // 订单自动合并
        broughtBy(road, orders);
    }
    // Every waiting parcel numbered and printed: only where a print queue stands by
    // (PrintedRoadsTest).
    virtual void printEachParcel() { FAIL() << "printing needs the print queue of PrintedRoadsTest"; }
    QStringList memosOf(const QString& order) { return eachPart(order, QStringLiteral("卖家备注")); }
    // Each waiting parcel as its orders and the memo its head row shows: "C+D 加急 易碎".
    std::string parcelMemos()
    {
        QStringList parcels;
        for (const QStringList& row :
             stored(QStringLiteral("tid,group_concat(订单号,'+'),max(case when orderno=1 then 卖家备注 end)"),
                    QStringLiteral("statu='等待发货' group by tid"))) {
            QStringList orders = row[1].split(QLatin1Char('+'));
            orders.sort();
            parcels << orders.join(QLatin1Char('+')) + QLatin1Char(' ') + row[2];
        }
        parcels.sort();
        return parcels.join(QStringLiteral("; ")).toStdString();
    }
    QStringList itemTextsOf(const QString& order) { return eachPart(order, QStringLiteral("内件信息")); }
    // `column` of each row of `order`, in id order.
    QStringList eachPart(const QString& order, const QString& column)
    {
        QStringList values;
        for (const QStringList& row : stored(column, QStringLiteral("订单号='%1'").arg(order))) values << row.value(0);
        return values;
    }
    // Each row of `order` as "units|waybill|printed", in id order, then the number of its
    // parcels. A parcel's tid is no part of it: the road writes the order number back as
    // the tid of the part the split listed.
    QStringList partsOf(const QString& order)
    {
        const QString where = QStringLiteral("订单号='%1'").arg(order);
        QStringList parts;
        for (const QStringList& row : stored(QStringLiteral("数量,快递单号,outb>0"), where)) parts << row.join(QLatin1Char('|'));
        parts << stored(QStringLiteral("count(distinct tid)"), where).value(0).value(0) + QStringLiteral(" parcels");
        return parts;
    }
    // A and B merged, B paid weeks before A in a window that takes both in.
    void earlyPartner()
    {
        choosePaidBetween(QStringLiteral("2024-04-01"), QStringLiteral("2024-05-31"));
        again({shirt, paidOn(trousers, "2024-04-20 12:00:00")});
    }
    // The seller's window narrowed to A's month, then `page` downloaded.
    void narrowedThen(const std::vector<FakeTrade>& page)
    {
        choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        again(page);
    }
    // The rows of `order` without a street, as an older build could leave them.
    void withoutStreet(const char* order)
    {
        execSql(QStringLiteral("order.dba"),
                QStringLiteral("update shou set 详细地址=NULL where 订单号='%1'").arg(QLatin1String(order)));
    }
    // Every row without its town, as a build that knew none left it.
    void withoutTowns() { execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set town=NULL")); }

    // The recipient the head row of `order` ships to.
    QList<QStringList> recipientOf(const QString& order)
    {
        return stored(QStringLiteral("姓名,电话,地址,name,手机,省,城市,区,详细地址"),
                      QStringLiteral("订单号='%1' and orderno=1").arg(order));
    }

    // The waiting parcels, each with what it collects on delivery.
    QString collectedByParcel() { return waitingParcelsWith({QStringLiteral("代收金额")}); }

    // The amount each part of `order` collects on delivery, smallest first.
    std::string collected(const QString& order)
    {
        std::vector<double> amounts;
        for (const QStringList& row : stored(QStringLiteral("代收金额"), QStringLiteral("订单号='%1'").arg(order)))
            amounts.push_back(row.value(0).toDouble());
        std::sort(amounts.begin(), amounts.end());
        QStringList texts;
        for (const double amount : amounts) texts << QString::number(amount);
        return texts.join(QLatin1Char(' ')).toStdString();
    }

    // The units of `order` over all its parts: each unit ships once.
    int units(const QString& order)
    {
        return stored(QStringLiteral("sum(数量)"), QStringLiteral("订单号='%1'").arg(order)).value(0).value(0).toInt();
    }

    // The parts of `order` whose paid or collected amount is not a whole number of cents.
    int partsOffTheCent(const QString& order)
    {
        return stored(QStringLiteral("count(*)"),
                      QStringLiteral("订单号='%1' and (付款总额<>round(付款总额,2) or 代收金额<>round(代收金额,2))").arg(order))
            .value(0)
            .value(0)
            .toInt();
    }

    int partsNotRefunded(const QString& order)
    {
        return stored(QStringLiteral("count(*)"), QStringLiteral("订单号='%1' and coalesce(退款,'')=''").arg(order))
            .value(0)
            .value(0)
            .toInt();
    }

private:
    void locateParcelOf(const QString& order, int part = 0)
    {
        if (!Form10) Application->CreateForm(Form10);
        Form1->reopenList();
        const QString tid =
            stored(QStringLiteral("tid"), QStringLiteral("id=(select id from shou where 订单号='%1' order by id limit 1 offset %2)")
                                              .arg(order)
                                              .arg(part))
                .value(0)
                .value(0);
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, 1}));
    }
};

// Order C of the order report: three pairs of socks, paid 102 with postage 8.
ReportOrderRow socksReported()
{
    ReportOrderRow row = FileRoadTest::reportRow("C", "102");
    row.total = QStringLiteral("3");
    return row;
}

// Order C with its socks refunded and a hat added later: 50 paid for the hat.
FakeTrade socksForAHat()
{
    FakeTrade t = withAHat(socks, "50.00");
    t.payment = QStringLiteral("152.00");
    return refunded(t, 0, "102.00");
}

const FakeTrade hatShirt = withAHat(shirt, "21.00");
const FakeTrade hatSocks = withAHat(socks, "22.00");

// An order the report lists with `lines` lines, under a number it keys lines of.
ReportOrderRow reportedLines(const char* paid, const char* lines)
{
    ReportOrderRow row = FileRoadTest::reportRow("3001002003004005006", paid);
    row.lineCount = QString::fromLatin1(lines);
    return row;
}

// The order with the phones the order report lists.
FakeTrade reportPhones(FakeTrade t)
{
    t.mobile = QStringLiteral("13800138000");
    t.phone = QStringLiteral("0571-88886666");
    return t;
}

// Order D, whose one line the shop numbers as order C is numbered.
FakeTrade hatOnLineC()
{
    FakeTrade t = reportPhones(hat);
    t.lines[0].oid = QStringLiteral("C");
    return t;
}

// The order in town 古荡镇, its street named after the town.
FakeTrade inTown(FakeTrade t)
{
    t.town = QStringLiteral("古荡镇");
    t.address = QStringLiteral("古荡镇路1号");
    return t;
}

// The order as the order report lists it in town 古荡镇: the town in front of the street.
QList<ReportOrderRow> reportedInTown(const FakeTrade& t)
{
    QList<ReportOrderRow> rows = reported({t});
    rows[0].address = QStringLiteral("浙江省 杭州市 西湖区 古荡镇古荡镇路1号");
    return rows;
}
}

namespace {
// 拆分数量 of C, C brought again, B merged with both parts by hand under the listed
// part, then C brought on each road, paying less and as first, and a total typed.
std::vector<Road> listedPartHeadingAParcel()
{
    return {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
            {"brought again", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"},
            {"another order", [](RoadsTest& t) { t.again({trousers}, false); }, "B 101/8; C 34/8; C 68/0"},
            {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "B+C+C 203/16"},
            {"brought again paying less, merging off", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); },
             "B+C 161/8; C 30/8"},
            {"reported paying as first", [](RoadsTest& t) { t.importReport(reported({socks})); }, "B+C 169/8; C 34/8"},
            {"by file", [](RoadsTest& t) { t.byFile(socks, false); }, "B+C 169/8; C 34/8"},
            {"read from the shop's pages", [](RoadsTest& t) { t.bring(Bringer::WebReader, {socks}, false); },
             "B+C 169/8; C 34/8"},
            // The seller's figure for the parcel gives way once the part it holds brings other money.
            {"typed", [](RoadsTest& t) { t.typeOver("B", "150", "5"); }, "B+C 150/5; C 34/8"},
            {"typed, brought unchanged", [](RoadsTest& t) { t.again({socks}, false); }, "B+C 150/5; C 34/8"},
            {"typed, brought paying less", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); },
             "B+C 161/8; C 30/8"},
            {"paying less again", [](RoadsTest& t) { t.importReport(reported({paying(socks, "90.00")})); },
             "B+C 161/8; C 30/8"}};
}
}  // namespace

void RoadsTest::takeTheRoads()
{
    const RoadsCase& c = GetParam();
    if (std::string_view(c.name).ends_with("ByFile") && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    if (c.first.empty()) openOrdersPage();   // the orders come by the first road
    else downloadParcel(c.first);
    if (c.older) olderOrderLayoutUpgraded();
    if (c.typed) typeTotal(QStringLiteral("250"), QStringLiteral("20"));
    if (c.split) splitOffTheThirdOrder({}, {});
    ASSERT_EQ(waitingParcels().toStdString(), c.start);
    for (const Road& road : c.roads) {
        road.take(*this);
        EXPECT_EQ(waitingParcels().toStdString(), road.parcels) << road.what;
    }
}

namespace {
// The same roads over parcels the seller numbered with 录入单号 and printed with 快递单打印
// into the suite's print queue.
class PrintedRoadsTest : public SellerPrintTest<RoadsTest> {
public:
    using SellerPrintTest<RoadsTest>::archive;
    using SellerPrintTest<RoadsTest>::queryValue;
    void printEachParcel() override
    {
        int number = 100;
        for (const QStringList& parcel : stored(QStringLiteral("distinct tid"), QStringLiteral("statu='等待发货'"))) {
            const QString tid = parcel.value(0);
            const auto locate = [tid] {
                ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), tid, Form1->locateOpts)) << tid.toStdString();
            };
            typeNumber(locate, QStringLiteral("ZT%1").arg(number++));
            printWaybillOf(locate);
        }
    }
};
}  // namespace

TEST_P(RoadsTest, EachRoadLeavesEveryOrderItsMoneyOnceAndTheSellersFigureWhereHeTypedOne) { takeTheRoads(); }
TEST_P(PrintedRoadsTest, EachRoadLeavesEveryOrderItsMoneyOnceAndTheSellersFigureWhereHeTypedOne) { takeTheRoads(); }

namespace {
// 分单 takes the listed part out of a parcel merged by hand: the copy stays with D,
// whichever road brings the order again with merging off, its parcel showing what its
// rows bring now; D brought again leaves, as any order does, and the copy stays a
// parcel of its own beside the listed part.
std::vector<Road> quantityPartSplitIntoAnotherParcel()
{
    return {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
            {"another order", [](RoadsTest& t) { t.again({hat}, false); }, "C 34/8; C 68/0; D 103/8"},
            {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "C+C+D 205/16"},
            {"the listed part split off", [](RoadsTest& t) { t.splitOffRow("C", "袜子", 1); }, "C 34/8; C+D 171/8"},
            {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C+D 171/8"},
            {"reported paying less", [](RoadsTest& t) { t.importReport(reported({paying(socks, "90.00")})); },
             "C 30/8; C+D 163/8"},
            {"downloaded paying as first", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C+D 171/8"},
            {"by file", [](RoadsTest& t) { t.byFile(socks, false); }, "C 34/8; C+D 171/8"},
            {"D downloaded",
             [](RoadsTest& t) {
                 t.again({hat}, false);
                 EXPECT_EQ(t.units("C"), 3);
             },
             "C 34/8; C 68/0; D 103/8"},
            {"C downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0; D 103/8"},
            {"both again, merging on", [](RoadsTest& t) { t.again({socks, hat}); }, "C+C+D 205/16"}};
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Roads, RoadsTest,
    ::testing::Values(
        RoadsCase{"AddressEditedThenBothAgain", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"address edited", [](RoadsTest& t) { t.editAddress("A", "文二路9号"); }, "A+B 250/20"},
                   {"both again", [](RoadsTest& t) { t.again({shirt, trousers}); }, "A+B 250/20"}}},
        RoadsCase{"AddressEditedThenThePartnerAgain", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"address edited", [](RoadsTest& t) { t.editAddress("A", "文二路9号"); }, "A+B 250/20"},
                   {"the partner again", [](RoadsTest& t) { t.again({trousers}); }, "A 100/8; B 101/8"},
                   {"both again", [](RoadsTest& t) { t.again({shirt, trousers}); }, "A+B 201/16"}}},
        RoadsCase{"TypedAgainThenThePartnerMovesAway", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"typed again", [](RoadsTest& t) { t.typeOver("A", "260", "20"); }, "A+B 260/20"},
                   {"the partner moves", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); }, "A 100/8; B 101/8"},
                   {"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A+C 150/16; B 101/8"}}},
        RoadsCase{"TypedAgainThenANewcomer", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"the partner again", [](RoadsTest& t) { t.again({trousers}); }, "A+B 250/20"},
                   {"typed again", [](RoadsTest& t) { t.typeOver("A", "260", "20"); }, "A+B 260/20"},
                   {"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A+B+C 310/28"},
                   {"the partner moves", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); },
                    "A+C 150/16; B 101/8"}}},
        // The split-off order's money stays in what the unknown orders bring when the seller
        // types the rest's figure afterwards: it leaves that sum when the order comes.
        RoadsCase{"SplitThenTypedThenTheSplitOffOrderRejoins", {shirt, trousers, socks}, true, false, true,
                  "A+B 303/24; C 0/0",
                  {{"typed", [](RoadsTest& t) { t.typeOver("A", "190", "12"); }, "A+B 190/12; C 0/0"},
                   {"a newcomer", [](RoadsTest& t) { t.again({hat}); }, "A+B+C+D 293/20"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}); }, "A+B+C+D 395/28"},
                   {"a partner moves", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); },
                    "A+C+D 305/24; B 101/8"}}},
        RoadsCase{"SplitThenTypedThenAPartnerMovesFirst", {shirt, trousers, socks}, true, false, true,
                  "A+B 303/24; C 0/0",
                  {{"typed", [](RoadsTest& t) { t.typeOver("A", "190", "12"); }, "A+B 190/12; C 0/0"},
                   {"a partner moves", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}, false); },
                    "A 202/16; B 101/8; C 0/0"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}, false); }, "A 100/8; B 101/8; C 102/8"}}},
        RoadsCase{"TypedSplitLapsedThenTypedAgain", {shirt, trousers, socks}, true, true, true, "A+B 250/20; C 0/0",
                  {{"the head moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}, false); },
                    "A 100/8; B 203/16; C 0/0"},
                   {"typed again", [](RoadsTest& t) { t.typeOver("B", "190", "12"); }, "A 100/8; B 190/12; C 0/0"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}, false); }, "A 100/8; B 190/12; C 102/8"},
                   {"a newcomer", [](RoadsTest& t) { t.again({hat}); }, "A 100/8; B+C+D 395/28"}}},
        RoadsCase{"ALineOfTheStayingPartRefunded", {hatShirt, trousers, socks}, false, false, true,
                  "A+A+B 201/16; C 102/8",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatShirt, 1, "21.00")}); }, "A+A+B+C 282/24"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}); }, "A+A+B+C 282/24"}}},
        RoadsCase{"ALineOfTheStayingPartOfAnOlderTypedParcelRefunded", {hatShirt, trousers, socks}, true, true, true,
                  "A+A+B 250/20; C 0/0",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatShirt, 1, "21.00")}); }, "A+A+B+C 282/24"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}); }, "A+A+B+C 282/24"}}},
        RoadsCase{"ALineOfTheSplitOffOrderRefunded", {shirt, trousers, hatSocks}, false, false, true,
                  "A+B+C 201/16; C 102/8",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatSocks, 0, "80.00")}); }, "A+B+C+C 223/24"}}},
        RoadsCase{"ALineOfTheSplitOffOrderOfAnOlderParcelRefunded", {shirt, trousers, hatSocks}, true, false, true,
                  "A+B+C 303/24; C 0/0",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatSocks, 0, "80.00")}); }, "A+B+C+C 223/24"}}},
        // 拆分数量 ships one of three now and two later: each parcel shows its share of
        // what the order brings at once, and the order brought again is shared the same
        // way, counted once.
        RoadsCase{"QuantitySplitThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"brought again", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"},
                   {"a second time", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"}}},
        RoadsCase{"QuantitySplitOfAnUpgradedOrderThenBroughtAgain", {socks}, true, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"brought again", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"},
                   {"a second time", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"}}},
        // The split shares what the order brings, not the figure typed over the whole: the
        // parcels are new orders, each showing its own money until the seller types again.
        RoadsCase{"QuantitySplitOfATypedOrderThenBroughtAgain", {socks}, true, true, false, "C 250/20",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"brought again", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"}}},
        // A figure the seller types for the parcel that stays, at the split, is his.
        RoadsCase{"QuantitySplitTypedForTheStayingParcelThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  {{"split, typed", [](RoadsTest& t) { t.splitQuantity("C", "1", 0, "40"); }, "C 40/8; C 68/0"},
                   {"brought again", [](RoadsTest& t) { t.again({socks}, false); }, "C 40/8; C 68/0"}}},
        // Paid on delivery: each parcel collects its share, as the download then shares it.
        RoadsCase{"QuantitySplitOfAnOrderPaidOnDeliveryThenBroughtAgain", {onDelivery(socks)}, false, false, false,
                  "C 102/8",
                  {{"split",
                    [](RoadsTest& t) {
                        t.splitQuantity("C", "1");
                        EXPECT_EQ(t.collected("C"), "34 68");
                    },
                    "C 34/8; C 68/0"},
                   {"brought again",
                    [](RoadsTest& t) {
                        t.again({onDelivery(socks)}, false);
                        EXPECT_EQ(t.collected("C"), "34 68");
                    },
                    "C 34/8; C 68/0"}}},
        // An order file brings no money: the order keeps what the download brought.
        RoadsCase{"QuantitySplitAfterAnEncryptedFileThenDownloaded", {socks}, false, false, false, "C 102/8",
                  {{"from the file",
                    [](RoadsTest& t) {
                        t.importEncrypted(QStringList{socks.tid, socks.name, socks.mobile,
                                                      socks.state + socks.city + socks.district + socks.address, "袜子*3"});
                    },
                    "C 102/8"},
                   {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"}}},
        RoadsCase{"QuantitySplitThenBroughtAgainWithMerging", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"brought again, merged", [](RoadsTest& t) { t.again({socks}); }, "C+C 102/8"},
                   {"the merged parts brought again",
                    [](RoadsTest& t) {
                        t.again({socks});
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C+C 102/8"}}},
        // The parts merged by hand with another order of the recipient: the order brought
        // again still ships each unit once and counts its money once.
        RoadsCase{"QuantitySplitThenMergedByHandWithAnotherOrderThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"another order", [](RoadsTest& t) { t.again({hat}, false); }, "C 34/8; C 68/0; D 103/8"},
                   {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "C+C+D 205/16"},
                   {"brought again",
                    [](RoadsTest& t) {
                        t.again({socks, hat});
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C+C+D 205/16"},
                   {"brought again paying less",
                    [](RoadsTest& t) {
                        t.again({paying(socks, "90.00"), hat});
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C+C+D 193/16"},
                   // Not merged again: the listed part stands alone, the copy stays with D.
                   {"brought again, merging off",
                    [](RoadsTest& t) {
                        t.again({paying(socks, "90.00")}, false);
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C 30/8; C+D 163/8"}}},
        RoadsCase{"AQuantityPartSplitIntoAnotherParcelThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  quantityPartSplitIntoAnotherParcel()},
        RoadsCase{"AQuantityPartOfAnUpgradedOrderSplitIntoAnotherParcelThenBroughtAgain", {socks}, true, false, false, "C 102/8",
                  quantityPartSplitIntoAnotherParcel()},
        // The listed part heads the parcel merged by hand, named after the order: brought
        // again with merging off it leaves, and the part it leaves there heads the parcel
        // under a name of its own, on every road, fresh or upgraded.
        RoadsCase{"AQuantityPartLeftInAParcelNamedAfterItsOrderThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  listedPartHeadingAParcel()},
        RoadsCase{"AQuantityPartOfAnUpgradedOrderLeftInAParcelNamedAfterItsOrderThenBroughtAgain", {socks}, true, false,
                  false, "C 102/8", listedPartHeadingAParcel()},
        // Paid on delivery: the parcel the part stays in collects the part's new share.
        RoadsCase{"AQuantityPartPaidOnDeliveryLeftInAParcelThenBroughtPayingLess", {onDelivery(socks)}, false, false, false,
                  "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"brought again", [](RoadsTest& t) { t.again({onDelivery(socks)}, false); }, "C 34/8; C 68/0"},
                   {"another order", [](RoadsTest& t) { t.again({trousers}, false); }, "B 101/8; C 34/8; C 68/0"},
                   {"merged by hand",
                    [](RoadsTest& t) {
                        t.mergeByHand();
                        EXPECT_EQ(t.collected("C"), "0 102");
                    },
                    "B+C+C 203/16"},
                   {"brought paying less, merging off",
                    [](RoadsTest& t) {
                        t.again({onDelivery(paying(socks, "90.00"))}, false);
                        EXPECT_EQ(t.collected("C"), "30 60");
                    },
                    "B+C 161/8; C 30/8"}}},
        // Two parts of the order, each in a parcel with another order: each parcel shows its
        // part's new share at once.
        RoadsCase{"TwoQuantityPartsInTwoParcelsThenBroughtPayingLess", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"the copy split", [](RoadsTest& t) { t.splitQuantity("C", "1", 1); }, "C 34/0; C 34/0; C 34/8"},
                   {"one part moved", [](RoadsTest& t) { t.editAddress("C", "文二路2号", 2); }, "C 34/0; C 34/0; C 34/8"},
                   {"two other orders", [](RoadsTest& t) { t.again({trousers, movedTo(hat, "文二路2号")}, false); },
                    "B 101/8; C 34/0; C 34/0; C 34/8; D 103/8"},
                   {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "B+C+C 169/16; C+D 137/8"},
                   {"brought paying less", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); },
                    "B+C 131/8; C 30/8; C+D 133/8"},
                   // Refunded, no part ships: the parcels count their other orders only.
                   {"refunded", [](RoadsTest& t) { t.again({refunded(paying(socks, "90.00"))}, false); },
                    "B+C 101/8; C 30/8; C+D 103/8"}}},
        RoadsCase{"QuantitySplitThenMergedByHandThenReportedPayingLess", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport(reported({socks})); }, "C 102/8"},
                   {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"another order reported", [](RoadsTest& t) { t.importReport(reported({hat})); },
                    "C 34/8; C 68/0; D 103/8"},
                   {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "C+C+D 205/16"},
                   {"reported paying less, merging on",
                    [](RoadsTest& t) {
                        Form1->CheckBox47->SetChecked(true);   // 订单自动合并
                        t.importReport(reported({paying(socks, "90.00")}));
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C+C+D 193/16"}}},
        RoadsCase{"QuantitySplitThenANewcomer", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"a newcomer and the order", [](RoadsTest& t) { t.again({hat, socks}); }, "C+C+D 205/16"}}},
        RoadsCase{"QuantitySplitThenTheOrderReportAgain", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 102/8"},
                   {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"reported again", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 34/8; C 68/0"},
                   {"a second time", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 34/8; C 68/0"}}},
        RoadsCase{"QuantitySplitTwiceThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"the rest split", [](RoadsTest& t) { t.splitQuantity("C", "1", 1); }, "C 34/0; C 34/0; C 34/8"},
                   {"brought again", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/0; C 34/0; C 34/8"}}},
        // Odd cents over three units, paid on delivery: each parcel shows and collects a
        // whole number of cents, the two adding up to what the order brings.
        RoadsCase{"QuantitySplitOfOddCentsPaidOnDelivery", {onDelivery(order(QStringLiteral("E"), "100.05", "袜子", 3))},
                  false, false, false, "E 100.05/8",
                  {{"split",
                    [](RoadsTest& t) {
                        t.splitQuantity("E", "1");
                        EXPECT_EQ(t.collected("E"), "33.35 66.7");
                        EXPECT_EQ(t.partsOffTheCent("E"), 0);
                    },
                    "E 33.35/8; E 66.7/0"},
                   {"brought again",
                    [](RoadsTest& t) {
                        t.again({onDelivery(order(QStringLiteral("E"), "100.05", "袜子", 3))}, false);
                        EXPECT_EQ(t.collected("E"), "33.35 66.7");
                        EXPECT_EQ(t.partsOffTheCent("E"), 0);
                    },
                    "E 33.35/8; E 66.7/0"}}},
        // The listed part split once more: three parts, each its share, the line once.
        RoadsCase{"QuantitySplitThenTheListedPartSplitThenBroughtAgain", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "2"); }, "C 34/0; C 68/8"},
                   {"the listed part split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/0; C 34/0; C 34/8"},
                   {"brought again",
                    [](RoadsTest& t) {
                        t.again({socks}, false);
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C 34/0; C 34/0; C 34/8"}}},
        // The order report brings the order with a changed payment: both parts share it.
        RoadsCase{"QuantitySplitThenTheReportBringsAChangedPayment", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 102/8"},
                   {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"reported with less", [](RoadsTest& t) {
                        ReportOrderRow less = socksReported();
                        less.paid = QStringLiteral("90");
                        t.importReport({less});
                    }, "C 30/8; C 60/0"}}},
        RoadsCase{"QuantitySplitThenTheLineRefunded", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   // The refund is of the whole line: no part of it is to be shipped.
                   {"refunded",
                    [](RoadsTest& t) {
                        t.again({refunded(socks)}, false);
                        EXPECT_EQ(t.partsNotRefunded("C"), 0);
                    },
                    "C 34/8; C 68/0"}}},
        // The shop's page listing the order twice writes it once; a line brought with more
        // units shares them, and its money, over the parts as the split shared them.
        RoadsCase{"QuantitySplitThenTheOrderTwiceInOneDownload", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"twice in one download",
                    [](RoadsTest& t) {
                        t.again({socks, socks}, false);
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C 34/8; C 68/0"},
                   {"twice, merging on",
                    [](RoadsTest& t) {
                        t.again({socks, socks});
                        EXPECT_EQ(t.units("C"), 3);
                    },
                    "C+C 102/8"}}},
        // The figure typed for the staying parcel gives way once the order brings other
        // money, and the order brought so again ends the same.
        RoadsCase{"QuantitySplitTypedForTheStayingParcelThenBroughtPayingLess", {socks}, false, false, false, "C 102/8",
                  {{"split, typed", [](RoadsTest& t) { t.splitQuantity("C", "1", 0, "40"); }, "C 40/8; C 68/0"},
                   {"paying less", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); }, "C 30/8; C 60/0"},
                   {"paying less again", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); }, "C 30/8; C 60/0"},
                   {"merged", [](RoadsTest& t) { t.again({paying(socks, "90.00")}); }, "C+C 90/8"}}},
        // A memo typed before the split is saved by 确定 with the split's share, which is
        // no figure of the seller's: the order brought paying less shares what it brings.
        RoadsCase{"QuantitySplitAfterAMemoTypedThenBroughtPayingLess", {onDelivery(socks)}, true, false, false, "C 102/8",
                  {{"memo, split", [](RoadsTest& t) { t.splitQuantity("C", "1", 0, nullptr, "易碎"); }, "C 34/8; C 68/0"},
                   {"paying less",
                    [](RoadsTest& t) {
                        t.again({onDelivery(paying(socks, "90.00"))}, false);
                        EXPECT_EQ(t.collected("C"), "30 60");
                    },
                    "C 30/8; C 60/0"}}},
        RoadsCase{"QuantitySplitThenBroughtWithMoreUnits", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"six units",
                    [](RoadsTest& t) {
                        t.again({order(QStringLiteral("C"), "204.00", "袜子", 6)}, false);
                        EXPECT_EQ(t.units("C"), 6);
                    },
                    "C 136/0; C 68/8"}}},
        // The split-off order's money is in what the lone order B shows when the seller types
        // its figure: B brought again unchanged keeps it, and the split-off order then takes
        // only its own money out of what B's orders bring.
        RoadsCase{"TypedOnALoneOrderHoldingASplitOffOrdersMoneyThenBroughtAgain", {shirt, trousers, socks}, true, true, true,
                  "A+B 250/20; C 0/0",
                  {{"the head moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}, false); },
                    "A 100/8; B 203/16; C 0/0"},
                   {"typed again", [](RoadsTest& t) { t.typeOver("B", "190", "12"); }, "A 100/8; B 190/12; C 0/0"},
                   {"B again", [](RoadsTest& t) { t.again({trousers}, false); }, "A 100/8; B 190/12; C 0/0"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}, false); }, "A 100/8; B 190/12; C 102/8"},
                   {"B a third time", [](RoadsTest& t) { t.again({trousers}, false); }, "A 100/8; B 190/12; C 102/8"}}},
        // 拆分数量 of the order 分单 took out: the order brought again is shared over its two
        // parts and leaves the staying part what it brought, known or not before the split.
        RoadsCase{"SplitThenTheSplitOffOrderSplitByQuantity", {shirt, trousers, socks}, false, false, true,
                  "A+B 201/16; C 102/8",
                  {{"split by quantity", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "A+B 201/16; C 34/8; C 68/0"},
                   {"all again", [](RoadsTest& t) { t.again({shirt, trousers, socks}, false); },
                    "A 100/8; B 101/8; C 34/8; C 68/0"}}},
        RoadsCase{"SplitOfAnOlderParcelThenTheSplitOffOrderSplitByQuantity", {shirt, trousers, socks}, true, false, true,
                  "A+B 303/24; C 0/0",
                  {{"split by quantity", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "A+B 303/24; C 0/0; C 0/0"},
                   {"the split-off order again", [](RoadsTest& t) { t.again({socks}, false); }, "A+B 201/16; C 34/8; C 68/0"},
                   {"all again", [](RoadsTest& t) { t.again({shirt, trousers, socks}, false); },
                    "A 100/8; B 101/8; C 34/8; C 68/0"}}},
        RoadsCase{"DownloadedThenReported", {socks}, false, false, false, "C 102/8",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 102/8"}}},
        // The same order of one line on two roads, each keying its line its own way: the
        // download by the shop's line id, the order report by the order number.
        RoadsCase{"ReportedThenDownloaded", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 102/8"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 102/8"}}},
        RoadsCase{"SplitOfAnOlderParcelThenTheReportThenTheDownload", {shirt, trousers, socks}, true, false, true,
                  "A+B 303/24; C 0/0",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "A+B 201/16; C 102/8"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "A+B 201/16; C 102/8"},
                   {"reported again", [](RoadsTest& t) { t.importReport({socksReported()}); }, "A+B 201/16; C 102/8"}}},
        // The order report finds a one-line order by its order number: the line keeps the
        // shop's line id, by which the download finds it once the order has a second line.
        RoadsCase{"ALineRefundedAndAnotherAddedThenReportedThenDownloaded", {}, false, false, false, "",
                  {{"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 102/8"},
                   {"refunded, a hat added", [](RoadsTest& t) { t.again({socksForAHat()}, false); }, "C+C 50/8"},
                   {"reported", [](RoadsTest& t) { t.importReport({FileRoadTest::reportRow("C", "50")}); }, "C+C 50/8"},
                   {"downloaded again", [](RoadsTest& t) { t.again({socksForAHat()}, false); }, "C+C 50/8"}}},
        // The download fills in the goods of a line the report brought: the split's copy
        // stays a part of that line on both roads.
        RoadsCase{"ReportedThenSplitByQuantityThenEachRoadInTurn", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 102/8"},
                   {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"reported again", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 34/8; C 68/0"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"},
                   {"reported once more", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 34/8; C 68/0"},
                   {"downloaded once more", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"}}},
        // The seller's figure over the older parcel holds the split-off order's money: it leaves
        // the figure when the order comes, on either road.
        RoadsCase{"SplitOfAnOlderTypedParcelThenTheReportThenTheDownload", {shirt, trousers, socks}, true, true, true,
                  "A+B 250/20; C 0/0",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "A+B 148/12; C 102/8"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "A+B 148/12; C 102/8"},
                   {"the head moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}, false); },
                    "A 100/8; B 101/8; C 102/8"}}},
        RoadsCase{"SplitOfAnOlderTypedParcelThenTheDownload", {shirt, trousers, socks}, true, true, true,
                  "A+B 250/20; C 0/0",
                  {{"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "A+B 148/12; C 102/8"},
                   {"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "A+B 148/12; C 102/8"}}},
        // The order of the refunded line leaves the older typed parcel: it takes what it
        // brings after the refund, the partner keeps its own.
        RoadsCase{"ARefundedOrderOfAnOlderTypedParcelMovesAway", {hatShirt, trousers}, true, true, false, "A+A+B 250/20",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatShirt, 1, "21.00")}); }, "A+A+B 180/16"},
                   {"it moves", [](RoadsTest& t) { t.again({movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")}); },
                    "A+A 79/8; B 101/8"}}},
        RoadsCase{"ARefundedOrderOfAnOlderTypedParcelMovesAwayAtOnce", {hatShirt, trousers}, true, true, false,
                  "A+A+B 250/20",
                  {{"refunded and moved", [](RoadsTest& t) { t.again({movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")}); },
                    "A+A 79/8; B 101/8"}}},
        RoadsCase{"ARefundedOrderOfAnOlderTypedParcelMovesAwayNotMerged", {hatShirt, trousers}, true, true, false,
                  "A+A+B 250/20",
                  {{"refunded and moved",
                    [](RoadsTest& t) { t.again({movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")}, false); },
                    "A+A 79/8; B 101/8"}}},
        // The parcel is named after the order of its first row: that order leaving with
        // more than one row, or to join another order, takes the name along.
        RoadsCase{"ARefundedOrderOfAParcelMovesAway", {hatShirt, trousers}, false, false, false, "A+A+B 201/16",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatShirt, 1, "21.00")}); }, "A+A+B 180/16"},
                   {"it moves", [](RoadsTest& t) { t.again({movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")}); },
                    "A+A 79/8; B 101/8"}}},
        RoadsCase{"AnOrderOfTwoLinesHeadingAParcelMovesAway", {hatShirt, trousers}, false, false, false, "A+A+B 201/16",
                  {{"it moves", [](RoadsTest& t) { t.again({movedTo(hatShirt, "文二路2号")}); }, "A+A 100/8; B 101/8"}}},
        RoadsCase{"TheHeadMovesWhereAnotherOrderWaits", {shirt, trousers}, false, false, false, "A+B 201/16",
                  {{"it moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号"), movedTo(socks, "文二路2号")}); },
                    "A+C 202/16; B 101/8"}}},
        RoadsCase{"TheHeadOfAnOlderTypedParcelMovesWhereAnotherOrderWaits", {shirt, trousers}, true, true, false,
                  "A+B 250/20",
                  {{"it moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号"), movedTo(socks, "文二路2号")}); },
                    "A+C 202/16; B 101/8"}}},
        // An order of one line the report brought, keyed by its order number, later gains a
        // line: the download finds the report's row as the order's first line.
        RoadsCase{"ReportedThenTheOrderGainsALine", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport({socksReported()}); }, "C 102/8"},
                   {"refunded, a hat added", [](RoadsTest& t) { t.again({socksForAHat()}, false); }, "C+C 50/8"},
                   {"downloaded again", [](RoadsTest& t) { t.again({socksForAHat()}, false); }, "C+C 50/8"}}},
        RoadsCase{"ReportedThenReportedWithASecondLine", {}, false, false, false, "",
                  {{"reported", [](RoadsTest& t) { t.importReport({reportedLines("102", "1")}); }, "3001002003004005006 102/8"},
                   {"with a second line", [](RoadsTest& t) { t.importReport({reportedLines("50", "2")}); },
                    "3001002003004005006+3001002003004005006 50/8"},
                   {"again", [](RoadsTest& t) { t.importReport({reportedLines("50", "2")}); },
                    "3001002003004005006+3001002003004005006 50/8"}}},
        RoadsCase{"TwoOrdersOfOneBuyerOnBothRoads", {}, false, false, false, "",
                  {{"reported, merged",
                    [](RoadsTest& t) {
                        Form1->CheckBox47->SetChecked(true);   // 订单自动合并
                        t.importReport(reported({socks, hat}));
                    },
                    "C+D 205/16"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks, hat}); }, "C+D 205/16"},
                   {"reported again", [](RoadsTest& t) { t.importReport(reported({socks, hat})); }, "C+D 205/16"}}},
        RoadsCase{"ALineNumberedAsAnotherOrder", {}, false, false, false, "",
                  {{"C reported", [](RoadsTest& t) { t.importReport(reported({socks})); }, "C 102/8"},
                   {"D downloaded", [](RoadsTest& t) { t.again({hatOnLineC()}); }, "C+D 205/16"},
                   {"C downloaded", [](RoadsTest& t) { t.again({reportPhones(socks)}); }, "C+D 205/16"},
                   {"C reported again", [](RoadsTest& t) { t.importReport(reported({socks})); }, "C+D 205/16"},
                   {"D again", [](RoadsTest& t) { t.again({hatOnLineC()}); }, "C+D 205/16"}}},
        RoadsCase{"TwoMembersOfAnOlderTypedParcelMoveInOneDownload", {shirt, trousers, hat}, true, true, false,
                  "A+B+D 250/20",
                  {{"two move", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号"), movedTo(hat, "文二路2号")}); },
                    "A 100/8; B+D 204/16"}}},
        RoadsCase{"TheHeadAndAMemberOfAnOlderTypedParcelMoveInOneDownload", {shirt, trousers, hat}, true, true, false,
                  "A+B+D 250/20",
                  {{"two move",
                    [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号"), movedTo(trousers, "文二路2号")}, false); },
                    "A 100/8; B 101/8; D 103/8"}}},
        RoadsCase{"AnOrderMovesBetweenTwoOlderTypedParcels", {shirt, trousers}, false, false, false, "A+B 201/16",
                  {{"another parcel", [](RoadsTest& t) { t.again({movedTo(socks, "文二路2号"), movedTo(hat, "文二路2号")}); },
                    "A+B 201/16; C+D 205/16"},
                   {"upgraded, both typed",
                    [](RoadsTest& t) {
                        t.upgraded();
                        t.typeOver("A", "250", "20");
                        t.typeOver("C", "210", "20");
                    },
                    "A+B 250/20; C+D 210/20"},
                   {"B moves there", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); },
                    "A 100/8; B+C+D 311/28"},
                   {"B back", [](RoadsTest& t) { t.again({trousers}); }, "A+B 201/16; C+D 210/20"},
                   {"the head A moves there", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}); },
                    "A+C+D 310/28; B 101/8"}}},
        RoadsCase{"AnOlderParcelWithoutTowns", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"towns emptied, a newcomer",
                    [](RoadsTest& t) {
                        t.withoutTowns();
                        t.again({socks});
                    },
                    "A+B+C 352/28"},
                   {"the partner moves", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); },
                    "A+C 202/16; B 101/8"}}},
        RoadsCase{"AnOlderParcelWithAMemberWithoutStreet", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"B's street emptied, a newcomer",
                    [](RoadsTest& t) {
                        t.withoutStreet("B");
                        t.again({socks});
                    },
                    "A+B+C 352/28"},
                   {"the newcomer again", [](RoadsTest& t) { t.again({socks}); }, "A+B+C 352/28"}}},
        // The seller's window leaves out a partner paid earlier: the parcel is still weighed whole.
        RoadsCase{"APartnerOfAnOlderTypedParcelPaidBeforeTheWindowThenANewcomer", {}, false, false, false, "",
                  {{"merged", [](RoadsTest& t) { t.earlyPartner(); }, "A+B 201/16"},
                   {"upgraded, typed",
                    [](RoadsTest& t) {
                        t.upgraded();
                        t.typeOver("A", "250", "20");
                    },
                    "A+B 250/20"},
                   {"window narrowed, a newcomer", [](RoadsTest& t) { t.narrowedThen({socks}); }, "A+B+C 352/28"}}},
        // The head leaves from within the window: the partner paid before it, which the
        // pass over the window does not read, is still the parcel of its own that stays.
        RoadsCase{"TheHeadLeavesAPartnerPaidBeforeTheWindow", {}, false, false, false, "",
                  {{"merged", [](RoadsTest& t) { t.earlyPartner(); }, "A+B 201/16"},
                   {"window narrowed, the head moves",
                    [](RoadsTest& t) { t.narrowedThen({movedTo(paying(shirt, "90.00"), "文二路2号")}); }, "A 90/8; B 101/8"},
                   {"typed over the partner", [](RoadsTest& t) { t.typeOver("B", "150", "10"); }, "A 90/8; B 150/10"}}},
        // The copy's order left its parcel with merging off: the editor weighs the copy's
        // parcel without the order, and the figure typed over it holds while the order comes unchanged.
        RoadsCase{"ATotalTypedOverTheCopysParcelItsOrderLeft", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"another order", [](RoadsTest& t) { t.again({hat}, false); }, "C 34/8; C 68/0; D 103/8"},
                   {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "C+C+D 205/16"},
                   {"C paying less, merging off", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); },
                    "C 30/8; C+D 163/8"},
                   {"typed over the copy's parcel", [](RoadsTest& t) { t.typeOver("D", "150", "10"); }, "C 30/8; C+D 150/10"},
                   {"C unchanged", [](RoadsTest& t) { t.again({paying(socks, "90.00")}, false); }, "C 30/8; C+D 150/10"},
                   {"C paying as first", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C+D 171/8"}}},
        RoadsCase{"ALoneOrderHoldingASplitOffOrdersMoneyReported", {shirt, trousers, socks}, true, true, true,
                  "A+B 250/20; C 0/0",
                  {{"the head moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}, false); },
                    "A 100/8; B 203/16; C 0/0"},
                   {"B reported", [](RoadsTest& t) { t.importReport(reported({trousers})); }, "A 100/8; B 101/8; C 0/0"},
                   {"the split-off order reported", [](RoadsTest& t) { t.importReport(reported({socks})); },
                    "A 100/8; B 101/8; C 102/8"},
                   {"B downloaded", [](RoadsTest& t) { t.again({trousers}, false); }, "A 100/8; B 101/8; C 102/8"}}},
        // The editor shows the street without the town and stores it with the town in front.
        RoadsCase{"AStreetNamedAfterItsTownTypedThenBroughtAgain", {inTown(shirt), inTown(trousers)}, true, false, false,
                  "A+B 201/16",
                  {{"typed", [](RoadsTest& t) { t.typeOver("A", "250", "20"); }, "A+B 250/20"},
                   {"both again", [](RoadsTest& t) { t.again({inTown(shirt), inTown(trousers)}); }, "A+B 250/20"},
                   {"a newcomer", [](RoadsTest& t) { t.again({inTown(socks)}); }, "A+B+C 352/28"}}},
        // The report writes the town in front of a street that begins with it again.
        RoadsCase{"AStreetNamedAfterItsTownOnBothRoads", {}, false, false, false, "",
                  {{"A downloaded", [](RoadsTest& t) { t.again({reportPhones(inTown(shirt))}); }, "A 100/8"},
                   {"B reported", [](RoadsTest& t) { t.importReport(reportedInTown(trousers)); }, "A+B 201/16"},
                   {"both again", [](RoadsTest& t) { t.again({reportPhones(inTown(shirt)), reportPhones(inTown(trousers))}); },
                    "A+B 201/16"}}},
        RoadsCase{"ALoneOrderHoldingASplitOffOrdersMoneyBroughtAgain", {shirt, trousers, socks}, true, true, true,
                  "A+B 250/20; C 0/0",
                  {{"the head moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}, false); },
                    "A 100/8; B 203/16; C 0/0"},
                   {"B again", [](RoadsTest& t) { t.again({trousers}, false); }, "A 100/8; B 101/8; C 0/0"},
                   {"the split-off order", [](RoadsTest& t) { t.again({socks}, false); }, "A 100/8; B 101/8; C 102/8"}}},
        // An encrypted order file brings no money: an order of an older parcel, whose own
        // money is not known, stays in it through the file, whatever the file says of its
        // recipient, and leaves when a download brings what it is worth. An order whose
        // money is known leaves by the file as by the download.
        RoadsCase{"ThePartnerOfAnOlderTypedParcelMovesAwayByFile", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"moved by file", [](RoadsTest& t) { t.byFile(movedTo(trousers, "文二路2号")); }, "A+B 250/20"},
                   {"then downloaded", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); }, "A 100/8; B 101/8"},
                   {"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A+C 150/16; B 101/8"}}},
        RoadsCase{"ThePartnerOfAnOlderTypedParcelMovesAwayMergingOffByFile", {shirt, trousers}, true, true, false,
                  "A+B 250/20",
                  {{"moved by file", [](RoadsTest& t) { t.byFile(movedTo(trousers, "文二路2号"), false); }, "A+B 250/20"},
                   {"unchanged by file", [](RoadsTest& t) { t.byFile(trousers, false); }, "A+B 250/20"},
                   {"then downloaded", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}, false); },
                    "A 100/8; B 101/8"}}},
        // The head's recipient is the parcel's: the orders staying in it ship where they did.
        RoadsCase{"TheHeadOfAnOlderTypedParcelMovesAwayByFile", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"moved by file",
                    [](RoadsTest& t) {
                        const QList<QStringList> before = t.recipientOf("A");
                        t.byFile(movedTo(shirt, "文二路2号"));
                        EXPECT_EQ(t.recipientOf("A"), before) << "the parcel's recipient";
                    },
                    "A+B 250/20"},
                   {"a newcomer where the parcel ships", [](RoadsTest& t) { t.again({newcomer}); }, "A+B+C 300/28"}}},
        // What the file left on the head row still shows the download that the order moved.
        RoadsCase{"TheDownloadTakesOutTheHeadMovedByFile", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"moved by file", [](RoadsTest& t) { t.byFile(movedTo(shirt, "文二路2号")); }, "A+B 250/20"},
                   {"then downloaded", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}); }, "A 100/8; B 101/8"},
                   {"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A 100/8; B+C 151/16"}}},
        RoadsCase{"TheDownloadTakesOutTheHeadMovedByFileMergingOffByFile", {shirt, trousers}, true, true, false,
                  "A+B 250/20",
                  {{"moved by file", [](RoadsTest& t) { t.byFile(movedTo(shirt, "文二路2号"), false); }, "A+B 250/20"},
                   {"then downloaded", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}, false); },
                    "A 100/8; B 101/8"}}},
        RoadsCase{"ThePartnerOfAnOlderTypedParcelAgainThenTheHeadMovesByFile", {shirt, trousers}, true, true, false,
                  "A+B 250/20",
                  {{"the partner by file", [](RoadsTest& t) { t.byFile(trousers); }, "A+B 250/20"},
                   {"the head moves", [](RoadsTest& t) { t.again({movedTo(shirt, "文二路2号")}); }, "A 100/8; B 101/8"}}},
        RoadsCase{"ANewcomerToAnOlderTypedParcelMovesAwayByFile", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A+B+C 300/28"},
                   {"it moves by file", [](RoadsTest& t) { t.byFile(movedTo(newcomer, "文二路2号")); },
                    "A+B 250/20; C 50/8"},
                   {"the partner moves", [](RoadsTest& t) { t.again({movedTo(trousers, "文二路2号")}); },
                    "A 100/8; B 101/8; C 50/8"}}},
        RoadsCase{"ANewcomerToAnOlderTypedParcelLeavesMergingOffByFile", {shirt, trousers}, true, true, false, "A+B 250/20",
                  {{"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A+B+C 300/28"},
                   {"by file, merging off", [](RoadsTest& t) { t.byFile(newcomer, false); }, "A+B 250/20; C 50/8"},
                   {"downloaded, merging on", [](RoadsTest& t) { t.again({newcomer}); }, "A+B+C 300/28"}}},
        RoadsCase{"ARefundedOrderOfAnOlderTypedParcelMovesAwayByFile", {hatShirt, trousers}, true, true, false,
                  "A+A+B 250/20",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatShirt, 1, "21.00")}); }, "A+A+B 180/16"},
                   {"it moves by file", [](RoadsTest& t) { t.byFile(movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")); },
                    "A+A 79/8; B 101/8"},
                   {"then downloaded", [](RoadsTest& t) { t.again({movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")}); },
                    "A+A 79/8; B 101/8"},
                   {"a newcomer", [](RoadsTest& t) { t.again({newcomer}); }, "A+A 79/8; B+C 151/16"}}},
        RoadsCase{"ARefundedOrderOfAnOlderTypedParcelMovesAwayMergingOffByFile", {hatShirt, trousers}, true, true, false,
                  "A+A+B 250/20",
                  {{"refunded", [](RoadsTest& t) { t.again({refunded(hatShirt, 1, "21.00")}); }, "A+A+B 180/16"},
                   {"it moves by file", [](RoadsTest& t) { t.byFile(movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号"), false); },
                    "A+A 79/8; B 101/8"},
                   {"then downloaded", [](RoadsTest& t) { t.again({movedTo(refunded(hatShirt, 1, "21.00"), "文二路2号")}, false); },
                    "A+A 79/8; B 101/8"}}},
        RoadsCase{"SplitOfAnOlderTypedParcelThenTheSplitOffOrderByFile", {shirt, trousers, socks}, true, true, true,
                  "A+B 250/20; C 0/0",
                  {{"the split-off order by file", [](RoadsTest& t) { t.byFile(socks, false); }, "A+B 250/20; C 0/0"},
                   {"then downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "A+B 148/12; C 102/8"},
                   {"by file again", [](RoadsTest& t) { t.byFile(socks, false); }, "A+B 148/12; C 102/8"}}},
        // The file finds an order by its number, the download a line by the shop's line id
        // or, for an order of one line, by the order: each road finds the other's row, and
        // the parts of a quantity split stay parts.
        RoadsCase{"QuantitySplitThenByFile", {socks}, false, false, false, "C 102/8",
                  {{"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                   {"by file", [](RoadsTest& t) { t.byFile(socks, false); }, "C 34/8; C 68/0"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}, false); }, "C 34/8; C 68/0"},
                   {"by file again", [](RoadsTest& t) { t.byFile(socks, false); }, "C 34/8; C 68/0"}}},
        RoadsCase{"DownloadedThenByFile", {socks}, false, false, false, "C 102/8",
                  {{"by file", [](RoadsTest& t) { t.byFile(socks); }, "C 102/8"},
                   {"downloaded again", [](RoadsTest& t) { t.again({socks}); }, "C 102/8"}}},
        RoadsCase{"TheOrderFirstComesByFile", {}, false, false, false, "",
                  {{"by file", [](RoadsTest& t) { t.byFile(socks); }, "C 0/0"},
                   {"downloaded", [](RoadsTest& t) { t.again({socks}); }, "C 102/8"},
                   {"by file again", [](RoadsTest& t) { t.byFile(socks); }, "C 102/8"}}}),
    [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

// A parcel of which only the split-off order is paid on delivery: it collects its own
// money after 分单, the staying part collects nothing, whether the seller typed a total
// over the parcel before or not, and the download that brings it again changes neither.
TEST_F(SplitOffTest, TheOnlyOrderPaidOnDeliveryCollectsItsMoneyOnceSplitOff)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "not typed");
        mergedBy(Bringer::Download, {shirt, trousers, onDelivery(socks)});
        if (typed) typeTotal(QStringLiteral("250"), QStringLiteral("20"));
        splitOffTheThirdOrder(QString(), QString());
        const std::string staying = typed ? "148/12/0/-" : "201/16/0/-";
        EXPECT_EQ(heads(), staying + " 102/8/102/cod") << "split";
        broughtBy(Bringer::Download, {onDelivery(socks)});
        EXPECT_EQ(heads(), staying + " 102/8/102/cod") << "brought again";
        // The next pass starts from an empty list and a relay with nothing left to give.
        execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou"));
        relay.clearAnswers(QStringLiteral("/order.jsp"));
        Form1->reopenList();
    }
}

namespace {
// Where the order stands when the second road brings it.
enum class Kept { Plain, QuantitySplit, Typed, Printed };

// C brought by the seller's web pages, a download or an order report, the database then
// upgraded or not, C then split by quantity, given a typed total or printed; then brought
// by another road.
std::vector<RoadsCase> crossRoadCases(bool printedStates)
{
    static std::deque<std::string> names;
    const struct {
        const char* name;
        Bringer first, second;
    } pairs[] = {{"ReaderThenDownload", Bringer::WebReader, Bringer::Download},
                 {"DownloadThenReader", Bringer::Download, Bringer::WebReader},
                 {"ReaderThenReport", Bringer::WebReader, Bringer::OrderReport}};
    const struct {
        const char* name;
        Kept kept;
        Road step;
    } states[] = {
        {"", Kept::Plain, {}},
        {"AfterAQuantitySplit", Kept::QuantitySplit,
         {"split by quantity", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"}},
        {"Typed", Kept::Typed, {"typed", [](RoadsTest& t) { t.typeOver("C", "250", "20"); }, "C 250/20"}},
        {"Printed", Kept::Printed, {"printed", [](RoadsTest& t) { t.printEachParcel(); }, "C 102/8"}}};
    std::vector<RoadsCase> cases;
    for (const auto& pair : pairs)
        for (const bool older : {false, true})
            for (const auto& state : states) {
                if ((state.kept == Kept::Printed) != printedStates) continue;
                names.push_back(std::string(pair.name) + (older ? "Upgraded" : "") + state.name);
                std::vector<Road> roads{{"the first road", [road = pair.first](RoadsTest& t) { t.bring(road, {socks}, true); },
                                         "C 102/8"}};
                if (older) roads.push_back({"upgraded", [](RoadsTest& t) { t.upgraded(); }, "C 102/8"});
                if (state.kept != Kept::Plain) roads.push_back(state.step);
                const bool merging = state.kept != Kept::QuantitySplit;
                roads.push_back({"the other road",
                                 [road = pair.second, merging](RoadsTest& t) {
                                     const QStringList parts = t.partsOf("C");
                                     t.bring(road, {socks}, merging);
                                     EXPECT_EQ(t.partsOf("C"), parts) << "the same rows, parcels, units and waybill";
                                 },
                                 state.kept == Kept::Plain ? "C 102/8" : state.step.parcels});
                cases.push_back({names.back().c_str(), {}, false, false, false, "", roads});
            }
    return cases;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(CrossRoads, RoadsTest, ::testing::ValuesIn(crossRoadCases(false)),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(CrossRoads, PrintedRoadsTest, ::testing::ValuesIn(crossRoadCases(true)),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

namespace {
// The order's memo belongs to every part the quantity split made of it: whichever road
// brings it, each part's delivery note shows it, the waiting part's and the printed one's.
std::vector<RoadsCase> memoCases(bool printedParts)
{
    static std::deque<std::string> names;
    const struct {
        const char* name;
        Bringer road;
    } roads[] = {{"Download", Bringer::Download}, {"Reader", Bringer::WebReader}, {"Report", Bringer::OrderReport}};
    std::vector<RoadsCase> cases;
    for (const auto& road : roads)
        {
            const bool printed = printedParts;
            names.push_back(std::string("AMemoBroughtBy") + road.name + (printed ? "OverPrintedParts" : ""));
            std::vector<Road> steps{{"split by quantity", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"}};
            if (printed) steps.push_back({"printed", [](RoadsTest& t) { t.printEachParcel(); }, "C 34/8; C 68/0"});
            steps.push_back({"brought with a memo",
                             [road = road.road](RoadsTest& t) {
                                 FakeTrade memo = socks;
                                 memo.sellerFlag = 1;
                                 memo.memo = QStringLiteral("易碎");
                                 t.bring(road, {memo}, false);
                                 EXPECT_EQ(t.memosOf("C"), (QStringList{"易碎", "易碎"}));
                             },
                             "C 34/8; C 68/0"});
            cases.push_back({names.back().c_str(), {socks}, false, false, false, "C 102/8", steps});
        }
    return cases;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Memos, RoadsTest, ::testing::ValuesIn(memoCases(false)),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Memos, PrintedRoadsTest, ::testing::ValuesIn(memoCases(true)),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

namespace {
FakeTrade withMemo(FakeTrade t, const char* memo)
{
    t.sellerFlag = 1;
    t.memo = QString::fromUtf8(memo);
    return t;
}

// C split by quantity or not, D with its own memo beside it, the rows merged by hand,
// C's listed part split off again or not, the database upgraded or not; C then brought
// twice with a memo, merging on or off: the parcel C stays in shows D's memo and C's,
// each once, as the merge pass joins them. Printed and archived, the parcels stay as the
// labels show them, C's rows with them, and the copy of the parcel's head is renewed
// with the joined memo.
std::vector<RoadsCase> mergedCopyMemoCases(bool printed)
{
    static std::deque<std::string> names, parcels;
    const auto kept = [](std::string text) { return parcels.emplace_back(std::move(text)).c_str(); };
    const struct {
        const char* name;
        Bringer road;
    } roads[] = {{"Download", Bringer::Download}, {"Reader", Bringer::WebReader}, {"Report", Bringer::OrderReport}};
    std::vector<RoadsCase> cases;
    for (const auto& road : roads)
        for (const bool split : {true, false})
            for (const bool older : {false, true})
                for (const bool apart : {false, true})
                    for (const bool merging : {true, false}) {
                        if ((printed && older) || (!split && (older || apart))) continue;
                        names.push_back(std::string(older ? "Upgraded" : "") + (apart ? "ListedApart" : "") +
                                        (split ? "AMemoOverAMergedCopyBy" : "AMemoOverAParcelBy") + road.name +
                                        (merging ? "" : "MergingOff"));
                        std::vector<Road> steps{{"brought", [road = road.road](RoadsTest& t) { t.bring(road, {socks}, true); }, "C 102/8"}};
                        if (split) steps.push_back({"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"});
                        const std::string all = split ? "C+C+D" : "C+D";
                        steps.push_back({"another order with a memo",
                                         [road = road.road](RoadsTest& t) { t.bring(road, {withMemo(hat, "加急")}, false); },
                                         split ? "C 34/8; C 68/0; D 103/8" : "C 102/8; D 103/8"});
                        const char* together = kept(all + " 205/16");
                        steps.push_back({"merged by hand",
                                         [all](RoadsTest& t) {
                                             t.mergeByHand();
                                             EXPECT_EQ(t.parcelMemos(), all + " 加急");
                                         },
                                         together});
                        const char* before = apart ? "C 34/8; C+D 171/8" : together;
                        if (apart)
                            steps.push_back({"the listed part split off", [](RoadsTest& t) { t.splitOffRow("C", "袜子", 1); }, before});
                        if (older) steps.push_back({"upgraded", [](RoadsTest& t) { t.upgraded(); }, before});
                        if (printed) {
                            steps.push_back({"printed", [](RoadsTest& t) { t.printEachParcel(); }, before});
                            steps.push_back({"archived", [](RoadsTest& t) { static_cast<PrintedRoadsTest&>(t).archive(); }, before});
                        }
                        // Unprinted, C leaves the parcel for the merge pass to weigh again;
                        // printed, the parcels stay as their labels show them.
                        const bool remerged = merging && !printed, stays = remerged || (printed && !apart);
                        const std::string memos = stays ? all + " 加急 易碎" : split ? "C 易碎; C+D 加急 易碎" : "C 易碎; D 加急";
                        const char* after = remerged ? together : printed ? before : split ? "C 34/8; C+D 171/8" : "C 102/8; D 103/8";
                        for (const char* what : {"brought with a memo", "brought again with it"})
                            steps.push_back({what,
                                             [road = road.road, merging, memos](RoadsTest& t) {
                                                 t.bring(road, {withMemo(socks, "易碎")}, merging);
                                                 EXPECT_EQ(t.parcelMemos(), memos);
                                             },
                                             after});
                        if (printed)
                            steps.push_back({"archived again",
                                             [](RoadsTest& t) {
                                                 auto& p = static_cast<PrintedRoadsTest&>(t);
                                                 p.archive();
                                                 EXPECT_EQ(p.queryValue(QStringLiteral("backup.dba"),
                                                                        QStringLiteral("select 卖家备注 from shou where orderno=1 and ordercount>1")),
                                                           "加急 易碎");
                                             },
                                             before});
                        cases.push_back({names.back().c_str(), {}, false, false, false, "", steps});
                    }
    return cases;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(MergedCopyMemos, RoadsTest, ::testing::ValuesIn(mergedCopyMemoCases(false)),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(MergedCopyMemos, PrintedRoadsTest, ::testing::ValuesIn(mergedCopyMemoCases(true)),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

namespace {
// C split by quantity, D beside it, the three rows merged by hand, C's listed part split
// off again or not, the database then upgraded or not: upgraded, the copy's money is
// known only within its parcel's. C's copy belongs to C, whose money the road brings
// again with D's, merging on or off: each order counts what it brings now, once.
std::vector<RoadsCase> splitMergedCases()
{
    static std::deque<std::string> names;
    const struct {
        const char* name;
        Bringer road;
    } roads[] = {{"Download", Bringer::Download}, {"Report", Bringer::OrderReport}};
    const struct {
        const char* name;
        std::vector<FakeTrade> page;
        const char* merged;
        const char* apart;   // merging off
    } changes[] = {
        {"CPaysLess", {paying(socks, "90.00"), hat}, "C+C+D 193/16", "C 30/8; C 60/0; D 103/8"},
        {"CPaysMore", {paying(socks, "120.00"), hat}, "C+C+D 223/16", "C 40/8; C 80/0; D 103/8"},
        {"CRefunded", {refunded(socks, 0, "102.00"), hat}, "C+C+D 103/8", "C 0/0; C 34/8; D 103/8"},
        {"DChanges", {socks, paying(hat, "110.00")}, "C+C+D 212/16", "C 34/8; C 68/0; D 110/8"},
        {"BothChange", {paying(socks, "90.00"), paying(hat, "110.00")}, "C+C+D 200/16", "C 30/8; C 60/0; D 110/8"},
        // The page lists C again after D took its parcel apart.
        {"CTwiceOnThePage", {paying(socks, "90.00"), hat, paying(socks, "90.00")}, "C+C+D 193/16", "C 30/8; C 60/0; D 103/8"}};
    std::vector<RoadsCase> cases;
    for (const auto& road : roads)
        for (const bool older : {true, false})
            for (const bool apart : {false, true})
            for (const auto& change : changes)
                for (const bool merging : {true, false}) {
                    // The order report carries no refunds.
                    if (road.road == Bringer::OrderReport && std::string_view(change.name) == "CRefunded") continue;
                    names.push_back(std::string(older ? "Upgraded" : "") + "SplitParcel" + (apart ? "ListedApart" : "") +
                                    change.name + "By" + road.name + (merging ? "" : "MergingOff"));
                    std::vector<Road> steps{
                        {"brought", [road = road.road](RoadsTest& t) { t.bring(road, {socks}, true); }, "C 102/8"},
                        {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                        {"another order", [road = road.road](RoadsTest& t) { t.bring(road, {hat}, false); },
                         "C 34/8; C 68/0; D 103/8"},
                        {"merged by hand", [](RoadsTest& t) { t.mergeByHand(); }, "C+C+D 205/16"}};
                    const char* before = apart ? "C 34/8; C+D 171/8" : "C+C+D 205/16";
                    if (apart)
                        steps.push_back({"the listed part split off", [](RoadsTest& t) { t.splitOffRow("C", "袜子", 1); }, before});
                    if (older) steps.push_back({"upgraded", [](RoadsTest& t) { t.upgraded(); }, before});
                    steps.push_back({"brought again",
                                     [road = road.road, page = change.page, merging](RoadsTest& t) {
                                         t.bring(road, page, merging);
                                         EXPECT_EQ(t.units("C"), 3);
                                     },
                                     merging ? change.merged : change.apart});
                    cases.push_back({names.back().c_str(), {}, false, false, false, "", steps});
                }
    return cases;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(SplitMerged, RoadsTest, ::testing::ValuesIn(splitMergedCases()),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

namespace {
// The parts of a quantity split, each printed, brought again by each road with twice the
// units: each takes its share of the units and money, and keeps the item text its label shows.
std::vector<RoadsCase> printedPartCases()
{
    static std::deque<std::string> names;
    const struct {
        const char* name;
        Bringer road;
    } roads[] = {{"Download", Bringer::Download}, {"Reader", Bringer::WebReader}, {"Report", Bringer::OrderReport}};
    std::vector<RoadsCase> cases;
    for (const auto& road : roads) {
        names.push_back(std::string("PrintedQuantityPartsBroughtWithMoreUnitsBy") + road.name);
        cases.push_back(
            {names.back().c_str(), {socks}, false, false, false, "C 102/8",
             {{"split by quantity", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
              {"printed", [](RoadsTest& t) { t.printEachParcel(); }, "C 34/8; C 68/0"},
              {"six units",
               [road = road.road](RoadsTest& t) {
                   t.bring(road, {order(QStringLiteral("C"), "204.00", "袜子", 6)}, false);
                   EXPECT_EQ(t.units("C"), 6);
                   EXPECT_EQ(t.itemTextsOf("C").join(" | ").toStdString(), "袜子 颜色:白色;尺码:XL *1 | 袜子 颜色:白色;尺码:XL *2");
               },
               "C 136/0; C 68/8"}}});
    }
    return cases;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(PrintedParts, PrintedRoadsTest, ::testing::ValuesIn(printedPartCases()),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

namespace {
// C split by quantity, D and A beside it, the four rows merged by hand, the database then
// upgraded or not (the copy's money then known only within its parcel's), C paid on
// delivery or a total typed over the parcel or neither: only C brought again, on each
// road, with merging on or off, alone or listed twice with D between. C's copy keeps its
// share of what C brings now, A and D keep theirs, and the parcels collect on delivery
// what their C rows bring.
std::vector<RoadsCase> onlyTheCopysOrderCases()
{
    static std::deque<std::string> names;
    const struct {
        const char* name;
        Bringer road;
    } roads[] = {{"Downloaded", Bringer::Download}, {"Reported", Bringer::OrderReport}};
    enum class Kind { Plain, Typed, OnDelivery };
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"", Kind::Plain}, {"OverATypedTotal", Kind::Typed}, {"PaidOnDelivery", Kind::OnDelivery}};
    std::vector<RoadsCase> cases;
    for (const auto& road : roads)
        for (const bool older : {false, true})
            for (const auto& kind : kinds)
                for (const bool merging : {true, false})
                    for (const bool twice : {false, true}) {
                        // The order report says nothing of payment on delivery.
                        if (kind.kind == Kind::OnDelivery && road.road == Bringer::OrderReport) continue;
                        if (twice && kind.kind != Kind::Plain) continue;
                        names.push_back(std::string(older ? "Upgraded" : "") + kind.name + road.name + (merging ? "" : "MergingOff") +
                                        (twice ? "TwiceOnThePage" : ""));
                        const bool cod = kind.kind == Kind::OnDelivery;
                        const auto c = [cod](const char* payment) { return cod ? onDelivery(paying(socks, payment)) : paying(socks, payment); };
                        const auto collects = [cod](const char* amounts) {
                            return [cod, amounts](RoadsTest& t) {
                                if (cod) {
                                    EXPECT_EQ(t.collectedByParcel().toStdString(), amounts);
                                }
                            };
                        };
                        std::vector<Road> steps{
                            {"brought", [c](RoadsTest& t) { t.bring(Bringer::Download, {c("102.00")}, true); }, "C 102/8"},
                            {"split", [](RoadsTest& t) { t.splitQuantity("C", "1"); }, "C 34/8; C 68/0"},
                            {"beside", [](RoadsTest& t) { t.bring(Bringer::Download, {hat, shirt}, false); },
                             "A 100/8; C 34/8; C 68/0; D 103/8"},
                            {"merged by hand",
                             [collects](RoadsTest& t) {
                                 t.mergeByHand();
                                 collects("A+C+C+D 102")(t);
                             },
                             "A+C+C+D 305/24"}};
                        if (older) steps.push_back({"upgraded", [](RoadsTest& t) { t.upgraded(); }, "A+C+C+D 305/24"});
                        const bool typed = kind.kind == Kind::Typed;
                        if (typed) steps.push_back({"typed", [](RoadsTest& t) { t.typeOver("C", "350", "30"); }, "A+C+C+D 350/30"});
                        // The order report lists other phones: its C joins no parcel of the
                        // recipient's.
                        const bool joins = merging && road.road == Bringer::Download;
                        if (typed && joins)
                            steps.push_back({"C unchanged", [](RoadsTest& t) { t.bring(Bringer::Download, {socks}, true); },
                                             "A+C+C+D 350/30"});
                        // What C brought before is not known in a parcel merged before the own
                        // columns: there it comes with the payment it had.
                        const char* payment = older ? "102.00" : "90.00";
                        const char* parcels = [&] {
                            // The seller's figure holds while C stays in the parcel.
                            if (joins) return !older ? "A+C+C+D 293/24" : typed ? "A+C+C+D 350/30" : "A+C+C+D 305/24";
                            if (!twice) return older ? "A+C+D 271/16; C 34/8" : "A+C+D 263/16; C 30/8";
                            // Twice on the page, C comes again after D, which leaves too: the
                            // report's C and D are of one recipient of their own.
                            if (merging) return older ? "A+C 168/8; C+D 137/16" : "A+C 160/8; C+D 133/16";
                            return older ? "A+C 168/8; C 34/8; D 103/8" : "A+C 160/8; C 30/8; D 103/8";
                        }();
                        const char* collected = !joins ? (older ? "A+C+D 68; C 34" : "A+C+D 60; C 30") : (older ? "A+C+C+D 102" : "A+C+C+D 90");
                        steps.push_back({"C again",
                                         [road = road.road, merging, c, collects, payment, collected, twice](RoadsTest& t) {
                                             t.bring(road, twice ? std::vector<FakeTrade>{c(payment), hat, c(payment)}
                                                                 : std::vector<FakeTrade>{c(payment)},
                                                     merging);
                                             EXPECT_EQ(t.units("C"), 3);
                                             collects(collected)(t);
                                         },
                                         parcels});
                        cases.push_back({names.back().c_str(), {}, false, false, false, "", steps});
                    }
    return cases;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(OnlyTheCopysOrder, RoadsTest, ::testing::ValuesIn(onlyTheCopysOrderCases()),
                         [](const ::testing::TestParamInfo<RoadsCase>& info) { return std::string(info.param.name); });

namespace {
class PrintedMemoTest : public PrintedOrderTest {};
}

// A memo brought with an order of a printed parcel shows on the parcel's head once,
// whichever of its orders brought it, brought again or brought without one after, and the
// parcel's history copy takes it once the parcel was archived or shipped.
TEST_P(PrintedMemoTest, AMemoBroughtOverAPrintedParcelShowsOnceOnItsHeadAndItsHistoryCopy)
{
    const PrintedCase& c = GetParam();
    mergedParcel();
    reachPrintState(c.state);
    const FakeTrade& o = c.head ? shirt : trousers;
    for (const char* memo : {"易碎", "易碎", ""}) {
        broughtBy(c.road, {withMemo(o, memo)});
        EXPECT_EQ(stored(QStringLiteral("orderno,coalesce(卖家备注,'')"), QStringLiteral("orderno=1")), (QList<QStringList>{{"1", "易碎"}}))
            << memo;
        EXPECT_EQ(stored(QStringLiteral("orderno,coalesce(卖家备注,'')"), QStringLiteral("orderno=2")), (QList<QStringList>{{"2", ""}}))
            << memo;
    }
    if (c.state == PrintState::AsPrinted) return;
    archive();
    EXPECT_EQ(queryValue(QStringLiteral("backup.dba"), QStringLiteral("select 卖家备注 from shou where orderno=1")), "易碎");
}

INSTANTIATE_TEST_SUITE_P(
    Memos, PrintedMemoTest,
    ::testing::Values(PrintedCase{"DownloadPrinted", Bringer::Download, PrintState::AsPrinted},
                      PrintedCase{"DownloadArchivedHead", Bringer::Download, PrintState::Archived, true},
                      PrintedCase{"DownloadShippedAfter", Bringer::Download, PrintState::ShippedAfter},
                      PrintedCase{"ReaderArchived", Bringer::WebReader, PrintState::Archived},
                      PrintedCase{"ReaderShippedAfterHead", Bringer::WebReader, PrintState::ShippedAfter, true},
                      PrintedCase{"ReportPrintedHead", Bringer::OrderReport, PrintState::AsPrinted, true},
                      PrintedCase{"ReportShippedAfter", Bringer::OrderReport, PrintState::ShippedAfter}),
    [](const ::testing::TestParamInfo<PrintedCase>& info) { return std::string(info.param.name); });
