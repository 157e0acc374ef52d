// The history keeps every printed part of an order: the parts that 拆分数量 and 分单 make
// share their order number, and each is printed, archived, shipped and purged on a day
// of its own. And a change the seller makes to a shipped order (shipped after it was
// archived) reaches its copy, while the ship sync marks only the lines it shipped. All
// through the seller's buttons, on a fresh and on an upgraded database.
#include "OrderPartsHistory.h"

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
        PartsCase{"shipped_cancelledNumber_thenSyncAndPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.thermalNumber(wholeX, QStringLiteral("E1"));
                      t.archive();
                      t.ship(wholeX);
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X|E1|中通热敏"}) << "the number the order shipped with";
                      t.cancelNumber(wholeX);
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X||"}) << "renewed at once";
                      t.shipSync();
                      t.daysPass();
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X||"});
                  },
                  {"X|1|T恤|10|张三||1"}, "21,22"},
        PartsCase{"upgraded_archived_cancelledNumber_thenPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.thermalNumber(wholeX, QStringLiteral("E1"));
                      t.archive();
                      t.cancelNumber(wholeX);
                      t.daysPass();
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X||"});
                  },
                  {"X|1|T恤|10|张三||0"}, "21,22"},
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
