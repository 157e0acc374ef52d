// What the batch print reads of a printer's queue, and the pause that cancels
// only this program's jobs.
#include "CupsTest.h"
#include "Printers.h"
#include "TestPdf.h"
#include "TestTime.h"
#include <QTemporaryFile>
#include <QThread>

namespace {
int submit(const QString& printer, int pages)
{
    const PrintJobResult result =
        submitPdf(printer, makePdf(pages, 100, 180), QStringLiteral("快递单"), QSize(100000, 180000));
    EXPECT_GT(result.jobId, 0) << result.error.toStdString();
    return result.jobId;
}
}

class PrintQueue : public CupsTest {
protected:
    void SetUp() override
    {
        CupsTest::SetUp();
        if (HasFatalFailure()) return;
        for (const QString& queue : {cups.pdfQueue(), cups.secondQueue()})
            ASSERT_TRUE(cups.run(QStringLiteral("cupsdisable"), {queue}));
        ASSERT_TRUE(foreignFile.open());
        foreignFile.write(makePdf(3, 100, 180));
        foreignFile.close();
    }

    QTemporaryFile foreignFile;   // what another program prints
};

TEST_F(PrintQueue, CountsThePagesOfEveryWaitingJob)
{
    EXPECT_EQ(queuedPages(cups.pdfQueue()), 0);
    submit(cups.pdfQueue(), 2);
    submit(cups.pdfQueue(), 1);
    EXPECT_EQ(queuedPages(cups.pdfQueue()), 3);
    // Another program's job tells no page count: it counts as one waiting page.
    ASSERT_GT(cups.printForeign(cups.pdfQueue(), foreignFile.fileName()), 0);
    EXPECT_EQ(queuedPages(cups.pdfQueue()), 4);
    EXPECT_EQ(queuedPages(cups.secondQueue()), 0);
    EXPECT_EQ(queuedPages(QStringLiteral("不存在的打印机")), 0);

    // A printed job leaves the queue.
    ASSERT_TRUE(cups.run(QStringLiteral("cupsenable"), {cups.pdfQueue()}));
    waitUntil([&] { return queuedPages(cups.pdfQueue()) == 0; }, 20000);
    EXPECT_EQ(queuedPages(cups.pdfQueue()), 0);
    EXPECT_EQ(cups.printedFiles().size(), 3);
}

TEST_F(PrintQueue, CancelRemovesOnlyThisProgramsJobsOnThatPrinter)
{
    const int foreignBefore = cups.printForeign(cups.pdfQueue(), foreignFile.fileName());
    submit(cups.pdfQueue(), 2);
    submit(cups.pdfQueue(), 1);
    const int foreignAfter = cups.printForeign(cups.pdfQueue(), foreignFile.fileName());
    const int onSecond = submit(cups.secondQueue(), 1);
    ASSERT_GT(foreignBefore, 0);
    ASSERT_GT(foreignAfter, 0);

    // Printer names are the same in any case.
    EXPECT_EQ(cancelOwnJobs(cups.pdfQueue().toUpper()), 2);
    EXPECT_EQ(queuedPages(cups.pdfQueue()), 2);
    EXPECT_EQ(queuedPages(cups.secondQueue()), 1);
    EXPECT_EQ(cancelOwnJobs(cups.pdfQueue()), 0);

    // The other program's jobs still print, ours do not.
    ASSERT_TRUE(cups.run(QStringLiteral("cupsenable"), {cups.pdfQueue()}));
    EXPECT_FALSE(cups.printedFile(foreignBefore).isEmpty());
    EXPECT_FALSE(cups.printedFile(foreignAfter).isEmpty());
    EXPECT_EQ(cups.printedFiles().size(), 2);

    EXPECT_EQ(cancelOwnJobs(cups.secondQueue()), 1);
    EXPECT_EQ(queuedPages(cups.secondQueue()), 0);
    ASSERT_TRUE(cups.run(QStringLiteral("cupsenable"), {cups.secondQueue()}));
    EXPECT_TRUE(cups.printedFile(onSecond, 2000).isEmpty());
}
