// The history never loses a printed line: whichever road writes an archived order
// again (a shop report imported again, the editor, the details window), from whichever
// state its rows start (forgotten by the order database after the retention, still
// there, an archive of an older layout, a parcel split since), the archive keeps each
// line of a printed parcel once, with the waybill number and print time it was
// printed with.
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "ReportImportRun.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm7.h"
#include "WaitingOrdersList.h"
#include "WaybillPrintTest.h"

#include <QDate>
#include <functional>

namespace {
const QString orderDb = QStringLiteral("order.dba");
const QString archiveDb = QStringLiteral("backup.dba");
const QString longAgo = QStringLiteral("2024-05-03 12:00:00");   // beyond the one-day retention

// The state the parcel's rows start from.
enum class Start {
    Forgotten,      // printed more than a day ago: the start-up purge removes the rows
    StillHere,      // printed today: the rows stay in the order database, archived
    OlderArchive,   // forgotten, and the archive's table lacks a column the order database has
    AfterSplit,     // printed today and split since: the member is an order of its own
    WithoutOid,     // forgotten, and its lines came without a platform line number (a mapped
                    // import or the editor): a shop report gives them one
};

// One line of the parcel H+M (same buyer, two platform orders), as printed with the
// waybill number ZT100, in the order database's state 2 or as its archive copy.
OrderLine parcelLine(const QString& number, int orderno, const QString& printed, int outb)
{
    OrderLine line;
    line.tid = QStringLiteral("H");
    line.orderNumber = number;
    line.orderno = orderno;
    line.ordercount = 2;
    line.gid = orderno == 1 ? 0 : 3;
    line.nick = QStringLiteral("买家甲");
    line.name = QStringLiteral("张三");
    line.mobile = QStringLiteral("13800138000");
    line.payTime = QStringLiteral("2024-05-03 10:05:00");
    line.waybill = QStringLiteral("ZT100");
    line.carrier = QStringLiteral("中通快递");
    line.printed = true;
    line.extra = {{QStringLiteral("id"), orderno == 1 ? 101 : 102},
                  {QStringLiteral("品名"), QStringLiteral("连衣裙") + number},
                  {QStringLiteral("数量"), 1},
                  {QStringLiteral("oid"), number},
                  {QStringLiteral("printime"), printed},
                  {QStringLiteral("outb"), outb}};
    return line;
}

// The shop's report of the same orders: shipped, with their creation time and no
// waybill number.
ReportOrderRow reported(const QString& number)
{
    ReportOrderRow row;
    row.number = number;
    row.status = QStringLiteral("卖家已发货，等待买家确认");
    row.created = QStringLiteral("2024-05-03 10:00:00");
    return row;
}
}  // namespace

class ArchiveLinesTest : public WaybillPrintTest<AppTest> {
public:
    DialogScript script;

    QString printed = longAgo;

    void startFrom(Start start)
    {
        if (start == Start::StillHere || start == Start::AfterSplit)
            printed = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:01"));
        // The copies as the transfer left them, and the rows it marked archived.
        insertOrders(file(archiveDb), {parcelLine(QStringLiteral("H"), 1, printed, 1), parcelLine(QStringLiteral("M"), 2, printed, 1)});
        std::vector<OrderLine> rows = {parcelLine(QStringLiteral("H"), 1, printed, 2), parcelLine(QStringLiteral("M"), 2, printed, 2)};
        if (start == Start::AfterSplit) {
            for (OrderLine& line : rows) line.ordercount = 1;
            rows[1].tid = QStringLiteral("M");
            rows[1].orderno = 1;
            rows[1].gid = 0;
        }
        execSql(orderDb, QStringLiteral("delete from shou"));
        insertOrders(file(orderDb), rows);
        if (start == Start::WithoutOid) {
            execSql(orderDb, QStringLiteral("update shou set oid=''"));
            execSql(archiveDb, QStringLiteral("update shou set oid=''"));
        }
        if (start == Start::OlderArchive) execSql(archiveDb, QStringLiteral("alter table shou drop column typedfor"));
        answerLogin(script);
        startProgram();
        ASSERT_FALSE(Application->Terminated());
        Form1->CheckBox47->SetChecked(false);   // no merge pass after the import
    }

    // The report file imported as the import window starts it; back once the worker
    // ended and the statistics query ran after it.
    void importReportOf(const QStringList& numbers)
    {
        QList<ReportOrderRow> rows;
        for (const QString& number : numbers) rows << reported(number);
        importReport(file(QStringLiteral("orders.csv")), rows);
        if (HasFatalFailure()) return;
        statistics();
    }

    // 查询 on the statistics page: the printed orders reach the archive first.
    void statistics() { Form1->SpeedButton48->Click(); }

    void listOrders()
    {
        // Among the waiting orders, or (brought back by the report) the shipped ones.
        listWaitingOrdersOfMay(QStringLiteral("订单号"), QStringLiteral("H"));
        if (Form1->MemTableEh1->Locate(QStringLiteral("订单号"), QStringLiteral("H"), Form1->locateOpts)) return;
        Form1->ComboBox5->SetText(QStringLiteral("已发货"));
        Form1->SpeedButton22->Click();
        clickTab(Form1->TabControl2, 0);
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("订单号"), QStringLiteral("H"), Form1->locateOpts));
    }

    // 确定 in the editor opened on H with a changed memo; the history transfer follows.
    void editorSaveOfH()
    {
        listOrders();
        Form1->MenuItem3Click(nullptr);
        Form10->Edit19->SetText(QStringLiteral("改"));
        Form10->SpeedButton8->Click();
        EXPECT_EQ(Form1->archivePending, 1);
        statistics();
    }

    // 详单 on H, a new recipient name, 保存 (the copy is renewed at once).
    void addressEditOfH()
    {
        listOrders();
        Form1->SpeedButton17->Click();
        Form7->Edit5->SetText(QStringLiteral("改"));
        Form7->SpeedButton1->Click();
        statistics();
    }

    // 快递单打印 of H on the paper template 中通快递 into the private print queue; then the
    // history query by print time, which transfers after a print.
    void printH()
    {
        listOrders();
        printWaybillOf([] {
            ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("订单号"), QStringLiteral("H"), Form1->locateOpts));
        });
        EXPECT_EQ(Form1->archivePending, 1);
        Form1->SpeedButton31->Click();
    }

    // Each line's archive copies: order number, waybill number, print time.
    QStringList archivedLines() const
    {
        return queryColumn(archiveDb, QStringLiteral("select 订单号||'|'||快递单号||'|'||printime from shou order by 订单号,rowid"));
    }
};

struct LinesCase {
    const char* what;
    Start start;
    std::function<void(ArchiveLinesTest&)> road;
    bool editReachesHistory;   // the row edited is still the printed line
};

class ArchiveLinesRoadTest : public ArchiveLinesTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ArchiveLinesRoadTest, EveryPrintedLineStaysOnceWithItsWaybillNumberAndPrintTime)
{
    const LinesCase& c = GetParam();
    startFrom(c.start);
    if (HasFatalFailure()) return;
    const bool forgotten = c.start == Start::Forgotten || c.start == Start::OlderArchive || c.start == Start::WithoutOid;
    EXPECT_EQ(queryValue(orderDb, QStringLiteral("select count(*) from shou")), forgotten ? "0" : "2");

    c.road(*this);
    if (HasFatalFailure()) return;

    EXPECT_EQ(archivedLines(), QStringList({"H|ZT100|" + printed, "M|ZT100|" + printed}));
    EXPECT_EQ(queryColumn(archiveDb, QStringLiteral("select tid from shou where gid<2")), QStringList{"H"});
    if (c.editReachesHistory) {
        EXPECT_EQ(queryValue(archiveDb, QStringLiteral("select instr(卖家备注||姓名,'改')>0 from shou where 订单号='H'")), "1")
            << "the seller's change reaches the history";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ArchiveLinesRoadTest,
    ::testing::Values(
        LinesCase{"forgotten_reportHeadAlone", Start::Forgotten, [](ArchiveLinesTest& t) { t.importReportOf({"H"}); }, false},
        LinesCase{"forgotten_reportBoth", Start::Forgotten, [](ArchiveLinesTest& t) { t.importReportOf({"H", "M"}); }, false},
        LinesCase{"forgotten_reportTwice", Start::Forgotten,
                  [](ArchiveLinesTest& t) {
                      t.importReportOf({"H"});
                      t.importReportOf({"H", "M"});
                  },
                  false},
        LinesCase{"forgotten_reportThenEditor", Start::Forgotten,
                  [](ArchiveLinesTest& t) {
                      t.importReportOf({"H"});
                      t.editorSaveOfH();
                  },
                  false},
        LinesCase{"forgotten_reportThenAddress", Start::Forgotten,
                  [](ArchiveLinesTest& t) {
                      t.importReportOf({"H"});
                      t.addressEditOfH();
                  },
                  false},
        LinesCase{"olderArchive_reportHeadAlone", Start::OlderArchive, [](ArchiveLinesTest& t) { t.importReportOf({"H"}); }, false},
        LinesCase{"olderArchive_reportThenEditor", Start::OlderArchive,
                  [](ArchiveLinesTest& t) {
                      t.importReportOf({"H"});
                      t.editorSaveOfH();
                  },
                  false},
        LinesCase{"withoutOid_reportHeadAlone", Start::WithoutOid, [](ArchiveLinesTest& t) { t.importReportOf({"H"}); }, false},
        LinesCase{"withoutOid_reportBoth", Start::WithoutOid, [](ArchiveLinesTest& t) { t.importReportOf({"H", "M"}); }, false},
        LinesCase{"withoutOid_reportThenEditor", Start::WithoutOid,
                  [](ArchiveLinesTest& t) {
                      t.importReportOf({"H"});
                      t.editorSaveOfH();
                  },
                  false},
        LinesCase{"withoutOid_reportThenAddress", Start::WithoutOid,
                  [](ArchiveLinesTest& t) {
                      t.importReportOf({"H"});
                      t.addressEditOfH();
                  },
                  false},
        LinesCase{"stillHere_reportHeadAlone", Start::StillHere, [](ArchiveLinesTest& t) { t.importReportOf({"H"}); }, false},
        LinesCase{"stillHere_editor", Start::StillHere, [](ArchiveLinesTest& t) { t.editorSaveOfH(); }, true},
        LinesCase{"stillHere_address", Start::StillHere, [](ArchiveLinesTest& t) { t.addressEditOfH(); }, true},
        LinesCase{"stillHere_print", Start::StillHere, [](ArchiveLinesTest& t) { t.printH(); }, false},
        LinesCase{"afterSplit_reportHeadAlone", Start::AfterSplit, [](ArchiveLinesTest& t) { t.importReportOf({"H"}); }, false},
        LinesCase{"afterSplit_editor", Start::AfterSplit, [](ArchiveLinesTest& t) { t.editorSaveOfH(); }, true},
        LinesCase{"afterSplit_address", Start::AfterSplit, [](ArchiveLinesTest& t) { t.addressEditOfH(); }, true}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.what); });

class ArchiveMoveBackTest : public ArchiveLinesTest, public ::testing::WithParamInterface<Start> {};

TEST_P(ArchiveMoveBackTest, MovingBackAParcelWhoseMemberWasForgottenTakesTheMemberAlongOnce)
{
    startFrom(GetParam());
    importReportOf({QStringLiteral("H")});
    Form1->DateTimePicker3->SetDate(StrToDate(QStringLiteral("2024-05-01")));
    Form1->DateTimePicker4->SetDate(StrToDate(QStringLiteral("2024-05-07")));
    Form1->SpeedButton31->Click();
    ASSERT_TRUE(Form1->MemTableEh3->Locate(QStringLiteral("tid"), QStringLiteral("H"), Form1->locateOpts));

    Form1->N33Click(nullptr);   // 撤回至订单处理

    EXPECT_EQ(queryColumn(orderDb, QStringLiteral("select 订单号||'|'||tid||'|'||outb from shou order by 订单号")),
              QStringList({"H|H|1", "M|H|1"}));
    EXPECT_EQ(queryValue(orderDb, QStringLiteral("select 快递单号 from shou where 订单号='M'")), "ZT100");
}

INSTANTIATE_TEST_SUITE_P(Starts, ArchiveMoveBackTest, ::testing::Values(Start::Forgotten, Start::WithoutOid),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             return std::string(info.param == Start::Forgotten ? "forgotten" : "withoutOid");
                         });
