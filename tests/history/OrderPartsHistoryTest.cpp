// The history keeps every printed part of an order: the parts that 拆分数量 and 分单 make
// share their order number, and each is printed, archived, shipped and purged on a day
// of its own. And a change the seller makes to a shipped order (shipped after it was
// archived) reaches its copy, while the ship sync marks only the lines it shipped. All
// through the seller's buttons, on a fresh and on an upgraded database.
#include "FakeWebService.h"
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm11.h"
#include "TForm7.h"
#include "WaitingOrdersList.h"
#include "WaybillPrintTest.h"

#include <functional>

namespace {
const QString orderDb = QStringLiteral("order.dba");
const QString archiveDb = QStringLiteral("backup.dba");

// A downloaded single-line order: ten T恤 at 10.
OrderLine tenShirts()
{
    OrderLine line;
    line.tid = QStringLiteral("X");
    line.name = QStringLiteral("张三");
    line.mobile = QStringLiteral("13800138000");
    line.carrier = QStringLiteral("中通快递");
    line.items = QStringLiteral("T恤 *10");
    line.totalCount = 10;
    line.paid = 100;
    line.extra = {{QStringLiteral("id"), 11},
                  {QStringLiteral("oid"), QStringLiteral("X")},
                  {QStringLiteral("详细地址"), QStringLiteral("文三路1号")},
                  {QStringLiteral("品名"), QStringLiteral("T恤")},
                  {QStringLiteral("数量"), 10},
                  {QStringLiteral("单价"), 10.0}};
    return line;
}

// An order the seller typed in the editor: two lines, no platform line numbers.
std::vector<OrderLine> typedOrder()
{
    std::vector<OrderLine> lines;
    int id = 21;
    for (const char* item : {"衬衫", "裤子"}) {
        OrderLine line = tenShirts();
        line.tid = QStringLiteral("WS");
        line.orderno = id - 20;
        line.ordercount = 2;
        line.gid = line.orderno == 1 ? 0 : 3;
        line.name = line.orderno == 1 ? QStringLiteral("张三") : QString();
        line.items = QStringLiteral("-");
        line.totalCount = line.orderno == 1 ? 2 : 0;
        line.paid = line.orderno == 1 ? 50 : 0;
        line.extra = {{QStringLiteral("id"), id++},
                      {QStringLiteral("channel"), QStringLiteral("OTHERS")},
                      {QStringLiteral("详细地址"), QStringLiteral("文三路1号")},
                      {QStringLiteral("品名"), QString::fromUtf8(item)},
                      {QStringLiteral("数量"), 1},
                      {QStringLiteral("单价"), 25.0}};
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

class OrderPartsHistoryTest : public WaybillPrintTest<AppTest> {
public:
    void SetUp() override
    {
        WaybillPrintTest<AppTest>::SetUp();
        setServiceAddressOverride(Service::Relay, relay.url("/"));
    }

    void TearDown() override
    {
        clearServiceAddressOverrides();
        EXPECT_EQ(script.Pending(), 0) << "answers left unused";
        AppTest::TearDown();
    }

    // The orders as the download and the editor wrote them, in a database of this build
    // or of a build before the own-money columns (the archive of that install lacks
    // them too); the program started on them.
    void start(bool upgraded)
    {
        std::vector<OrderLine> lines = typedOrder();
        lines.insert(lines.begin(), tenShirts());
        insertOrders(file(orderDb), lines);
        execSql(orderDb, QStringLiteral("update tuser set sess='S1',快递='ZTO'"));
        if (upgraded) {
            olderOrderLayoutUpgraded();
            for (const char* column : {"typedfor", "owncod", "ownother", "ownins", "ownpost", "ownpaid"})
                execSql(archiveDb, QStringLiteral("ALTER TABLE shou DROP COLUMN ") + QLatin1String(column));
        }
        answerLogin(script);
        startProgram();
        ASSERT_FALSE(Application->Terminated());
        Form1->CheckBox47->SetChecked(false);   // the splits refuse to work under automatic merging
    }

    // The order grid on the head row of the order part `condition` (SQL on shou) picks,
    // among the waiting or the shipped orders of May.
    void goTo(const QString& condition)
    {
        const QString id = queryValue(orderDb, QStringLiteral("select id from shou where orderno=1 and ") + condition);
        ASSERT_FALSE(id.isEmpty()) << "no order part " << condition.toStdString();
        Form1->ComboBox5->SetText(QStringLiteral("等待发货"));
        listWaitingOrdersOfMay();
        if (Form1->MemTableEh1->Locate(QStringLiteral("id"), id.toInt())) return;
        Form1->ComboBox5->SetText(QStringLiteral("已发货"));
        Form1->SpeedButton22->Click();
        clickTab(Form1->TabControl2, 0);
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("id"), id.toInt())) << condition.toStdString() << " is not listed";
    }

    // 拆分订单 on X, 5 moved to a parcel of their own, 确定.
    void splitQuantity()
    {
        openEditor(QStringLiteral("订单号='X'"));
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        ASSERT_TRUE(Form10->Panel20->Visible());
        Form10->Edit20->SetText(QStringLiteral("5"));
        Form10->Button2Click(Form10->Button2);
        Form10->SpeedButton8->Click();
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select group_concat(数量) from shou where 订单号='X'")), "5,5");
    }

    // 修改订单 on X, a line of 袜子 added, ticked, 分单, 确定: the added line, which has no
    // platform line number, is a part of its own under X's order number.
    void splitAddedLine()
    {
        openEditor(QStringLiteral("订单号='X'"));
        Form10->SpeedButton1->Click();
        Form10->ComboBox5->SetText(QStringLiteral("袜子"));
        Form10->ComboBox5Change(Form10->ComboBox5);
        Form10->Edit17->SetText(QStringLiteral("5"));
        Form10->Edit3->SetText(QStringLiteral("1"));
        Form10->MemTableEh1->SetRecNo(2);
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        Form10->SpeedButton8->Click();
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select count(distinct tid) from shou where 订单号='X'")), "2");
    }

    // 拆分订单 on WS, the 裤子 ticked, 分单, 确定.
    void splitOrder()
    {
        openEditor(QStringLiteral("订单号='WS'"));
        Form10->MemTableEh1->SetRecNo(2);
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        Form10->SpeedButton8->Click();
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select count(distinct tid) from shou where 订单号='WS'")), "2");
    }

    // 快递单号打印 of the part on the template 中通快递 into the private print queue; the
    // relay gives it its waybill number.
    void print(const QString& condition)
    {
        relay.answer(QStringLiteral("/waybgeta1.jsp"),
                     FakeAnswer::gbk(QStringLiteral("{\"waybill_code\":\"ZT%1\"}").arg(++numbers)));
        printWaybillOf([&] { goTo(condition); });
    }

    // The part ticked, 批量修改备注 with `memo`, 确定.
    void batchMemo(const QString& condition, const QString& memo)
    {
        goTo(condition);
        tickOrders(condition);
        Form1->N40->Click();
        Form1->Edit25->SetText(memo);
        Form1->Button6->Click();
    }

    // The history query by print time, which copies what was printed or changed since.
    void archive()
    {
        Form1->ComboBox19->SetItemIndex(0);
        Form1->SpeedButton31->Click();
    }

    // The history query by ship time, which syncs the ship flags.
    void shipSync()
    {
        Form1->ComboBox19->SetItemIndex(1);
        Form1->SpeedButton31->Click();
        Form1->ComboBox19->SetItemIndex(0);
    }

    // The part ticked and 发货 to the relay in the mode that marks every order taken as
    // shipped.
    void ship(const QString& condition)
    {
        goTo(condition);
        tickOrders(condition);
        relay.answer("/dum.jsp", FakeAnswer::gbk(QString()));
        script.Answer(IDOK);
        Form1->SpeedButton12->Click();
        Form11->ComboBox1->SetItemIndex(5);
        Form11->SpeedButton5->Click();
        while (Form11->Timer1->Enabled()) Form11->Timer1Timer(Form11->Timer1);
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select min(outb) from shou where ") + condition), "3");
    }

    // 详单 on the part, a new recipient name, 保存.
    void renameRecipient(const QString& condition, const QString& name)
    {
        goTo(condition);
        Form1->SpeedButton17->Click();
        Form7->Edit5->SetText(name);
        Form7->SpeedButton1->Click();
    }

    // 修改订单 on the part, a memo typed, 确定.
    void typeMemo(const QString& condition, const QString& memo)
    {
        openEditor(condition);
        Form10->Edit19->SetText(memo);
        Form10->SpeedButton8->Click();
    }

    // Some days pass (the print times move back beyond the one-day retention) and the
    // program starts again: its start-up transfer, then its purge.
    void daysPass()
    {
        for (const QString& db : {orderDb, archiveDb})
            execSql(db, QStringLiteral("update shou set printime=datetime(printime,'-3 days') where printime is not null"));
        answerLogin(script);
        startAgain();
        ASSERT_FALSE(Application->Terminated());
        Form1->CheckBox47->SetChecked(false);
    }

    // Each archived line: order number, whether it is archived under its own order
    // number, item, quantity, recipient, memo, shipped.
    QStringList archivedLines() const
    {
        return queryColumn(archiveDb, QStringLiteral("select 订单号||'|'||(tid=订单号)||'|'||品名||'|'||数量||'|'||姓名||'|'||"
                                                     "ifnull(卖家备注,'')||'|'||(ifnull(已发货,0)<>0) from shou "
                                                     "order by 订单号,品名,(tid=订单号) desc,数量,(ifnull(已发货,0)<>0)"));
    }

    // The archived recipients, as the history shows them.
    QStringList archivedNames() const { return queryColumn(archiveDb, QStringLiteral("select 姓名 from shou")); }

    FakeWebService relay;

private:
    int numbers = 0;

    void openEditor(const QString& condition)
    {
        goTo(condition);
        if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
        Form1->MenuItem3Click(Form1->MenuItem3);
        ASSERT_TRUE(Form10->Visible());
    }
};

namespace {
const QString firstPart = QStringLiteral("tid='X0'"), secondPart = QStringLiteral("tid='X1'");
const QString shirts = QStringLiteral("品名='衬衫'"), trousers = QStringLiteral("品名='裤子'");
const QString wholeX = QStringLiteral("订单号='X'");

using Road = std::function<void(OrderPartsHistoryTest&)>;

struct PartsCase {
    const char* what;
    bool upgraded;
    Road road;
    QStringList lines;   // of X, then of WS when the road prints it
    QString purged;      // what the road left of X and WS in the order database
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.what; }

// Both parts of a split order, each printed and purged on a day of its own.
Road partsApart(const std::function<void(OrderPartsHistoryTest&)>& split, const QString& first, const QString& second)
{
    return [=](OrderPartsHistoryTest& t) {
        split(t);
        t.print(first);
        t.archive();
        t.daysPass();
        t.print(second);
        t.archive();
    };
}

const QStringList twoShirtParts = {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三||0"};
const QStringList typedParts = {"WS|1|衬衫|1|张三||0", "WS|0|裤子|1|张三||0"};
}  // namespace

class OrderPartsRoadTest : public OrderPartsHistoryTest, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(OrderPartsRoadTest, EveryPrintedPartKeepsItsLineAndEveryChangeReachesIt)
{
    const PartsCase& c = GetParam();
    start(c.upgraded);
    if (HasFatalFailure()) return;

    c.road(*this);
    if (HasFatalFailure()) return;

    EXPECT_EQ(archivedLines(), c.lines);
    EXPECT_EQ(queryValue(orderDb, QStringLiteral("select ifnull(group_concat(id),'') from (select id from shou order by id)")),
              c.purged)
        << "the rows the road left in the order database";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, OrderPartsRoadTest,
    ::testing::Values(
        PartsCase{"quantitySplit_firstPartPurgedThenSecondPrinted", false,
                  partsApart([](OrderPartsHistoryTest& t) { t.splitQuantity(); }, firstPart, secondPart), twoShirtParts, "21,22,23"},
        PartsCase{"quantitySplit_secondPartPurgedThenFirstPrinted", false,
                  partsApart([](OrderPartsHistoryTest& t) { t.splitQuantity(); }, secondPart, firstPart), twoShirtParts, "11,21,22"},
        PartsCase{"upgraded_quantitySplit_firstPartPurgedThenSecondPrinted", true,
                  partsApart([](OrderPartsHistoryTest& t) { t.splitQuantity(); }, firstPart, secondPart), twoShirtParts, "21,22,23"},
        PartsCase{"orderSplit_stayingPartPurgedThenSplitOffPrinted", false,
                  partsApart([](OrderPartsHistoryTest& t) { t.splitOrder(); }, shirts, trousers), typedParts, "11,22"},
        PartsCase{"upgraded_orderSplit_splitOffPurgedThenStayingPrinted", true,
                  partsApart([](OrderPartsHistoryTest& t) { t.splitOrder(); }, trousers, shirts), typedParts, "11,21"},
        PartsCase{"shipped_addressEdit_thenSyncAndPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      t.renameRecipient(wholeX, QStringLiteral("李四"));
                      EXPECT_EQ(t.archivedNames(), QStringList{"李四"}) << "renewed at once";
                      t.shipSync();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|李四||1"}, "21,22"},
        PartsCase{"upgraded_shipped_editorSave_thenPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      t.typeMemo(wholeX, QStringLiteral("改"));
                      t.archive();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|改|1"}, "21,22"},
        PartsCase{"shipped_quantitySplit_thenPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      t.splitQuantity();
                      t.archive();
                      t.daysPass();
                  },
                  {"X|0|T恤|5|张三||1"}, "21,22,23"},
        PartsCase{"shipped_orderSplit_thenPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(QStringLiteral("订单号='WS'"));
                      t.archive();
                      t.ship(QStringLiteral("订单号='WS'"));
                      t.splitOrder();
                      t.archive();
                      t.daysPass();
                  },
                  {"WS|1|衬衫|1|张三||1", "WS|0|裤子|1|张三||1"}, "11"},
        PartsCase{"addedLineSplitOff_purgedThenOrderPrinted", false,
                  partsApart([](OrderPartsHistoryTest& t) { t.splitAddedLine(); }, QStringLiteral("品名='袜子'"),
                             QStringLiteral("品名='T恤'")),
                  {"X|1|T恤|10|张三||0", "X|0|袜子|1|张三||0"}, "11,21,22"},
        PartsCase{"upgraded_shipped_batchMemo_thenSyncAndPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      t.batchMemo(wholeX, QStringLiteral("易碎"));
                      t.shipSync();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|易碎|1"}, "21,22"},
        PartsCase{"shipSync_marksOnlyTheShippedPart", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.print(secondPart);
                      t.archive();
                      t.ship(secondPart);
                      t.shipSync();
                  },
                  {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三||1"}, "21,22,23"}),
    [](const ::testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.what); });
