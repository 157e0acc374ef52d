// Whether a waybill print asks a service for a number, one order from the print dialog
// and ticked orders through the batch run's 全部 alike: a paper form carries its own
// number (typed on the order with 录入单号, or none) and prints without asking; a
// thermal waybill draws its number from the relay, and without the relay's address the
// seller is told the services.ini line and the road that works without it.
#include "CupsTest.h"
#include "FakeWebService.h"
#include "GridCell.h"
#include "IniFiles.h"
#include "PrintRoadFixture.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm5.h"
#include "TestPdf.h"
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace {
const QString OrderDb = QStringLiteral("order.dba");
const QString Thermal = QStringLiteral("中通热敏");

enum class Road { OneOrder, Batch };
enum class Shop { Fresh, Subscribed };   // Subscribed: granted and queried on an earlier day

struct NumberCase {
    const char* name;
    Road road;
    bool thermal;
    bool relaySet;
    bool typed;   // the forms' numbers typed on the orders with 录入单号 beforehand
    Shop shop = Shop::Fresh;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// A relay answer both the program and the print library read as the number `number`
// with its routing marks.
FakeAnswer numberAnswer(const QString& number)
{
    return FakeAnswer::gbk(QStringLiteral("{\"waybill_code\":\"%1\",\"data\":\"{\\\"waybillCode\\\":\\\"%1\\\",\\\"routeCode\\\":"
                                          "\\\"300\\\",\\\"sortation\\\":{\\\"name\\\":\\\"杭州\\\"}}\"}")
                               .arg(number));
}
}  // namespace

class NumberRoadFixture : public WithSuiteCups<PrintRoadFixture> {
protected:
    void start(bool relaySet, Shop shop)
    {
        ASSERT_TRUE(cups->started()) << cups->error().toStdString();
        // The program and the print library both read the relay's line.
        if (relaySet) fillRelayLine();
        if (HasFatalFailure()) return;
        if (shop == Shop::Subscribed) execSql(OrderDb, QStringLiteral("update tuser set sess='S1',快递='ZTO'"));
        startOnOrders(cups->pdfQueue(), cups->printedFiles());
        // Two orders typed in on day one, without numbers yet.
        execSql(OrderDb, QStringLiteral("update shou set 快递单号='',品名='T恤',内件信息='T恤 *1',省='浙江省',城市='杭州市',"
                                        "区='西湖区',详细地址='文三路1号' where tid in ('T2','T3')"));
        Form1->reopenList();
        TIniFile rm(file(QStringLiteral("rm.dba")));
        rm.WriteString(QStringLiteral("zt100.rmf"), QStringLiteral("PrinterName"), cups->pdfQueue());
        rm.UpdateFile();
    }
    // The seller fills the relay's line of services.ini in a text editor.
    void fillRelayLine()
    {
        QFile f(file(QStringLiteral("services.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        ASSERT_TRUE(text.contains("\nrelay=\n"));
        text.replace("\nrelay=\n", "\nrelay=" + relay.url("/").toUtf8() + "\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    void chooseTab(const QString& caption, TTabControl* strip = nullptr)
    {
        for (QToolButton* tab : (strip ? strip : Form1->TabControl1)->Widget()->findChildren<QToolButton*>())
            if (tab->text() == caption) return QTest::mouseClick(tab, Qt::LeftButton);
        FAIL() << "no tab " << caption.toStdString();
    }
    // Prints the ticked orders (one order through the print dialog, several through
    // the batch run's 全部) and returns the texts of the boxes shown. `halt`: where a
    // box stops the print, if anywhere.
    enum class Halt { None, Program, Library };
    QStringList printTicked(Road road, Halt halt)
    {
        script.ClearLog();
        if (road == Road::OneOrder)
            script.Modal([](TForm* f) {
                ASSERT_EQ(f, Form5);
                Form5->BitBtn2->Click();
            });
        if (halt == Halt::Program) script.Answer(IDOK);
        // The batch run's window; the print dialog of one order bears the same title.
        QtWindowDriver driver;
        if (road == Road::Batch) driver.onWindow(QStringLiteral("打印"), [&](QWidget* run) {
            click(run, QStringLiteral("全部"));
            if (halt == Halt::Library) {
                ASSERT_TRUE(QtWindowDriver::waitFor([&] { return !driver.boxTexts().isEmpty(); }));
                click(run, QStringLiteral("×"));
                return;
            }
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(run, QStringLiteral("完成")) != nullptr; }));
            click(run, QStringLiteral("完成"));
        });
        pressPrint();
        EXPECT_EQ(script.Pending(), 0);
        return boxes() + driver.boxTexts();
    }
    // On the paper tab: 录入单号 on the order's row, the form's number typed, the next cell.
    void typeNumber(const QString& tid, const QString& number)
    {
        chooseTab(QStringLiteral("中通快递"));
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), tid, Form1->locateOpts));
        Form1->N5->Click();
        typeIntoCell(Form1->DBGridEh1, Form1->MemTableEh1->RecNo(), QStringLiteral("快递单号"), number);
        Form1->DBGridEh1->SetSelectedIndex(Form1->DBGridEh1->SelectedIndex() + 1);
        ASSERT_EQ(numberOf(tid), number + QStringLiteral("|中通快递"));
    }
    QStringList printed(int count) { return PrintRoadFixture::printed([] { return cups->printedFiles(); }, count); }
    QString numberOf(const QString& tid) const
    {
        return queryValue(OrderDb, QStringLiteral("select 快递单号||'|'||快递 from shou where tid='%1'").arg(tid));
    }

    FakeWebService relay;
};

class NumberNeededTest : public NumberRoadFixture, public ::testing::WithParamInterface<NumberCase> {
protected:
    void SetUp() override
    {
        PrintRoadFixture::SetUp();
        start(GetParam().relaySet, GetParam().shop);
    }
};

TEST_P(NumberNeededTest, APaperFormPrintsAsItIsAndAThermalWaybillDrawsItsNumberOrSaysHow)
{
    const NumberCase& c = GetParam();
    const QStringList tids = c.road == Road::OneOrder ? QStringList{"T2"} : QStringList{"T2", "T3"};
    const QStringList names = c.road == Road::OneOrder ? QStringList{"乙二"} : QStringList{"乙二", "丙三"};
    QStringList numbersBefore;
    for (const QString& tid : tids) {
        if (c.typed) typeNumber(tid, QStringLiteral("P") + tid);
        if (HasFatalFailure()) return;
        numbersBefore << numberOf(tid);
    }
    chooseTab(c.thermal ? Thermal : QStringLiteral("中通快递"));
    tickOrders(QStringLiteral("tid in ('%1')").arg(tids.join(QStringLiteral("','"))));
    relay.answer(QStringLiteral("/waybserch1.jsp"),
                 FakeAnswer::gbk(QStringLiteral("{\"cainiao_waybill_subscription\":[{\"branch_code\":\"B1\",\"branch_name\":"
                                                "\"西湖网点\",\"quantity\":20,\"cp_code\":\"ZTO\"}]}")));
    for (int n = 1; n <= 2; ++n) relay.answer(QStringLiteral("/waybgeta1.jsp"), numberAnswer(QStringLiteral("E%1").arg(n)));

    // Without the relay a thermal waybill cannot get its number: the program's own
    // subscription query, its number window, or the print library's request says so.
    const bool told = c.thermal && !c.relaySet;
    const bool libraryTells = told && c.road == Road::Batch && c.shop == Shop::Subscribed;
    const QStringList shown = printTicked(c.road, !told ? Halt::None : libraryTells ? Halt::Library : Halt::Program);
    if (told) {
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("services.ini")) && shown[0].contains(QStringLiteral("relay=")))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("“录入单号”"))) << shown[0].toStdString();
        // Nothing went to the printer: nothing was sent to print at all.
        EXPECT_EQ(cups->printedFiles().size(), before.size());
        EXPECT_TRUE(marked().isEmpty());
        for (int i = 0; i < tids.size(); ++i) EXPECT_EQ(numberOf(tids[i]), numbersBefore[i]) << tids[i].toStdString();
        return;
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const QStringList pages = printed(int(tids.size()));
    ASSERT_EQ(pages.size(), tids.size());
    EXPECT_EQ(marked(), names);
    if (!c.thermal) {
        // A paper form never asks: the order keeps what the seller typed, or nothing.
        EXPECT_TRUE(relay.requests().isEmpty()) << relay.requests().size();
        for (int i = 0; i < tids.size(); ++i) EXPECT_EQ(numberOf(tids[i]), numbersBefore[i]) << tids[i].toStdString();
        return;
    }
    // A typed number belongs to the paper form: the thermal waybill draws its own.
    EXPECT_EQ(relay.requests(QStringLiteral("/waybgeta1.jsp")).size(), tids.size());
    QStringList drawn, barCodes;
    for (const QString& tid : tids) drawn << numberOf(tid);
    for (const QString& page : pages) barCodes << QString::fromStdString(pdfBarCode(page));
    drawn.sort();
    barCodes.sort();
    EXPECT_EQ(drawn, c.road == Road::OneOrder ? QStringList{"E1|中通热敏"} : QStringList({"E1|中通热敏", "E2|中通热敏"}));
    EXPECT_EQ(barCodes, c.road == Road::OneOrder ? QStringList{"E1"} : QStringList({"E1", "E2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberNeededTest,
    ::testing::Values(
        NumberCase{"oneOrder_paper_relaySet_none", Road::OneOrder, false, true, false},
        NumberCase{"oneOrder_paper_relaySet_typed", Road::OneOrder, false, true, true},
        NumberCase{"oneOrder_paper_relayUnset_none", Road::OneOrder, false, false, false},
        NumberCase{"oneOrder_paper_relayUnset_typed", Road::OneOrder, false, false, true},
        NumberCase{"oneOrder_thermal_relaySet_none", Road::OneOrder, true, true, false},
        NumberCase{"oneOrder_thermal_relaySet_typed", Road::OneOrder, true, true, true},
        NumberCase{"oneOrder_thermal_relayUnset_none", Road::OneOrder, true, false, false},
        NumberCase{"oneOrder_thermal_relayUnset_typed", Road::OneOrder, true, false, true},
        NumberCase{"oneOrder_thermal_relayUnset_none_subscribedShop", Road::OneOrder, true, false, false, Shop::Subscribed},
        NumberCase{"batch_paper_relaySet_none", Road::Batch, false, true, false},
        NumberCase{"batch_paper_relaySet_typed", Road::Batch, false, true, true},
        NumberCase{"batch_paper_relayUnset_none", Road::Batch, false, false, false},
        NumberCase{"batch_paper_relayUnset_typed", Road::Batch, false, false, true},
        NumberCase{"batch_thermal_relaySet_none", Road::Batch, true, true, false},
        NumberCase{"batch_thermal_relaySet_typed", Road::Batch, true, true, true},
        NumberCase{"batch_thermal_relayUnset_none", Road::Batch, true, false, false},
        NumberCase{"batch_thermal_relayUnset_typed", Road::Batch, true, false, true},
        NumberCase{"batch_thermal_relayUnset_none_subscribedShop", Road::Batch, true, false, false, Shop::Subscribed}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// The same rule over the states an order reaches before its print: numbers of both
// kinds in one batch (either first), a print again of a printed order, a tab switched
// after 录入单号, a thermal number printed on paper, a relay that takes the request
// and never answers.
namespace {
enum class Step {
    Type,    // 录入单号 on the paper tab: "P" + tid
    Draw,    // printed alone on the thermal tab, drawing its number
    Paper,   // printed alone on the paper tab
    Visit,   // the thermal tab chosen, then the paper tab again
    Parcels, // 重量 2: an order of two parcels, as an older build left it
};
struct OrderStep {
    const char* tid;
    Step step;
};

struct StateCase {
    const char* name;
    std::vector<OrderStep> before;   // in order, with the relay answering
    Road road;                       // the last print, of T2 (one order) or T3 and T2 (listed so)
    bool thermal;
    enum { Answers, Silent, Refuses } relay = Answers;   // at the last print
    std::vector<const char*> numbers;   // the 快递单号 each order printed with and keeps, in list order
    int requests = 0;                   // number requests the last print sends
    const char* told = nullptr;         // a text the seller is shown, if the last print halts
    const char* thermalTab = "中通热敏";
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class NumberStateTest : public NumberRoadFixture, public ::testing::WithParamInterface<StateCase> {
protected:
    void SetUp() override
    {
        PrintRoadFixture::SetUp();
        start(true, Shop::Fresh);
        if (HasFatalFailure()) return;
        // The shop holds numbers of two carriers; the relay names those of the carrier asked.
        for (const char* carrier : {"ZTO", "YTO"})
            relay.answerFor(QStringLiteral("/waybserch1.jsp"), "argu", carrier,
                            FakeAnswer::gbk(QStringLiteral("{\"cainiao_waybill_subscription\":[{\"branch_code\":\"B1\","
                                                           "\"branch_name\":\"西湖网点\",\"quantity\":20,\"cp_code\":\"%1\"}]}")
                                                .arg(QString::fromUtf8(carrier))));
        for (int n = 1; n <= 4; ++n) relay.answer(QStringLiteral("/waybgeta1.jsp"), numberAnswer(QStringLiteral("E%1").arg(n)));
        // Printed orders stay in sight, for a print again.
        chooseTab(QStringLiteral(" 全部"), Form1->TabControl2);
    }
    // Exactly the orders `tids` ticked, as the seller leaves them by clicking.
    void tickOnly(const QStringList& tids)
    {
        const QStringList ticked = queryColumn(OrderDb, QStringLiteral("select tid from shou where gid=1 and orderno=1"));
        QStringList clicks = tids;
        for (const QString& tid : ticked) {
            if (tids.contains(tid)) clicks.removeAll(tid);
            else clicks << tid;
        }
        if (!clicks.isEmpty()) tickOrders(QStringLiteral("tid in ('%1')").arg(clicks.join(QStringLiteral("','"))));
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), tids.first(), Form1->locateOpts));
    }
    void printAlone(const QString& tid, const QString& tab)
    {
        chooseTab(tab);
        tickOnly({tid});
        const QStringList shown = printTicked(Road::OneOrder, Halt::None);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        ASSERT_EQ(printed(1).size(), 1);
        before = cups->printedFiles();
    }
    void take(const OrderStep& s)
    {
        const QString tid = QString::fromUtf8(s.tid);
        switch (s.step) {
        case Step::Type: return typeNumber(tid, QStringLiteral("P") + tid);
        case Step::Draw: return printAlone(tid, Thermal);
        case Step::Paper: return printAlone(tid, QStringLiteral("中通快递"));
        case Step::Visit:
            chooseTab(Thermal);
            return chooseTab(QStringLiteral("中通快递"));
        case Step::Parcels:
            execSql(OrderDb, QStringLiteral("update shou set 重量=2 where tid='%1'").arg(tid));
            return Form1->reopenList();
        }
    }
};

TEST_P(NumberStateTest, EachOrderDrawsOnlyWhatItsTemplateWants)
{
    const StateCase& c = GetParam();
    for (const OrderStep& s : c.before) {
        take(s);
        if (HasFatalFailure()) return;
    }
    // In list order: the newest payment first.
    const QStringList tids = c.road == Road::OneOrder ? QStringList{"T2"} : QStringList{"T3", "T2"};
    if (c.relay == StateCase::Silent)
        for (const char* path : {"/waybserch1.jsp", "/waybgeta1.jsp"}) relay.hold(QString::fromUtf8(path));
    if (c.relay == StateCase::Refuses) relay.clearAnswers(QStringLiteral("/waybgeta1.jsp"));
    chooseTab(c.thermal ? QString::fromUtf8(c.thermalTab) : QStringLiteral("中通快递"));
    tickOnly(tids);
    const int requestsBefore = int(relay.requests(QStringLiteral("/waybgeta1.jsp")).size());
    const int allBefore = int(relay.requests().size());
    // The first ticked order of the list is the one the table names first.
    ASSERT_TRUE(Form1->ADOQuery1->Locate(QStringLiteral("gid"), 1, Form1->locateOpts));
    ASSERT_EQ(Form1->ADOQuery1->FieldByName(QStringLiteral("tid"))->AsString(), tids.first());

    const QStringList shown =
        printTicked(c.road, !c.told ? Halt::None : c.road == Road::Batch ? Halt::Library : Halt::Program);
    EXPECT_EQ(relay.requests(QStringLiteral("/waybgeta1.jsp")).size() - requestsBefore, c.requests);
    if (c.relay == StateCase::Silent) {
        EXPECT_EQ(relay.requests().size(), allBefore);
    }
    QStringList kept;
    for (const QString& tid : tids) kept << numberOf(tid).section(QLatin1Char('|'), 0, 0);
    QStringList wanted;
    for (const char* n : c.numbers) wanted << QString::fromUtf8(n);
    EXPECT_EQ(kept, wanted);
    if (c.told) {
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.told))) << shown[0].toStdString();
    } else {
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // What reached the paper: each order that printed; an order still wanting a
    // number never prints. A paper form carries the number printed on it already.
    const int pagesWanted = c.told ? int(tids.size()) - 1 : int(tids.size());
    const QStringList pages = printed(pagesWanted);
    ASSERT_EQ(pages.size(), pagesWanted);
    if (!c.thermal) return;
    QStringList barCodes;
    for (const QString& page : pages) barCodes << QString::fromStdString(pdfBarCode(page));
    barCodes.sort();
    wanted = wanted.mid(0, pagesWanted);
    wanted.sort();
    EXPECT_EQ(barCodes, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberStateTest,
    ::testing::Values(
        // Numbers of both kinds in one batch on the thermal tab: the pre-check looks at the
        // first ticked order only; the run still draws for the typed one and for no other.
        StateCase{"batch_typedFirst_drawnSecond_onThermal", {{"T3", Step::Type}, {"T2", Step::Draw}}, Road::Batch, true,
                  StateCase::Answers, {"E2", "E1"}, 1},
        StateCase{"batch_drawnFirst_typedSecond_onThermal", {{"T3", Step::Draw}, {"T2", Step::Type}}, Road::Batch, true,
                  StateCase::Answers, {"E1", "E2"}, 1},
        // The shop never queried, so nothing checks before the run: the typed order's
        // failed request stops it there, and it never prints without its number.
        StateCase{"batch_drawnFirst_typedSecond_onThermal_relayRefuses", {{"T3", Step::Draw}, {"T2", Step::Type}},
                  Road::Batch, true, StateCase::Refuses, {"E1", "PT2"}, 2, "请检查网络是否已连接"},
        // The same batches on paper with the relay silent: nothing asks, each prints its own.
        StateCase{"batch_typedFirst_drawnSecond_onPaper_relaySilent", {{"T3", Step::Type}, {"T2", Step::Draw}},
                  Road::Batch, false, StateCase::Silent, {"PT3", "E1"}},
        StateCase{"batch_drawnFirst_typedSecond_onPaper_relaySilent", {{"T3", Step::Draw}, {"T2", Step::Type}},
                  Road::Batch, false, StateCase::Silent, {"E1", "PT2"}},
        // A print again of a printed order.
        StateCase{"oneOrder_paperPrintedAgain", {{"T2", Step::Type}, {"T2", Step::Paper}}, Road::OneOrder, false,
                  StateCase::Silent, {"PT2"}},
        StateCase{"oneOrder_thermalPrintedAgain", {{"T2", Step::Draw}}, Road::OneOrder, true, StateCase::Answers, {"E1"}},
        StateCase{"batch_thermalPrintedAgain", {{"T2", Step::Draw}, {"T3", Step::Draw}}, Road::Batch, true,
                  StateCase::Answers, {"E2", "E1"}},
        StateCase{"batch_paperPrintedAgain", {{"T2", Step::Type}, {"T3", Step::Type}, {"T2", Step::Paper}}, Road::Batch,
                  false, StateCase::Silent, {"PT3", "PT2"}},
        // The thermal tab chosen after 录入单号 and left again before the print.
        StateCase{"oneOrder_typed_thermalVisited_onPaper", {{"T2", Step::Type}, {"T2", Step::Visit}}, Road::OneOrder, false,
                  StateCase::Silent, {"PT2"}},
        // A thermal number on a paper form: the form is printed as it stands, asking nothing.
        StateCase{"oneOrder_drawn_onPaper", {{"T2", Step::Draw}}, Road::OneOrder, false, StateCase::Silent, {"E1"}},
        // An order of two parcels: a request brings its routing marks and keeps its numbers;
        // without any number it takes the drawn one, and draws once.
        StateCase{"oneOrder_twoParcels_typed_onThermal", {{"T2", Step::Parcels}, {"T2", Step::Type}}, Road::OneOrder, true,
                  StateCase::Answers, {"PT2"}, 1},
        StateCase{"batch_twoParcels_typed_onThermal", {{"T2", Step::Parcels}, {"T3", Step::Type}, {"T2", Step::Type}},
                  Road::Batch, true, StateCase::Answers, {"E1", "PT2"}, 2},
        StateCase{"oneOrder_twoParcels_none_onThermal", {{"T2", Step::Parcels}}, Road::OneOrder, true,
                  StateCase::Answers, {"E1"}, 1},
        StateCase{"batch_twoParcels_none_onThermal", {{"T2", Step::Parcels}}, Road::Batch, true,
                  StateCase::Answers, {"E1", "E2"}, 2},
        // Numbered on one thermal template, printed on another: the program draws again for
        // one order, whose parcels keep their numbers; the library's batch keeps them and
        // draws only for the order of one parcel.
        StateCase{"oneOrder_twoParcels_otherThermal", {{"T2", Step::Parcels}, {"T2", Step::Type}, {"T2", Step::Draw}},
                  Road::OneOrder, true, StateCase::Answers, {"PT2"}, 1, nullptr, "圆通热敏"},
        StateCase{"batch_twoParcels_otherThermal",
                  {{"T2", Step::Parcels}, {"T2", Step::Type}, {"T2", Step::Draw}, {"T3", Step::Draw}}, Road::Batch, true,
                  StateCase::Answers, {"E3", "PT2"}, 1, nullptr, "圆通热敏"}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });
