// The printer list, the default printer and how a printer name is resolved; and
// what every call gives when the printer or the whole print server is gone.
#include "CupsTest.h"
#include "Printers.h"
#include "TestPdf.h"

using PrinterList = CupsTest;

TEST_F(PrinterList, ListsTheServersPrintersAndItsDefault)
{
    // The lists are compared in order, so the first queue has to come before the second, not
    // merely be present.
    EXPECT_EQ(installedPrinters(), QStringList({cups.pdfQueue(), cups.secondQueue()}));
    EXPECT_EQ(defaultPrinter(), cups.pdfQueue());

    // Moving the default to the second queue matters for the table below: a fallback that simply
    // took the first printer in the list would give the wrong answer there.
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), cups.secondQueue()}));
    EXPECT_EQ(defaultPrinter(), cups.secondQueue());
    // A name the server knows resolves to itself. The placeholder name, a name no longer installed
    // and an empty name each fall back to the current default.
    const struct {
        QString name;
        QString resolved;
    } cases[] = {
        {cups.pdfQueue(), cups.pdfQueue()},
        {cups.secondQueue(), cups.secondQueue()},
        {QStringLiteral("默认打印机"), cups.secondQueue()},
        {QStringLiteral("已拆走的打印机"), cups.secondQueue()},
        {QString(), cups.secondQueue()},
    };
    for (const auto& c : cases) EXPECT_EQ(resolvePrinter(c.name), c.resolved) << c.name.toStdString();
}

TEST_F(PrinterList, WithoutADefaultNamesResolveToNothing)
{
    // Deleting the default queue leaves one printer and no default. The placeholder then resolves
    // to an empty string instead of the one printer left, while that printer's own name still
    // resolves.
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), cups.pdfQueue()}));
    EXPECT_EQ(installedPrinters(), QStringList({cups.secondQueue()}));
    EXPECT_EQ(defaultPrinter(), QString());
    EXPECT_EQ(resolvePrinter(QStringLiteral("默认打印机")), QString());
    EXPECT_EQ(resolvePrinter(cups.secondQueue()), cups.secondQueue());
}

using PrintFailure = CupsTest;

TEST_F(PrintFailure, APrinterThatCannotTakeTheJobSaysWhy)
{
    const QByteArray pdf = makePdf(1, 100, 180);
    // Two different failures are set up: a queue that exists but refuses jobs, and a queue that is
    // gone. Each has its own message, and the expected texts spell out the queue names, so
    // renaming a queue in the fixture means changing them here too.
    ASSERT_TRUE(cups.run(QStringLiteral("cupsreject"), {cups.pdfQueue()}));
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), cups.secondQueue()}));
    const struct {
        QString printer;
        QString error;
    } cases[] = {
        {cups.pdfQueue(), QStringLiteral("打印机“tess-pdf”现在不接受打印任务。")},
        {cups.secondQueue(), QStringLiteral("找不到打印机“tess-second”，它可能已被删除。")},
    };
    for (const auto& c : cases) {
        const PrintJobResult result = submitPdf(c.printer, pdf, QStringLiteral("快递单"), QSize(100000, 180000));
        EXPECT_EQ(result.jobId, 0);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(queuedPages(c.printer), 0);
        EXPECT_EQ(cancelOwnJobs(c.printer), 0);
    }
    EXPECT_TRUE(cups.printedFiles().isEmpty());
}

// How soon it says so is measured in bench/printers.
TEST_F(PrintFailure, AStoppedServerGivesAClearError)
{
    cups.stop();
    EXPECT_TRUE(installedPrinters().isEmpty());
    EXPECT_EQ(defaultPrinter(), QString());
    // This name resolved while the server ran. With no server even a real printer's name gives an
    // empty string, the same answer as having no default.
    EXPECT_EQ(resolvePrinter(cups.pdfQueue()), QString());
    const PrintJobResult result =
        submitPdf(cups.pdfQueue(), makePdf(1, 100, 180), QStringLiteral("快递单"), QSize(100000, 180000));
    EXPECT_EQ(result.jobId, 0);
    EXPECT_EQ(result.error, QStringLiteral("无法连接打印服务，请确认打印服务（CUPS）已经启动。"));
    EXPECT_EQ(queuedPages(cups.pdfQueue()), 0);
    EXPECT_EQ(cancelOwnJobs(cups.pdfQueue()), 0);
}
