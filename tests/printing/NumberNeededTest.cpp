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

class NumberNeededTest : public WithSuiteCups<PrintRoadFixture>, public ::testing::WithParamInterface<NumberCase> {
protected:
    void SetUp() override
    {
        PrintRoadFixture::SetUp();
        ASSERT_TRUE(cups->started()) << cups->error().toStdString();
        const NumberCase& c = GetParam();
        // The program and the print library both read the relay's line.
        if (c.relaySet) fillRelayLine();
        if (HasFatalFailure()) return;
        if (c.shop == Shop::Subscribed) execSql(OrderDb, QStringLiteral("update tuser set sess='S1',快递='ZTO'"));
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

    void chooseTab(const QString& caption)
    {
        for (QToolButton* tab : Form1->TabControl1->Widget()->findChildren<QToolButton*>())
            if (tab->text() == caption) return QTest::mouseClick(tab, Qt::LeftButton);
        FAIL() << "no tab " << caption.toStdString();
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
    script.ClearLog();
    if (c.road == Road::OneOrder)
        script.Modal([](TForm* f) {
            ASSERT_EQ(f, Form5);
            Form5->BitBtn2->Click();
        });
    if (told && !libraryTells) script.Answer(IDOK);
    // The batch run's window; the print dialog of one order bears the same title.
    QtWindowDriver driver;
    if (c.road == Road::Batch) driver.onWindow(QStringLiteral("打印"), [&](QWidget* run) {
        click(run, QStringLiteral("全部"));
        if (libraryTells) {
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return !driver.boxTexts().isEmpty(); }));
            click(run, QStringLiteral("×"));
            return;
        }
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(run, QStringLiteral("完成")) != nullptr; }));
        click(run, QStringLiteral("完成"));
    });
    pressPrint();
    EXPECT_EQ(script.Pending(), 0);

    QStringList shown = boxes() + driver.boxTexts();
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
