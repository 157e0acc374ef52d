// The whole road of a waybill print, as the seller walks it: orders on the orders
// page, ticked, 快递单打印 pressed, the print run worked through its window, and the
// pages arriving in a print queue with the orders' own texts on them. The real print
// library prints, to a private print server whose PDF queue reads the pages back.
#include "CupsTest.h"
#include "PrintRoadFixture.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"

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
