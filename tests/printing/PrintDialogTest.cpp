// The print dialog as the seller uses it for one order: the printer and offsets kept
// for the template, the print library's call, and the order marked printed only when
// the library reports that it printed. Also the delivery-note window and buttons.
#include "AppFixture.h"
#include "CupsTest.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include "OrderGenerator.h"
#include "ServiceAddress.h"
#include "ShopChooser.h"
#include "TestFiles.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm4.h"
#include "TForm5.h"
#include "WaitingOrdersList.h"
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace {
std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts)
{
    std::vector<OrderLine> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}

// The suite's print server holds the printers the dialog offers.
class PrintDialogTest : public WithSuiteCups<AppTest> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(cups->started()) << cups->error().toStdString();
        setServiceAddressOverride(Service::Relay, relay.url("/"));
    }
    void TearDown() override
    {
        qunsetenv("TESS_FAKE_PRINT_RESULT");
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    // The program started over these orders, listed. The installation's shop has ZTO's
    // e-waybill, as an earlier subscription query stored it.
    void start(const std::vector<OrderLine>& lines)
    {
        insertOrders(file(QStringLiteral("order.dba")), lines);
        execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set 快递='ZTO' where 用户名='admin'"));
        answerLogin(script);
        startProgram();
        listWaitingOrdersOfMay();
        script.ClearLog();
        startCalls = printCalls().size();
    }
    // The library calls since the start.
    QStringList calls() const { return printCalls().mid(startCalls); }
    void libraryReports(int result) { qputenv("TESS_FAKE_PRINT_RESULT", QByteArray::number(result)); }
    void onOrder(const QString& tid, int orderno = 1)
    {
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, orderno}));
    }
    QString idOf(const QString& tid) const
    {
        return queryValue(QStringLiteral("order.dba"), QStringLiteral("select id from shou where tid='%1' and orderno=1").arg(tid));
    }
    // 快递单打印 on the strip's first template, 中通快递 (kind Waybill), or on the thermal
    // 中通热敏 (ThermalWaybill), or 发货单打印 for the default note (kind Note), for the order
    // the grid stands on, nothing ticked. In the dialog the seller chooses the second print
    // queue, types the offsets and presses 确定; `messages` message boxes that follow are answered.
    enum Kind { Waybill, ThermalWaybill, Note };
    void print(Kind kind, const QString& top, const QString& left, int messages = 0)
    {
        for (QToolButton* tab : Form1->TabControl1->Widget()->findChildren<QToolButton*>()) {
            if (kind == Note) break;
            if (kind == Waybill || tab->text() == QStringLiteral("中通热敏")) {
                QTest::mouseClick(tab, Qt::LeftButton);
                break;
            }
        }
        script.Modal([top, left](TForm* f) {
            ASSERT_EQ(f, Form5);
            Form5->ComboBox1->SetItemIndex(Form5->ComboBox1->Items()->IndexOf(cups->secondQueue()));
            Form5->Edit1->SetText(top);
            Form5->Edit2->SetText(left);
            Form5->BitBtn2->Click();
        });
        for (int i = 0; i < messages; ++i) script.Answer(IDOK);
        (kind == Note ? Form1->SpeedButton13 : Form1->SpeedButton5)->Click();
    }
    QString marks(const QString& tid) const
    {
        return queryColumn(QStringLiteral("order.dba"),
                           QStringLiteral("select 快单打印||'/'||货单打印||'/'||outb||'/'||(printime is not null and printime<>'') "
                                          "from shou where tid='%1' order by orderno").arg(tid))
            .join(' ');
    }

    DialogScript script;
    FakeWebService relay;
    qsizetype startCalls = 0;
};

TEST_F(PrintDialogTest, OneOrderPrintsWithItsOffsetsAndIsMarkedWhenTheLibraryPrintedIt)
{
    OrderLine like;
    like.waybill = QStringLiteral("7300001");
    like.carrier = QStringLiteral("中通快递");
    start(concat({orderOf("T1", 1, like), orderOf("T2", 1, like)}));
    libraryReports(1);
    onOrder("T2");

    print(Waybill, QStringLiteral("0.57"), QStringLiteral("-0.25"));

    ASSERT_EQ(calls().size(), 1);
    EXPECT_TRUE(calls()[0].startsWith(QStringLiteral("23|1|%1||1|").arg(idOf("T2")))) << qPrintable(calls()[0]);
    EXPECT_EQ(marks("T2"), "-1/0/1/1");
    EXPECT_EQ(marks("T1"), "0/0/0/0");
    const TIniFile ini(file("rm.dba"));
    EXPECT_EQ(ini.ReadString("zt01.rmf", "PrinterName", ""), cups->secondQueue());
    EXPECT_EQ(ini.ReadString("zt01.rmf", "mmPrintOffsetTop", ""), "5700");
    EXPECT_EQ(ini.ReadString("zt01.rmf", "mmPrintOffsetLeft", ""), "-2500");
    EXPECT_FALSE(Form5->Visible());
}

TEST_F(PrintDialogTest, AMergedOrderIsPrintedFromItsHeadRowAndMarkedOnEveryRow)
{
    OrderLine like;
    like.waybill = QStringLiteral("7300001");
    like.carrier = QStringLiteral("中通快递");
    start(orderOf("M1", 3, like));
    // A row already archived keeps its state.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set outb=2 where tid='M1' and orderno=2"));
    libraryReports(1);
    onOrder("M1", 3);

    print(Waybill, QStringLiteral("0.00"), QStringLiteral("0.00"));

    ASSERT_EQ(calls().size(), 1);
    EXPECT_TRUE(calls()[0].startsWith(QStringLiteral("23|1|%1|").arg(idOf("M1"))));
    EXPECT_EQ(marks("M1"), "-1/0/1/1 -1/0/2/1 -1/0/1/1");
}

// Whatever keeps the waybill off the printer keeps the order unprinted: on a thermal
// template, which draws the number it lacks.
TEST_F(PrintDialogTest, AnOrderThatDidNotPrintStaysUnmarked)
{
    struct Case {
        const char* what;
        const char* waybill;      // empty: the print needs a number first
        const char* shopCarrier;  // not ZTO: the shop's subscription is read first
        const char* subscription; // the relay's answer to that
        int libraryResult;
        const char* numberAnswer;  // the relay's answer to the number request, and what the seller is told
        const char* numberMessage;
        bool notApplied;          // the carrier's e-waybill was never applied for
        int libraryCalls;
    };
    const Case cases[] = {
        {"library reports nothing printed", "7300001", "ZTO", "", 0, "", "", false, 1},
        {"library reports a refunded order", "7300001", "ZTO", "", 6, "", "", false, 1},
        {"number request refused", "", "ZTO", "", 1, "{\"msg\":\"Invalid session\"}",
         "店铺授权已失效或尚未获取，请在基础设置中重新获取授权！", false, 0},
        {"carrier not applied for", "", "YTO", "{\"cainiao_waybill_subscription\":[]}", 1, "", "", true, 0},
        {"subscription query failed", "", "YTO", "<html>busy</html>", 1, "", "", false, 0},
        {"subscription query failed again", "", "YTO", "<html>busy</html>", 1, "", "", false, 0},
    };
    std::vector<OrderLine> lines;
    for (const Case& c : cases) {
        OrderLine like;
        like.waybill = QString::fromUtf8(c.waybill);
        like.carrier = QStringLiteral("中通热敏");
        like.items = QStringLiteral("T恤");
        like.extra.insert(QStringLiteral("详细地址"), QStringLiteral("文三路1号"));
        like.extra.insert(QStringLiteral("目的地"), QStringLiteral("杭州"));
        lines.push_back(orderOf(QString::fromUtf8(c.what), 1, like)[0]);
    }
    // The seller's second shop has YTO's e-waybill; each case is printed from the shop of its carrier.
    execSql(QStringLiteral("order.dba"), QStringLiteral("insert into tuser (用户名, 快递) values ('shop2', 'YTO')"));
    start(lines);
    // The relay answers the subscription queries and number requests in turn.
    for (const Case& c : cases) {
        if (*c.subscription) relay.answer(QStringLiteral("/waybserch1.jsp"), FakeAnswer::gbk(QString::fromUtf8(c.subscription)));
        if (*c.numberAnswer) relay.answer(QStringLiteral("/waybgeta1.jsp"), FakeAnswer::gbk(QString::fromUtf8(c.numberAnswer)));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tid = QString::fromUtf8(c.what);
        chooseShop(Form1->DBLookupComboBox1, std::string(c.shopCarrier) == "ZTO" ? 0 : 1);
        libraryReports(c.libraryResult);
        const qsizetype before = calls().size();
        const qsizetype numberRequests = relay.requests(QStringLiteral("/waybgeta1.jsp")).size();
        onOrder(tid);
        script.ClearLog();

        print(ThermalWaybill, QStringLiteral("0.00"), QStringLiteral("0.00"), *c.numberAnswer ? 1 : 0);

        EXPECT_EQ(calls().size() - before, c.libraryCalls);
        EXPECT_EQ(marks(tid), "0/0/0/0");
        // The number is asked for exactly where the order has none and the shop needs no subscription query.
        EXPECT_EQ(relay.requests(QStringLiteral("/waybgeta1.jsp")).size() - numberRequests,
                  !*c.subscription && QString::fromUtf8(c.waybill).isEmpty() ? 1 : 0);
        if (*c.numberAnswer) {
            EXPECT_EQ(script.Texts().value(1), QString::fromUtf8(c.numberMessage));
        }
        EXPECT_EQ(Form12->Visible(), c.notApplied);
        EXPECT_EQ(Form1->numberFetchMode, 0);
        Form12->Hide();
    }
}

TEST_F(PrintDialogTest, OffsetsThatAreNoCentimetresStopThePrintWithAMessage)
{
    OrderLine like;
    like.waybill = QStringLiteral("7300001");
    like.carrier = QStringLiteral("中通快递");
    start(orderOf("T1", 1, like));
    libraryReports(1);
    struct Case {
        const char* top;
        const char* left;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "0.00", "上下偏移请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！"},
        {"99", "0.00", "上下偏移请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！"},
        {"0.25", "1,5", "左右偏移请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！"},
        {"", "0.00", "上下偏移请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top + std::string(" / ") + c.left);
        onOrder("T1");
        script.ClearLog();
        print(Waybill, QString::fromUtf8(c.top), QString::fromUtf8(c.left), 1);
        EXPECT_EQ(script.Texts().value(1), QString::fromUtf8(c.message));
        EXPECT_EQ(script.Pending(), 0);
    }
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(marks("T1"), "0/0/0/0");
    EXPECT_EQ(TIniFile(file("rm.dba")).ReadString("zt01.rmf", "mmPrintOffsetTop", "none"), "none");
}

TEST_F(PrintDialogTest, OffsetArrowsStepATenthOfACentimetre)
{
    start({});
    Form5->Edit1->SetText(QStringLiteral("0.57"));
    Form5->Edit2->SetText(QStringLiteral("abc"));
    Form5->Edit3->SetText(QStringLiteral("0.05"));
    bool allow = true;
    Form5->UpDown1ChangingEx(nullptr, allow, 0, updUp);      // up moves the print up the paper
    Form5->UpDown2ChangingEx(nullptr, allow, 0, updUp);      // right
    Form5->UpDown3ChangingEx(nullptr, allow, 0, updDown);    // never below nought
    EXPECT_EQ(Form5->Edit1->Text(), "0.47");
    EXPECT_EQ(Form5->Edit2->Text(), "0.10");
    EXPECT_EQ(Form5->Edit3->Text(), "0.00");
}

TEST_F(PrintDialogTest, ADeliveryNoteIsPrintedForTheHeadRowAndMarkedOnlyWhenItPrinted)
{
    start(concat({orderOf("M1", 2), orderOf("T2", 1)}));
    Form4->goToDefault();
    for (int result : {0, 1}) {
        SCOPED_TRACE(result);
        libraryReports(result);
        onOrder("M1", 2);
        print(Note, QStringLiteral("0.00"), QStringLiteral("0.00"));
        EXPECT_EQ(calls().last(), QStringLiteral("26|1|%1||1|0|0|0").arg(idOf("M1")));
        EXPECT_EQ(marks("M1"), result ? "0/-1/0/0 0/-1/0/0" : "0/0/0/0 0/0/0/0");
    }
    EXPECT_EQ(marks("T2"), "0/0/0/0");
}

TEST_F(PrintDialogTest, DeliveryNoteButtonsPassTheDefaultNoteAndTheOrdersHeadRow)
{
    start(concat({orderOf("M1", 2), orderOf("T2", 1)}));
    const QString m1 = idOf("M1");
    onOrder("M1", 2);

    Form1->SpeedButton14->Click();                                                    // left click: preview
    Form1->SpeedButton14->OnMouseDown(nullptr, mbRight, {}, 0, 0);                    // right click: design
    Form1->SpeedButton14->OnMouseDown(nullptr, mbLeft, {}, 0, 0);                     // a left press designs nothing
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("25|1|%1||1|0|0|0").arg(m1),
                                         QStringLiteral("24|1|%1||1|0|0|0").arg(m1)}));

    // The name column changes nothing; the 默认 column makes that note the only default.
    Form4->goToDefault();
    Form4->ADOQuery1->SetRecNo(2);
    Form4->DBGridEh2CellClick(Form4->DBGridEh2->Columns()->Items(0));
    EXPECT_EQ(queryColumn("order.dba", "select id from report where 默认<>0"), QStringList{"fh01"});
    Form4->DBGridEh2CellClick(Form4->DBGridEh2->Columns()->Items(1));
    EXPECT_EQ(queryColumn("order.dba", "select id from report where 默认<>0"), QStringList{"fh02"});

    onOrder("T2");
    Form1->SpeedButton14->Click();
    EXPECT_EQ(calls().last(), QStringLiteral("25|2|%1||1|0|0|0").arg(idOf("T2")));
    EXPECT_EQ(Form1->templateFile, "fh02.rmf");
}

TEST_F(PrintDialogTest, RestoreBringsBackTheNoteAsItWasBeforeItsFirstDesign)
{
    start(orderOf("T1", 1));
    const QString rmf = file("rept/fh01.rmf");
    const QByteArray shipped = fileBytes(rmf);
    ASSERT_FALSE(shipped.isEmpty());
    Form4->goToDefault();

    Form4->SpeedButton6Click(nullptr);
    QFile f(rmf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("seller's first design");
    f.close();
    Form4->SpeedButton6Click(nullptr);   // the pristine copy is made once
    EXPECT_EQ(fileBytes(file("rept/fh01.rmo")), shipped);

    script.Answer(IDNO).Answer(IDYES);
    Form4->SpeedButton2Click(nullptr);
    EXPECT_EQ(fileBytes(rmf), QByteArray("seller's first design"));
    Form4->SpeedButton2Click(nullptr);
    EXPECT_EQ(fileBytes(rmf), shipped);
    EXPECT_EQ(script.Texts().value(0), "模板-发货单A4将被恢复到初始状态，是否继续？");
}

TEST_F(PrintDialogTest, DeliveryNotePreviewWithoutOrdersSaysSo)
{
    start({});
    script.Answer(IDOK).Answer(IDOK);
    Form1->SpeedButton14->Click();
    Form4->SpeedButton1Click(nullptr);
    EXPECT_EQ(script.Texts(), (QStringList{"没有订单数据，无法继续！", "请先录入订单！"}));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(PrintDialogTest, DeliveryNotePrintGoesThroughTheDialogForOneOrderAndAsABatchForMore)
{
    start(concat({orderOf("T1", 1), orderOf("T2", 1), orderOf("T3", 1)}));
    libraryReports(1);
    tickOrders("tid='T2'");
    onOrder("T2");
    bool logoShown = true;
    script.Modal([&](TForm*) {
        logoShown = Form5->CheckBox1->Visible();
        Form5->BitBtn2->Click();
    });
    Form1->SpeedButton13->Click();
    EXPECT_EQ(calls(), QStringList{QStringLiteral("26|1|%1||1|0|0|0").arg(idOf("T2"))});
    EXPECT_FALSE(logoShown);
    EXPECT_EQ(Form1->printKind, 1);
    EXPECT_EQ(marks("T2"), "0/-1/0/0");

    tickOrders("tid in ('T1','T3')");
    Form1->SpeedButton13->Click();
    ASSERT_EQ(calls().size(), 2);
    EXPECT_TRUE(calls()[1].startsWith("26|1|0|")) << qPrintable(calls()[1]);
}
