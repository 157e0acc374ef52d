// The whole road of a waybill print, as the seller walks it: orders on the orders
// page, ticked, 快递单打印 pressed, the print run worked through its window, and the
// pages arriving in a print queue with the orders' own texts on them. The real print
// library prints, to a private print server whose PDF queue reads the pages back.
#include "CupsTest.h"
#include "PrintRoadFixture.h"
#include "QtWindowDriver.h"
#include "IniFiles.h"
#include "TForm28.h"
#include "TestPdf.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

class PrintRoadTest : public WithSuiteCups<PrintRoadFixture> {
protected:
    void SetUp() override
    {
        PrintRoadFixture::SetUp();
        ASSERT_TRUE(cups->started()) << cups->error().toStdString();
        startOnOrders(cups->pdfQueue(), cups->printedFiles());
    }
    QStringList printed(int count) { return PrintRoadFixture::printed([] { return cups->printedFiles(); }, count); }
};

TEST_F(PrintRoadTest, TickedOrdersPrintInListOrderThroughTheBatchRun)
{
    tickOrders(QStringLiteral("tid in ('T1','T3','T4')"));
    QtWindowDriver driver;
    QString progress;
    driver.onWindow(QStringLiteral("打印"), [&](QWidget* run) {
        progress = QtWindowDriver::progress(run);
        click(run, QStringLiteral("全部"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(run, QStringLiteral("完成")) != nullptr; }));
        click(run, QStringLiteral("完成"));
    });
    pressPrint();

    EXPECT_EQ(progress, "1 / 3");
    EXPECT_TRUE(driver.boxTexts().isEmpty()) << driver.boxTexts().join('|').toStdString();
    const QStringList pages = printed(3);
    ASSERT_EQ(pages.size(), 3);
    // Newest payment first, as the list shows them.
    const QStringList order{"丁四", "丙三", "甲一"};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pdfText(pages[i]).contains(order[i])) << i << ": " << pdfText(pages[i]).toStdString();
    EXPECT_EQ(marked(), QStringList({"甲一", "丙三", "丁四"}));
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(PrintRoadTest, OneTickedOrderPrintsFromThePrintDialogAndIsMarked)
{
    tickOrders(QStringLiteral("tid='T2'"));
    QString printer;
    script.Modal([&](TForm* f) {
        ASSERT_EQ(f, Form5);
        printer = Form5->ComboBox1->Text();
        Form5->BitBtn2->Click();
    });
    pressPrint();

    EXPECT_EQ(printer, cups->pdfQueue());
    const QStringList pages = printed(1);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pdfText(pages[0]).contains(QStringLiteral("乙二"))) << pdfText(pages[0]).toStdString();
    EXPECT_EQ(marked(), QStringList({"乙二"}));
}

// An order holding several numbers with no parcel count, printed alone from the orders
// page on a thermal template: the chooser offers each number; 全部 prints a page per
// number at its place, an entry chosen prints alone at its place (the second place of
// a number listed twice too), and the preview shows the first parcel. Every page's bar
// code is its own number, never the numbers joined.
TEST_F(PrintRoadTest, AnOrderOfSeveralNumbersPrintsEachAtItsPlaceThroughTheChooserAndThePreview)
{
    const QString a = QStringLiteral("ZT751000000003"), b = QStringLiteral("ZT752000000003");
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 快递='中通热敏',目的地='杭州',目的地编码='300',重量=null,"
                                                        "快递单号='%1 %2 %1' where tid='T2'").arg(a, b));
    TIniFile rm(file(QStringLiteral("rm.dba")));
    rm.WriteString(QStringLiteral("zt100.rmf"), QStringLiteral("PrinterName"), cups->pdfQueue());
    rm.UpdateFile();
    Form1->reopenList();
    const QList<QToolButton*> tabs = Form1->TabControl1->Widget()->findChildren<QToolButton*>();
    const auto thermal = std::find_if(tabs.begin(), tabs.end(), [](QToolButton* t) { return t->text() == QStringLiteral("中通热敏"); });
    ASSERT_NE(thermal, tabs.end());
    QTest::mouseClick(*thermal, Qt::LeftButton);

    struct Page {
        QString number, counter;
    };
    struct Road {
        const char* what;
        int entry;   // of the chooser; -1: the preview
        QList<Page> pages;
    };
    const Road roads[] = {
        {"全部", 0, {{a, "1/3"}, {b, "2/3"}, {a, "3/3"}}},
        {"the number listed twice, at its second place", 3, {{a, "3/3"}}},
        {"the second number", 2, {{b, "2/3"}}},
        {"the preview", -1, {{a, "1/3"}}},
    };
    static const QRegularExpression counter(QStringLiteral("(?:^|\\s)(\\d+/\\d+)(?=\\s|$)"));
    int done = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 快单打印=false,outb=0,printime=null,gid=0 where tid='T2'"));
        Form1->reopenList();
        tickOrders(QStringLiteral("tid='T2'"));
        if (road.entry < 0) {
            QtWindowDriver driver;
            driver.onWindow(QStringLiteral("打印预览"), [](QWidget* preview) {
                click(preview, QStringLiteral("打印"));
                click(preview, QStringLiteral("关闭"));
            });
            QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton);
            EXPECT_TRUE(marked().isEmpty());
        } else {
            pressPrint();
            ASSERT_TRUE(Form28->Visible());
            QStringList offered;
            for (int i = 0; i < Form28->ComboBox1->Items()->Count(); ++i) offered << Form28->ComboBox1->Items()->Strings(i);
            EXPECT_EQ(offered, (QStringList{"全部", a, b, a}));
            Form28->ComboBox1->SetItemIndex(road.entry);
            script.Modal([&](TForm* f) {
                ASSERT_EQ(f, Form5);
                Form5->BitBtn2->Click();
            });
            QTest::mouseClick(Form28->BitBtn2->Widget(), Qt::LeftButton);
            EXPECT_EQ(marked(), QStringList({"乙二"}));
        }
        const QStringList pages = printed(done + int(road.pages.size())).mid(done);
        done += int(pages.size());
        ASSERT_EQ(pages.size(), road.pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QString text = pdfText(pages[i]);
            EXPECT_EQ(counter.match(text).captured(1), road.pages[i].counter) << i << ": " << text.toStdString();
            EXPECT_EQ(pdfBarCode(pages[i]), road.pages[i].number.toStdString()) << i;
        }
    }
    EXPECT_EQ(script.Pending(), 0);
}

// Numbers as imports and hand typing leave them, printed alone through the chooser:
// numbers parted by a tab or a line break are offered one by one, and a number holding
// the place mark itself ("…#2", beside the same number without it) prints itself at
// its own place, never the other number.
TEST_F(PrintRoadTest, TheChooserPrintsEachNumberAloneWhateverItsTextHolds)
{
    const QString a = QStringLiteral("ZT751000000003"), b = QStringLiteral("ZT752000000003"), marked2 = a + QStringLiteral("#2");
    TIniFile rm(file(QStringLiteral("rm.dba")));
    rm.WriteString(QStringLiteral("zt100.rmf"), QStringLiteral("PrinterName"), cups->pdfQueue());
    rm.UpdateFile();
    struct Road {
        const char* what;
        QString numbers;   // 快递单号, 重量 missing
        QStringList offered;
        int entry;
        QString number, counter;
    };
    const Road roads[] = {
        {"parted by a tab, the second chosen", a + QLatin1Char('\t') + b, {a, b}, 2, b, "2/2"},
        {"parted by a line break, the first chosen", a + QStringLiteral("\r\n") + b, {a, b}, 1, a, "1/2"},
        {"a number holding the mark, chosen", marked2 + QLatin1Char(' ') + a, {marked2, a}, 1, marked2, "1/2"},
        {"the number without the mark, chosen", marked2 + QLatin1Char(' ') + a, {marked2, a}, 2, a, "2/2"},
        {"the same number twice after one holding the mark", a + QLatin1Char(' ') + a + QLatin1Char(' ') + marked2,
         {a, a, marked2}, 3, marked2, "3/3"},
    };
    static const QRegularExpression counter(QStringLiteral("(?:^|\\s)(\\d+/\\d+)(?=\\s|$)"));
    int done = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 快递='中通热敏',目的地='杭州',目的地编码='300',重量=null,"
                                                            "快单打印=false,outb=0,printime=null,gid=0,快递单号='%1' where tid='T2'")
                                                 .arg(road.numbers));
        Form1->reopenList();
        const QList<QToolButton*> tabs = Form1->TabControl1->Widget()->findChildren<QToolButton*>();
        const auto thermal = std::find_if(tabs.begin(), tabs.end(), [](QToolButton* t) { return t->text() == QStringLiteral("中通热敏"); });
        ASSERT_NE(thermal, tabs.end());
        QTest::mouseClick(*thermal, Qt::LeftButton);
        tickOrders(QStringLiteral("tid='T2'"));
        pressPrint();
        ASSERT_TRUE(Form28->Visible());
        QStringList offered;
        for (int i = 1; i < Form28->ComboBox1->Items()->Count(); ++i) offered << Form28->ComboBox1->Items()->Strings(i);
        EXPECT_EQ(offered, road.offered);
        Form28->ComboBox1->SetItemIndex(road.entry);
        script.Modal([&](TForm* f) {
            ASSERT_EQ(f, Form5);
            Form5->BitBtn2->Click();
        });
        QTest::mouseClick(Form28->BitBtn2->Widget(), Qt::LeftButton);
        const QStringList pages = printed(done + 1).mid(done);
        done += int(pages.size());
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(counter.match(pdfText(pages[0])).captured(1), road.counter);
        EXPECT_EQ(pdfBarCode(pages[0]), road.number.toStdString());
    }
    EXPECT_EQ(script.Pending(), 0);
}

// The print library's own message boxes carry the program's title, as the program's do:
// here one order is printed while the print service is down.
TEST_F(PrintRoadTest, ASinglePrintsMessageBoxesCarryTheProgramsTitle)
{
    tickOrders(QStringLiteral("tid='T2'"));
    script.Modal([&](TForm* f) {
        ASSERT_EQ(f, Form5);
        Form5->BitBtn2->Click();
    });
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", file(QStringLiteral("no-server.sock")).toUtf8());
    QtWindowDriver driver;
    pressPrint();
    qputenv("CUPS_SERVER", server);

    EXPECT_EQ(driver.boxTexts(), QStringList{"无法连接打印服务，请确认打印服务（CUPS）已经启动。"});
    EXPECT_EQ(driver.boxTitles(), QStringList{"Tessaly"});
    EXPECT_TRUE(marked().isEmpty());
}
