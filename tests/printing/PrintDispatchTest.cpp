// The orders page's 快递单打印 as a seller presses it: one order goes to the print
// dialog (through the number chooser when it has several parcels), the ticked orders
// go to the print library as one batch over the list's own conditions and order,
// and the library's answer decides the reload and the ship-now prompt.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include "OrderGenerator.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm16.h"
#include "TForm2.h"
#include "TForm28.h"
#include "TForm29.h"
#include "TForm4.h"
#include "TForm5.h"
#include "WaitingOrdersList.h"
#include <QTest>
#include <QFontMetrics>
#include <QToolButton>

namespace {
OrderLine waiting(int n)
{
    OrderLine o;
    o.tid = QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0'));
    o.payTime = QStringLiteral("2024-05-03 10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
    o.name = QStringLiteral("收件人%1").arg(n);
    o.items = QStringLiteral("商品%1").arg(n);
    return o;
}

std::vector<OrderLine> fiveOrders()
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 5; ++n) lines.push_back(waiting(n));
    return lines;
}

struct Call {
    int kind = 0;
    int templateRow = 0;
    QString text1, text2;
};

Call parse(const QString& line)
{
    const QStringList f = line.split(QLatin1Char('|'));
    return {f.value(0).toInt(), f.value(1).toInt(), f.value(2), f.value(3)};
}
}  // namespace

class PrintDispatchTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setServiceAddressOverride(Service::Relay, relay.url("/"));
        setServiceAddressOverride(Service::Vendor, relay.url("/"));
    }
    void TearDown() override
    {
        qunsetenv("TESS_FAKE_PRINT_RESULT");
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    // The program on these orders, with a paper and a thermal template in the strip,
    // listing the waiting orders of May newest first; `items` is searched through
    // 综合查询, which finds an order by any of its lines and lists it whole.
    void start(const std::vector<OrderLine>& lines, const QString& items = QString())
    {
        insertOrders(file(QStringLiteral("order.dba")), lines);
        writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通快递\nitem1=中通热敏\n"));
        answerLogin(script);
        startProgram();
        if (items.isEmpty()) listWaitingOrdersOfMay();
        else listWaitingOrdersOfMay(QStringLiteral("综合查询"), items);
        script.ClearLog();
    }
    void chooseTab(int index)
    {
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(index), Qt::LeftButton);
    }
    void pressPrint() { QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton); }
    // Before the start: the shop's waybill carrier as an earlier subscription query
    // stored it, so that no query is needed before a batch.
    void shopSubscribedTo(const QString& code)
    {
        execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set 快递='%1'").arg(code));
    }
    QList<Call> batches() const
    {
        QList<Call> calls;
        for (const QString& line : printCalls())
            if (parse(line).kind == 23 || parse(line).kind == 26) calls << parse(line);
        return calls;
    }
    // What the print library selects with a batch's tail.
    QStringList selected(const QString& tail) const
    {
        return queryColumn(QStringLiteral("order.dba"), QStringLiteral("select tid from shou where gid=1 and ") + tail);
    }

    DialogScript script;
    FakeWebService relay;
};

TEST_F(PrintDispatchTest, ThreeTickedOrdersOnAThermalTabGoToTheLibraryAsOneBatchInListOrder)
{
    shopSubscribedTo(QStringLiteral("ZTO"));
    start(fiveOrders());
    tickOrders(QStringLiteral("tid in ('T001','T003','T005')"));
    chooseTab(1);
    EXPECT_EQ(Form2->field("name"), "中通热敏");
    EXPECT_EQ(Form1->waybillChannel, 1);
    pressPrint();

    const QList<Call> calls = batches();
    ASSERT_EQ(calls.size(), 1) << qPrintable(printCalls().join('\n'));
    EXPECT_EQ(calls[0].kind, 23);
    EXPECT_EQ(calls[0].text1, "0");
    EXPECT_EQ(calls[0].templateRow, Form2->MemTableEh1->RecNo());
    EXPECT_EQ(calls[0].text2, Form1->listTimeCond + Form1->listStatusCond + Form1->listSearchCond
                                  + Form1->listTabCond + Form1->listOrderBy);
    EXPECT_EQ(selected(calls[0].text2), (QStringList{"T005", "T003", "T001"}));
    EXPECT_EQ(Form1->templateFile, "zt100.rmf");
    EXPECT_TRUE(relay.requests().isEmpty());
    EXPECT_EQ(script.Texts(), QStringList());
}

TEST_F(PrintDispatchTest, TheLibrarysAnswerDecidesPromptReloadAndSelection)
{
    struct Case {
        const char* result;
        bool askAfterPrint;
        bool prompt;
        bool unticked;
    };
    shopSubscribedTo(QStringLiteral("ZTO"));
    start(fiveOrders());
    chooseTab(1);
    for (const Case c : {Case{"1", true, true, false}, Case{"1", false, false, false}, Case{"2", true, false, true},
                         Case{"0", true, false, false}}) {
        SCOPED_TRACE(std::string(c.result) + (c.askAfterPrint ? " asked" : ""));
        qputenv("TESS_FAKE_PRINT_RESULT", c.result);
        Form1->CheckBox1->SetChecked(false);
        Form1->CheckBox1->SetChecked(true);   // every listed order ticked
        Form1->CheckBox48->SetChecked(c.askAfterPrint);
        Form1->MemTableEh1->SetRecNo(5);
        TForm* shown = nullptr;
        if (c.prompt) script.Modal([&](TForm* f) { shown = f; }, IDCANCEL);
        pressPrint();

        EXPECT_EQ(shown, c.prompt ? static_cast<TForm*>(Form29) : nullptr);
        EXPECT_EQ(Form1->CheckBox1->Checked(), !c.unticked);
        // A reload on the last row keeps the grid one row higher; no reload leaves it.
        const bool reloaded = std::string(c.result) != "0" && !c.prompt;
        EXPECT_EQ(Form1->MemTableEh1->RecNo(), reloaded ? 4 : 5);
        EXPECT_EQ(script.Pending(), 0);
    }
    EXPECT_EQ(batches().size(), 4);
}

TEST_F(PrintDispatchTest, AMergedOrderTickedThroughAFurtherRowIsPrinted)
{
    // T010's second line alone carries what the seller searches for.
    std::vector<OrderLine> lines = fiveOrders();
    for (OrderLine line : orderOf(QStringLiteral("T010"), 2, waiting(10))) {
        if (line.orderno == 2) line.items = QStringLiteral("红围巾");
        lines.push_back(line);
    }
    lines[1].items = QStringLiteral("红围巾");  // T002
    shopSubscribedTo(QStringLiteral("ZTO"));
    start(lines, QStringLiteral("红围巾"));
    tickOrders(QStringLiteral("tid in ('T002','T010') and orderno=1"));
    chooseTab(0);
    pressPrint();

    const QList<Call> calls = batches();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(selected(calls[0].text2), (QStringList{"T010", "T002"}));
}

TEST_F(PrintDispatchTest, OneTickedOrderGoesToThePrintDialogWithTheTemplatesOffsets)
{
    start(fiveOrders());
    {
        TIniFile ini(file(QStringLiteral("rm.dba")));
        ini.WriteInteger(QStringLiteral("zt01.rmf"), QStringLiteral("mmPrintOffsetTop"), 5700);
        ini.WriteInteger(QStringLiteral("zt01.rmf"), QStringLiteral("mmPrintOffsetLeft"), -2500);
    }
    tickOrders(QStringLiteral("tid='T002'"));
    Form1->MemTableEh1->SetRecNo(1);
    chooseTab(0);
    QString order, top, left, parcel = QStringLiteral("unset");
    int ticked = -1;
    script.Modal([&](TForm* f) {
        ASSERT_EQ(f, Form5);
        order = Form1->ADOQuery1->FieldByName(QStringLiteral("tid"))->AsString();
        top = Form5->Edit1->Text();
        left = Form5->Edit2->Text();
        parcel = Form5->parcelNumber;
        ticked = Form5->tickedCount;
    });
    pressPrint();

    EXPECT_EQ(order, "T002");
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(top, "0.57");
    EXPECT_EQ(left, "-0.25");
    EXPECT_EQ(parcel, "");
    EXPECT_FALSE(Form5->Label6->Visible());
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(PrintDispatchTest, AnOrderOfSeveralParcelsPrintedAloneOffersItsNumbers)
{
    std::vector<OrderLine> lines = fiveOrders();
    lines[2].waybill = QStringLiteral(" 7001 7002 ");
    lines[2].extra[QStringLiteral("重量")] = 2;
    lines[3].waybill = QStringLiteral("8001");
    lines[3].extra[QStringLiteral("重量")] = 3;
    // Two numbers are two parcels though 重量 says one.
    lines[4].waybill = QStringLiteral("9001 9002");
    lines[4].extra[QStringLiteral("重量")] = 1;
    start(lines);
    chooseTab(0);

    tickOrders(QStringLiteral("tid='T004'"));   // one number: nothing to choose, straight to the dialog
    script.Modal([](TForm* f) { EXPECT_EQ(f, Form5); });
    pressPrint();
    EXPECT_FALSE(Form28->Visible());
    EXPECT_EQ(script.Pending(), 0);

    tickOrders(QStringLiteral("tid in ('T004','T005')"));   // T004's tick off, T005's on
    pressPrint();
    ASSERT_TRUE(Form28->Visible());
    auto offered = [] {
        QStringList entries;
        for (int i = 0; i < Form28->ComboBox1->Items()->Count(); ++i) entries << Form28->ComboBox1->Items()->Strings(i);
        return entries;
    };
    EXPECT_EQ(offered(), (QStringList{"全部", "9001", "9002"}));
    Form28->Hide();

    tickOrders(QStringLiteral("tid in ('T005','T003')"));   // T005's tick off, T003's on
    pressPrint();
    ASSERT_TRUE(Form28->Visible());
    EXPECT_EQ(offered(), (QStringList{"全部", "7001", "7002"}));

    QString parcel;
    script.Modal([&](TForm*) { parcel = Form5->parcelNumber; });
    QTest::mouseClick(Form28->BitBtn2->Widget(), Qt::LeftButton);
    EXPECT_EQ(parcel, "nall");
    EXPECT_FALSE(Form28->Visible());
}

TEST_F(PrintDispatchTest, PrintAndTemplateSettingsNeedTheirRights)
{
    start(fiveOrders());
    tickOrders(QStringLiteral("tid in ('T001','T002')"));
    TMemTableEh* user = Form16->MemTableEh1;
    user->Edit();
    user->FieldByName("odedit")->SetAsBoolean(false);
    user->FieldByName("mbedit")->SetAsBoolean(false);
    user->Post();
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    pressPrint();
    QTest::mouseClick(Form1->SpeedButton15->Widget(), Qt::LeftButton);
    QTest::mouseClick(Form1->SpeedButton6->Widget(), Qt::LeftButton);
    EXPECT_EQ(script.Texts(), QStringList(3, "无此权限，请用主账号登录！"));
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_FALSE(Form2->Visible());
}

TEST_F(PrintDispatchTest, TheSettingsPagesWaybillButtonOpensTheManagerOnTheStripsTemplate)
{
    start(fiveOrders());
    chooseTab(1);
    ASSERT_TRUE(Form2->MemTableEh1->Locate(QStringLiteral("name"), QStringLiteral("中通快递")));
    Form1->Show();
    Form1->PageControl1->SetActivePage(Form1->TabSheet2);
    // It stands apart from the page's other buttons, its caption whole.
    QWidget* button = Form1->SpeedButton6->Widget();
    EXPECT_GE(button->width(), button->sizeHint().width());
    for (QWidget* other : Form1->TabSheet2->Widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != button && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(button->geometry())) << other->objectName().toStdString();
        }
    }
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->currentId(), "zt100");
    EXPECT_EQ(Form2->Edit1->Text(), "中通热敏");
    EXPECT_TRUE(Form2->RadioButton2->Checked());
}

TEST_F(PrintDispatchTest, AThermalBatchForAnotherCarrierReadsTheSubscriptionFirst)
{
    // The shop's account has no e-waybill for this carrier: nothing is printed, the
    // number window offers the application.
    start(fiveOrders());
    tickOrders(QStringLiteral("tid in ('T001','T002')"));
    chooseTab(1);
    relay.answer(QStringLiteral("/waybserch1.jsp"), FakeAnswer::gbk(QStringLiteral("  {\"cainiao_waybill_subscription\":[]}")));
    relay.answer(QStringLiteral("/waybserch1.jsp"),
                 FakeAnswer::gbk(QStringLiteral(
                     "{\"cainiao_waybill_subscription\":[{\"branch_code\":\"B1\",\"branch_name\":\"西湖网点\",\"quantity\":0,"
                     "\"cp_code\":\"ZTO\",\"province\":\"浙江省\",\"city\":\"杭州市\",\"district\":\"西湖区\",\"detail\":\"文三路1号\"},"
                     "{\"branch_code\":\"B2\",\"branch_name\":\"滨江网点\",\"quantity\":20,\"cp_code\":\"ZTO\","
                     "\"province\":\"浙江省\",\"city\":\"杭州市\",\"district\":\"滨江区\",\"detail\":\"江南大道2号\"}]}")));
    pressPrint();
    ASSERT_EQ(relay.requests(QStringLiteral("/waybserch1.jsp")).size(), 1);
    EXPECT_EQ(QString::fromLatin1(relay.requests(QStringLiteral("/waybserch1.jsp"))[0].body), "sess=&argu=ZTO");
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_TRUE(Form12->Visible());
    EXPECT_TRUE(Form12->Label7->Visible());
    Form12->Hide();

    // Two branches, the first used up: the second is chosen and the batch goes out.
    const int shop = Form1->ADOTable1->RecNo();
    pressPrint();
    EXPECT_EQ(batches().size(), 1);
    EXPECT_EQ(Form1->ADOTable1->RecNo(), shop);
    EXPECT_EQ(Form12->Label6->Caption(), "20");
    EXPECT_EQ(queryValue(QStringLiteral("order.dba"), QStringLiteral("select branch_code||'/'||网点||'/'||区县||'/'||快递 from tuser")),
              "B2/滨江网点/滨江区/ZTO");
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(PrintDispatchTest, PreviewOfAFurtherRowShowsTheMergedOrderFromItsHeadRow)
{
    std::vector<OrderLine> lines = fiveOrders();
    for (const OrderLine& line : orderOf(QStringLiteral("T010"), 3, waiting(10))) lines.push_back(line);
    start(lines);
    chooseTab(0);
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid;orderno"), QVariantList{"T010", 3}, {}));
    QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);

    const QStringList calls = printCalls();
    ASSERT_EQ(calls.size(), 2) << qPrintable(calls.join('\n'));   // the library's start, then the preview
    const Call preview = parse(calls[1]);
    EXPECT_EQ(preview.kind, 22);
    EXPECT_EQ(preview.text1, queryValue(QStringLiteral("order.dba"), QStringLiteral("select id from shou where tid='T010' and orderno=1")));
    EXPECT_EQ(Form1->previewFromList, 0);
}

// A template name an older install stored with a blank at its end still answers to its
// tab, so the batch and the preview go out on the template the seller chose; a tab whose
// template is gone sends nothing under another template, and the seller is told.
TEST_F(PrintDispatchTest, PrintAndPreviewUseTheChosenTabsTemplateOrNone)
{
    shopSubscribedTo(QStringLiteral("ZTO"));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set name='中通热敏 ' where id='zt100'"));
    start(fiveOrders());
    // The row the print library finds the template at.
    const QStringList rows = queryColumn(QStringLiteral("order.dba"),
                                         QStringLiteral("select id from report where (\"group\"='多打' or \"group\"='热敏') and "
                                                        "visible>-2 order by sort"));
    const int thermalRow = int(rows.indexOf(QStringLiteral("zt100"))) + 1;
    ASSERT_GT(thermalRow, 1);
    tickOrders(QStringLiteral("tid in ('T001','T003')"));
    chooseTab(1);
    pressPrint();
    ASSERT_EQ(batches().size(), 1);
    EXPECT_EQ(batches()[0].templateRow, thermalRow);
    script.Answer(IDNO);   // no number asked for before the preview
    QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);
    ASSERT_EQ(parse(printCalls().last()).kind, 22);
    EXPECT_EQ(parse(printCalls().last()).templateRow, thermalRow);
    script.ClearLog();

    // Renamed on another PC: the tab names no template any more.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set name='中通热敏一' where id='zt100'"));
    Form2->MemTableEh1->Close();
    Form2->ADOQuery1->Close();
    Form2->MemTableEh1->Open();
    const qsizetype calls = printCalls().size();
    script.Answer(IDOK).Answer(IDOK);
    pressPrint();
    QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);
    EXPECT_EQ(printCalls().size(), calls);
    EXPECT_EQ(script.Texts(), QStringList(2, QStringLiteral("找不到模板“中通热敏”，请在模板设置中查看模板名称！")));
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(PrintDispatchTest, AMissingTemplateIsFetchedOnFirstUseAndACloudTemplateOnAnOwnAccountIsRefused)
{
    start(fiveOrders());
    const QString working = file(QStringLiteral("rept/zt01.rmf"));
    QFile shipped(working);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray served = shipped.readAll();
    shipped.close();
    ASSERT_TRUE(QFile::remove(working));
    relay.answer(QStringLiteral("/rept/zt01.zip"), FakeAnswer{served});
    tickOrders(QStringLiteral("tid in ('T001','T002')"));
    chooseTab(0);
    pressPrint();
    EXPECT_EQ(relay.requests(QStringLiteral("/rept/zt01.zip")).size(), 1);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), served);
    EXPECT_EQ(batches().size(), 1);

    // A cloud-print template cannot take numbers from the carrier's own account.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set id='zt100cn',numbo='KT' where name='中通热敏'"));
    Form2->MemTableEh1->Close();
    Form2->ADOQuery1->Close();
    Form2->MemTableEh1->Open();
    chooseTab(1);
    script.Answer(IDOK).Answer(IDOK);
    pressPrint();
    QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);
    EXPECT_EQ(script.Texts(), (QStringList{"请使用或加入一个不是菜鸟的电子面单模板！", "请使用或加入一个不是菜鸟的电子面单模板！"}));
    EXPECT_EQ(batches().size(), 1);
    EXPECT_EQ(relay.requests(QStringLiteral("/rept/zt100cn.zip")).size(), 0);
}

TEST_F(PrintDispatchTest, ADeliveryNoteBatchTakesTheListInItsOrderAndClearsTheSelectionWhateverTheLibrarySays)
{
    start(fiveOrders());
    for (const int result : {1, 0}) {
        SCOPED_TRACE(result);
        qputenv("TESS_FAKE_PRINT_RESULT", QByteArray::number(result));
        Form1->CheckBox1->SetChecked(true);   // 全选 ticks every listed order
        const QString tail = Form1->batchTail();
        ASSERT_EQ(selected(tail), QStringList({"T005", "T004", "T003", "T002", "T001"}));
        const int before = int(printCalls().size());
        QTest::mouseClick(Form1->SpeedButton13->Widget(), Qt::LeftButton);

        ASSERT_EQ(printCalls().size(), before + 1);
        EXPECT_EQ(printCalls().last(), QStringLiteral("26|%1|0|%2|%3|0|0|0")
                                           .arg(Form4->ADOQuery1->RecNo()).arg(tail).arg(Form1->ADOTable1->RecNo()));
        EXPECT_EQ(Form4->currentId(), "fh01") << "the default delivery note";
        EXPECT_EQ(Form1->printKind, 1);
        // The main program marks nothing itself; the list is read again with nothing ticked.
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where gid=1 or 货单打印"), "0");
        EXPECT_FALSE(Form1->CheckBox1->Checked());
        EXPECT_EQ(Form1->MemTableEh1->FieldByName("gid")->AsInteger(), 0);
        EXPECT_EQ(script.Pending(), 0);
    }
}

TEST_F(PrintDispatchTest, TopRowButtonsStandApartAndWithinReachAtTheNarrowestWindow)
{
    start(fiveOrders());
    Form1->Show();
    Form1->Widget()->setWindowState(Qt::WindowNoState);   // a window the seller sizes
    for (const int width : {1366, 1}) {   // a narrower window scrolls the row, which keeps its width
        SCOPED_TRACE(width);
        Form1->SetWidth(width);
        QTest::qWait(20);
        QWidget* page = Form1->TabSheet1->Widget();
        const QList<TSpeedButton*> row{Form1->SpeedButton58, Form1->SpeedButton23, Form1->SpeedButton5, Form1->SpeedButton8,
                                       Form1->SpeedButton15, Form1->SpeedButton14, Form1->SpeedButton13,
                                       Form1->SpeedButton57, Form1->SpeedButton12};
        for (int i = 0; i < row.size(); ++i) {
            QWidget* b = row[i]->Widget();
            const QRect r = b->geometry();
            EXPECT_TRUE(b->isVisible()) << i;
            EXPECT_TRUE(page->rect().contains(r)) << i << " at " << r.x() << "+" << r.width() << " in " << page->width();
            EXPECT_GE(r.width(), QFontMetrics(b->font()).horizontalAdvance(row[i]->Caption()) + 8) << i << ": its caption is cut";
            // What a click in its middle reaches is the button, not something over it.
            QWidget* hit = page->childAt(r.center());
            EXPECT_TRUE(hit == b || b->isAncestorOf(hit)) << i;
            for (int j = i + 1; j < row.size(); ++j) EXPECT_FALSE(r.intersects(row[j]->Widget()->geometry())) << i << "/" << j;
        }
        // The row starts past the option boxes before it.
        EXPECT_GE(Form1->SpeedButton58->Left(), Form1->CheckBox48->Left() + Form1->CheckBox48->Widget()->sizeHint().width());
    }
    // At 100 % the controls' narrowest width still fits the smallest screen sellers use.
    EXPECT_LT(Form1->ClientWidget()->minimumWidth(), 1280);
}
