// The history keeps every printed part of an order: the parts that 拆分数量 and 分单 make
// share their order number, and each is printed, archived, shipped and purged on a day
// of its own. And a change the seller makes to a shipped order (shipped after it was
// archived) reaches its copy, while the ship sync marks only the lines it shipped. All
// through the seller's buttons, on a fresh and on an upgraded database.
#include "OrderPartsHistory.h"
#include "DialogScript.h"
#include "SysUtils.h"
#include <QRegularExpression>
#include <sqlite3.h>

namespace {
// SQL conditions that a road hands to the fixture to pick rows. A quantity split of X leaves the
// tids X0 and X1, so these two tell the parts apart where the shared order number cannot.
const QString firstPart = QStringLiteral("tid='X0'"), secondPart = QStringLiteral("tid='X1'");
const QString shirts = QStringLiteral("品名='衬衫'"), trousers = QStringLiteral("品名='裤子'");
// Matches by order number, so after a split it would take in both parts. The roads use it while X
// is still one row.
const QString wholeX = QStringLiteral("订单号='X'");

using Road = std::function<void(OrderPartsHistoryTest&)>;

// One road and what must be left in both databases after it. The road is built before any test
// object exists, so it receives the fixture as an argument when the test runs.
struct PartsCase {
    const char* what;
    bool upgraded;
    Road road;
    // Fields are joined by a bar: the order number comes first, then from the third on item,
    // units, recipient, seller's memo and the shipped mark. The list is compared in order, and
    // that is not the order of printing: where the first part is shipped before the purge, its
    // line stands second.
    QStringList lines;   // of X, then of WS when the road prints it
    // Ids of the rows that remain, not of those that went, joined by commas in rising order.
    QString purged;      // what the road left of X and WS in the order database
};

// Found by GoogleTest through the namespace of PartsCase, so it has to stay beside the struct.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.what; }

// Both parts of a split order, each printed and purged on a day of its own.
Road partsApart(const std::function<void(OrderPartsHistoryTest&)>& split, const QString& first, const QString& second)
{
    // Captures by value on purpose: the split function and the conditions may be temporaries of
    // the call, while the road runs much later. Capturing by reference would leave it dangling.
    return [=](OrderPartsHistoryTest& t) {
        split(t);
        t.print(first);
        t.archive();
        // Purges the first printed part before the second is printed. The second archive() then
        // meets a history that already holds a line of the same order number, and must add to it
        // instead of replacing it. No days pass after that, so the second part's row is still in
        // the order database at the end.
        t.daysPass();
        t.print(second);
        t.archive();
    };
}

// The ten units of X halved. Both texts are equal, so a lost part shows as a list of one, and the
// ids in the purged field tell which row went.
const QStringList twoShirtParts = {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三||0"};
// The two lines of WS after an order split. They read the same whichever line is printed first, so
// both split orders share this expectation.
const QStringList typedParts = {"WS|1|衬衫|1|张三||0", "WS|0|裤子|1|张三||0"};
}  // namespace

// OrderPartsHistoryTest is already a test fixture, so only the parameter interface is added here.
// The roads call its helpers from outside the class, which is why those must be public.
class OrderPartsRoadTest : public OrderPartsHistoryTest, public ::testing::WithParamInterface<PartsCase> {};

// Runs one road on a started database and then compares both sides: the history's lines, and the
// rows still in the order database. A part missing from the history and a row purged too early or
// too late therefore fail separately.
TEST_P(OrderPartsRoadTest, EveryPrintedPartKeepsItsLineAndEveryChangeReachesIt)
{
    const PartsCase& c = GetParam();
    start(c.upgraded);
    // A fatal assertion inside a helper returns from that helper alone, so the test has to ask and
    // stop here. The same holds after the road.
    if (HasFatalFailure()) return;

    c.road(*this);
    if (HasFatalFailure()) return;

    EXPECT_EQ(archivedLines(), c.lines);
    // The inner select sorts the ids before group_concat joins them, and ifnull turns the NULL of
    // an empty table into empty text.
    EXPECT_EQ(queryValue(orderDb, QStringLiteral("select ifnull(group_concat(id),'') from (select id from shou order by id)")),
              c.purged)
        << "the rows the road left in the order database";
}

// How to read the expected ids: X is row 11, the shirts and trousers of WS are 21 and 22. A
// quantity split keeps X0 in row 11 and puts X1 in the new row 23, and splitting X1 again adds row
// 24. So "21,22,23" means that X0 was purged and X1 stayed, and "11,21,22" the reverse.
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
                      // Checked before the sync and the purge, with no archive() after the edit,
                      // so the new name can only have come from the edit itself.
                      EXPECT_EQ(t.archivedNames(), QStringList{"李四"}) << "renewed at once";
                      // The sync runs over a copy that is newer than the first archiving. The
                      // expected line wants both the shipped mark and 李四, so the sync must not
                      // bring back the old name.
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
                      // The purge that follows removes row 11, so a memo that had not reached the
                      // copy by then would be lost with the row.
                      t.archive();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|改|1"}, "21,22"},
        PartsCase{"shipped_quantitySplit_thenPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      // Splits an order whose copy still holds all ten units. The copy must come
                      // down to the 5 that X0 keeps, while X1 in row 23 was not printed, so it
                      // gets no line and survives the purge.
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
                      // Both lines of WS were printed, archived and shipped before the split, so
                      // both keep their shipped mark although they no longer travel together, and
                      // both rows are purged, which leaves row 11.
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
                      // No archive() follows, so the memo has to be in the history by the time the
                      // purge takes the row, without another transfer asked for by this road.
                      t.batchMemo(wholeX, QStringLiteral("易碎"));
                      t.shipSync();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|易碎|1"}, "21,22"},
        PartsCase{"shipped_cancelledNumber_thenSyncAndPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      // Set before archive(), so that the first copy already holds E1 and there is
                      // an old number that could wrongly survive the cancelling.
                      t.thermalNumber(wholeX, QStringLiteral("E1"));
                      t.archive();
                      t.ship(wholeX);
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X|E1|中通热敏"}) << "the number the order shipped with";
                      t.cancelNumber(wholeX);
                      // Cancelling empties both the number and the way of shipping, so two bars
                      // are left with nothing after them.
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X||"}) << "renewed at once";
                      t.shipSync();
                      t.daysPass();
                      // Asked a second time because the sync and the purge ran in between: neither
                      // may put E1 back into the copy.
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X||"});
                  },
                  {"X|1|T恤|10|张三||1"}, "21,22"},
        PartsCase{"upgraded_archived_cancelledNumber_thenPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.thermalNumber(wholeX, QStringLiteral("E1"));
                      t.archive();
                      // The order is archived but not shipped, so the change must reach the copy
                      // without a shipped mark. The final line ends in 0.
                      t.cancelNumber(wholeX);
                      t.daysPass();
                      EXPECT_EQ(t.archivedNumbers(), QStringList{"X||"});
                  },
                  {"X|1|T恤|10|张三||0"}, "21,22"},
        PartsCase{"archived_downloadBringsRefund_thenPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.download(false);
                      t.archive();
                      t.download(false);
                      // Read before the refund arrives, since that download does change the row.
                      // The two plain downloads, with an archiving between them, must leave the
                      // state as it was.
                      EXPECT_EQ(t.archiveStates(wholeX), "2") << "an order brought again unchanged waits for no new copy";
                      t.download(true);
                      t.daysPass();
                      EXPECT_EQ(t.archivedRefunds(), QStringList{"X|已退款"});
                  },
                  {"X|1|T恤|10|张三||0"}, "21,22"},
        PartsCase{"upgraded_shipped_downloadBringsRefund_thenSyncAndPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      // The refund comes after shipping, and the road calls only the sync and the
                      // purge afterwards, no archive(). The copy must end with both the refund and
                      // the shipped mark.
                      t.download(true);
                      t.shipSync();
                      t.daysPass();
                      EXPECT_EQ(t.archivedRefunds(), QStringList{"X|已退款"});
                  },
                  {"X|1|T恤|10|张三||1"}, "21,22"},
        PartsCase{"shipped_reportBringsMemo_thenSyncAndPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      t.reportBrings(QStringLiteral("易碎"));
                      t.shipSync();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|易碎|1"}, "21,22"},
        PartsCase{"upgraded_archived_reportBringsMemo_thenPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      // Unlike the shipped road above, this one archives again after the report,
                      // and the final line must carry the memo with the shipped mark still 0.
                      t.reportBrings(QStringLiteral("易碎"));
                      t.archive();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|易碎|0"}, "21,22"},
        PartsCase{"shipped_webReaderBringsMemo_thenSyncAndPurge", false,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.ship(wholeX);
                      t.readerBrings(QStringLiteral("易碎"));
                      t.shipSync();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|易碎|1"}, "21,22"},
        PartsCase{"upgraded_archived_webReaderBringsMemo_thenPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.print(wholeX);
                      t.archive();
                      t.readerBrings(QStringLiteral("易碎"));
                      t.archive();
                      t.daysPass();
                  },
                  {"X|1|T恤|10|张三|易碎|0"}, "21,22"},
        PartsCase{"quantitySplit_firstPartArchived_downloadAgain_thenSecondPrinted", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      // Row 11 is archived but still present, so the order comes again over two
                      // live parts. Neither may return to ten units, and no further row may
                      // appear: the copies stay at 5 and 5.
                      t.download(false);
                      t.daysPass();
                      t.print(secondPart);
                      t.archive();
                  },
                  twoShirtParts, "21,22,23"},
        PartsCase{"quantitySplit_firstPartPurged_downloadAgain_thenSecondPrinted", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.download(true);
                      // Fields are tid, the line's identity, units, refund and money. X sold 10
                      // units for 100, so X1 holds 5 and 50. A single entry also proves that the
                      // download did not bring the purged X0 back.
                      EXPECT_EQ(t.partsLeft(), QStringList{"X1||5|已退款|50"}) << "the part left keeps its own units and identity";
                      t.print(secondPart);
                      t.archive();
                  },
                  twoShirtParts, "21,22,23"},
        PartsCase{"upgraded_quantitySplit_firstPartPurged_webReaderAgain_thenSecondPrinted", true,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      // The memo arrives when X0 is already purged, so it reaches X1 alone. That
                      // is why one expected line has 易碎 and the other, the older copy, has none.
                      t.readerBrings(QStringLiteral("易碎"));
                      EXPECT_EQ(t.partsLeft(), QStringList{"X1||5||50"}) << "the part left keeps its own units and identity";
                      t.print(secondPart);
                      t.archive();
                  },
                  {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三|易碎|0"}, "21,22,23"},
        // The shop report, and the item report beside it, over the part left when the
        // listed part is gone: the line's other columns reach the part, its units and
        // money stay its own, and no new row brings the whole line back.
        PartsCase{"quantitySplit_firstPartPurged_reportAgain_thenSecondPrinted", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.reportBrings(QStringLiteral("易碎"));
                      EXPECT_EQ(t.partsLeft(), QStringList{"X1||5||50"}) << "the part left keeps its own units and identity";
                      t.print(secondPart);
                      t.archive();
                  },
                  {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三|易碎|0"}, "21,22,23"},
        // The order file brings neither units nor money: the part keeps its own item text
        // too, and takes the recipient's new mobile.
        PartsCase{"quantitySplit_firstPartPurged_fileAgain_thenSecondPrinted", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      // Taken before the file is read in, because the test needs the part's own
                      // text to compare with and the import could overwrite it.
                      const QStringList items = t.leftOfX("内件信息");
                      t.fileBrings(QStringLiteral("13900139000"));
                      EXPECT_EQ(t.partsLeft(), QStringList{"X1||5||50"}) << "the part left keeps its own units and identity";
                      EXPECT_EQ(t.leftOfX("内件信息"), items);
                      EXPECT_EQ(t.leftOfX("手机"), QStringList{"13900139000"});
                      t.print(secondPart);
                      t.archive();
                  },
                  twoShirtParts, "21,22,23"},
        PartsCase{"upgraded_quantitySplit_firstPartPurged_itemReportAgain_thenSecondPrinted", true,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      // The second argument adds the item report to the shop report. The outcome
                      // for the remaining part must be the same as with the shop report alone.
                      t.reportBrings(QStringLiteral("易碎"), true);
                      EXPECT_EQ(t.partsLeft(), QStringList{"X1||5||50"}) << "the part left keeps its own units and identity";
                      t.print(secondPart);
                      t.archive();
                  },
                  {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三|易碎|0"}, "21,22,23"},
        PartsCase{"quantitySplit_firstPartShippedAndPurged_itemReportAgain_thenSecondPrinted", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.ship(firstPart);
                      // The sync runs while X0 is still in the order database, so its copy is
                      // marked shipped before the purge. X1 is printed later and must end with 0,
                      // though it shares the order number.
                      t.shipSync();
                      t.daysPass();
                      t.reportBrings(QStringLiteral("易碎"), true);
                      EXPECT_EQ(t.partsLeft(), QStringList{"X1||5||50"}) << "the part left keeps its own units and identity";
                      t.print(secondPart);
                      t.archive();
                  },
                  {"X|0|T恤|5|张三|易碎|0", "X|0|T恤|5|张三||1"}, "21,22,23"},
        // The part left split again once the listed part is gone: a refund of the line
        // reaches both parts it is now shipped in, each keeping its own units and money.
        PartsCase{"quantitySplit_firstPartPurged_restSplit_downloadBringsRefund", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      // Splits the 5 units of X1 into 2 and 3. The new tids add a digit to the old
                      // one, giving X10 and X11, and the money follows the units: 20 and 30.
                      t.splitQuantityOf(secondPart, "2");
                      t.download(true);
                      EXPECT_EQ(t.partsLeft(), QStringList({"X10||2|已退款|20", "X11||3|已退款|30"}));
                  },
                  {"X|0|T恤|5|张三||0"}, "21,22,23,24"},
        PartsCase{"quantitySplit_firstPartPurged_restSplitAndArchived_downloadBringsRefund", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.splitQuantityOf(secondPart, "2");
                      // Prints one of the two new parts, so the history gains the line of 3 units
                      // while X10 stays out of it.
                      t.print(QStringLiteral("tid='X11'"));
                      t.archive();
                      t.download(true);
                      t.archive();
                      // The entry without a refund is the copy of X0, purged before the refund
                      // came. The other is the copy of X11, renewed by the download and the
                      // archiving after it.
                      EXPECT_EQ(t.archivedRefunds(), QStringList({"X|", "X|已退款"})) << "the archived part's copy";
                  },
                  {"X|0|T恤|3|张三||0", "X|0|T恤|5|张三||0"}, "21,22,23,24"},
        PartsCase{"quantitySplit_firstPartPurged_restSplit_webReaderBringsRefundAsked", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.splitQuantityOf(secondPart, "2");
                      // The reader's word 退款中 is stored in the rows as 已申请, so the expected text
                      // differs from what is passed in. The empty first argument means that no
                      // memo comes along.
                      t.readerBrings(QString(), QStringLiteral("退款中"));
                      EXPECT_EQ(t.partsLeft(), QStringList({"X10||2|已申请|20", "X11||3|已申请|30"}));
                  },
                  {"X|0|T恤|5|张三||0"}, "21,22,23,24"},
        PartsCase{"upgraded_quantitySplit_firstPartPurged_restSplit_itemReportBringsRefund", true,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.splitQuantityOf(secondPart, "2");
                      // The third argument makes the report bring a refund, here without a memo.
                      t.reportBrings(QString(), true, true);
                      EXPECT_EQ(t.partsLeft(), QStringList({"X10||2|已退款|20", "X11||3|已退款|30"}));
                  },
                  {"X|0|T恤|5|张三||0"}, "21,22,23,24"},
        // The listed part still here (archived, not purged): the reports share the line
        // over both parts as the split shared it, and the order's memo reaches both.
        PartsCase{"upgraded_quantitySplit_firstPartArchived_itemReportAgain_thenSecondPrinted", true,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.reportBrings(QStringLiteral("易碎"), true);
                      EXPECT_EQ(t.partsLeft(), QStringList({"X0|X|5||50", "X1||5||50"})) << "each part keeps its share";
                      // X1 is not printed yet, so the purge takes X0 alone. The memo came after X0
                      // was archived and no archive() was called since, yet the expected copy of
                      // X0 has it.
                      t.daysPass();
                      t.print(secondPart);
                      t.archive();
                  },
                  {"X|0|T恤|5|张三|易碎|0", "X|0|T恤|5|张三|易碎|0"}, "21,22,23"},
        PartsCase{"upgraded_quantitySplit_bothArchived_downloadBringsRefund_thenPurge", true,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.print(secondPart);
                      // Archives both parts in one go, so two copies with the same order number
                      // exist when the refund arrives. Renewing just one of them would show in the
                      // two entries compared below.
                      t.archive();
                      t.download(true);
                      t.daysPass();
                      EXPECT_EQ(t.archivedRefunds(), QStringList({"X|已退款", "X|已退款"})) << "each part's copy";
                  },
                  twoShirtParts, "21,22"},
        PartsCase{"upgraded_quantitySplit_firstPartShipped_reportAgain_thenSecondPrinted", true,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.ship(firstPart);
                      // The report meets one shipped part and one not yet printed. The memo must
                      // reach both, while the shipped mark stays with X0.
                      t.reportBrings(QStringLiteral("易碎"));
                      t.shipSync();
                      t.daysPass();
                      t.print(secondPart);
                      t.archive();
                  },
                  {"X|0|T恤|5|张三|易碎|0", "X|0|T恤|5|张三|易碎|1"}, "21,22,23"},
        PartsCase{"shipSync_marksOnlyTheShippedPart", false,
                  [](OrderPartsHistoryTest& t) {
                      t.splitQuantity();
                      t.print(firstPart);
                      t.archive();
                      t.daysPass();
                      t.print(secondPart);
                      t.archive();
                      // Ships the second part when both are in the history and the first is
                      // already purged. A sync that went by order number alone would mark both
                      // lines.
                      t.ship(secondPart);
                      t.shipSync();
                  },
                  {"X|0|T恤|5|张三||0", "X|0|T恤|5|张三||1"}, "21,22,23"}),
    [](const ::testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.what); });

namespace {
// Another PC's transfer holding the archive for writing, until it goes.
class ArchiveHeldElsewhere {
public:
    // Opens a connection of its own, since SQLite locks work between connections even inside one
    // process. The checks are EXPECT because a constructor cannot use the ASSERT macros, which
    // return a value-less result.
    explicit ArchiveHeldElsewhere(const QString& path)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db_), SQLITE_OK);
        // An exclusive transaction takes the lock at once, whereas a plain begin would wait for
        // the first read or write and hold nothing yet.
        EXPECT_EQ(sqlite3_exec(db_, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ArchiveHeldElsewhere()
    {
        // Ends the transaction and gives up the lock. Nothing was written through this connection,
        // so the archive is left as it was found.
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would close the same handle twice.
    ArchiveHeldElsewhere(const ArchiveHeldElsewhere&) = delete;
    ArchiveHeldElsewhere& operator=(const ArchiveHeldElsewhere&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// One change made twice: first against the held archive, then with the archive free.
struct HeldCase {
    const char* what;
    // Goes through RunHandler around the button's work, while the change below calls the fixture
    // directly.
    Road press;            // the seller's button for a change to the archived X, as the event loop runs it
    Road change;           // the same change made when the archive is free
    // Appended after "and" in a count over X's rows, so it must be a bare SQL condition. It has to
    // be false before the change, or the count of 0 under the lock would fail.
    QString written;       // a condition on X's rows that holds once the change is in
    QStringList numbers;   // X's archived numbers once the change went through
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class ArchiveHeldRoadTest : public OrderPartsHistoryTest, public ::testing::WithParamInterface<HeldCase> {};

// The seller is told, in Chinese, that the change did not go through; neither file holds
// any of it, and the same button pressed once the archive is free again makes it whole.
TEST_P(ArchiveHeldRoadTest, AChangeMeetingTheArchiveHeldElsewhereWritesNothingAndSaysSo)
{
    const HeldCase& c = GetParam();
    start(false);
    if (HasFatalFailure()) return;
    print(wholeX);
    // Gives X a number before archiving: the cancelling case needs one to remove, and the memo
    // case shows that it stays.
    thermalNumber(wholeX, QStringLiteral("E1"));
    archive();
    if (HasFatalFailure()) return;
    // Taken before the lock, as the state that the history must still show once the refused change
    // is over.
    const QStringList linesBefore = archivedLines(), numbersBefore = archivedNumbers();
    const QString written = QStringLiteral("select count(*) from shou where 订单号='X' and ") + c.written;

    {
        // The inner block sets how long the archive is held. The lock must be gone before the
        // history is read below, and the destructor sees to that even when the ASSERT inside
        // leaves the test early.
        ArchiveHeldElsewhere otherPc(file(archiveDb));
        DialogScript held;
        // Prepares the answer before the button is pressed, because the message opens during the
        // press and would otherwise find none waiting.
        held.Answer(IDOK);
        c.press(*this);
        // Asked while the archive is still held, so a change written to the order database first
        // and undone later than the press would be caught.
        EXPECT_EQ(queryValue(orderDb, written), "0") << "the order changed without its copy";
        std::vector<QString> texts;
        for (const DialogRecord& r : held.Log()) texts.push_back(r.text);
        // Fatal on purpose: front() below needs an entry, and a second message would mean the
        // seller is told twice.
        ASSERT_EQ(texts.size(), 1u) << "one message for the seller";
        // The held file by its path, and around it none of the engine's words.
        QString said = texts.front();
        EXPECT_TRUE(said.contains(file(archiveDb))) << said.toStdString();
        // The path has Latin letters of its own, so it is taken out before the search for foreign
        // words.
        said.remove(file(archiveDb));
        // Three Latin letters in a row count as the engine's wording: "database is locked" would
        // fail, while a two-letter "PC" passes.
        EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << said.toStdString();
    }
    EXPECT_EQ(archivedLines(), linesBefore);
    EXPECT_EQ(archivedNumbers(), numbersBefore);

    c.change(*this);
    // X is one row, so the count moves from 0 to exactly 1 when the repeated change goes through.
    EXPECT_EQ(queryValue(orderDb, written), "1");
    archive();
    daysPass();
    // Compared after another archiving and the purge, so the number must hold in the history: E1
    // is kept when the memo changed and gone when it was cancelled.
    EXPECT_EQ(archivedNumbers(), c.numbers);
}

// Two kinds of change are held up: one made in the order database alone, and one that also asks
// the relay first.
INSTANTIATE_TEST_SUITE_P(
    Held, ArchiveHeldRoadTest,
    ::testing::Values(HeldCase{"batchMemo",
                               [](OrderPartsHistoryTest& t) { RunHandler([&] { t.batchMemo(wholeX, QStringLiteral("易碎")); }); },
                               [](OrderPartsHistoryTest& t) { t.batchMemo(wholeX, QStringLiteral("易碎")); },
                               QStringLiteral("卖家备注='易碎'"), {"X|E1|中通热敏"}},
                      HeldCase{"cancelledNumber",
                               [](OrderPartsHistoryTest& t) {
                                   t.goTo(wholeX);
                                   // The fake relay grants the cancelling, so its answer is not
                                   // what stops the change. It must be set before the click that
                                   // asks for it.
                                   t.relay.answer(QStringLiteral("/cancel1.jsp"), FakeAnswer::gbk(QStringLiteral("{\"success\":\"true\"}")));
                                   RunHandler([] { Form1->N10->Click(); });
                               },
                               [](OrderPartsHistoryTest& t) { t.cancelNumber(wholeX); }, QStringLiteral("快递单号=''"), {"X||"}}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.what); });
