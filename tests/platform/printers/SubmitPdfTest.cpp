// A page set reaches the printer as one job, on its own page size, at 100 %.
#include "CupsTest.h"
#include "Printers.h"
#include "TestPdf.h"
#include <QTemporaryFile>

using SubmitPdf = CupsTest;

TEST_F(SubmitPdf, APageSetPrintsAsOneJobOnItsOwnPageSizeUnscaled)
{
    const struct {
        const char* what;
        int widthMm;
        int heightMm;
    } cases[] = {
        {"thermal label", 100, 180},
        {"multi-part form", 241, 140},
    };
    // Shared office printers are often set to fit every page by default.
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups.pdfQueue(), QStringLiteral("-o"),
                                                      QStringLiteral("print-scaling-default=fit")}));
    // Printed files add up over the cases, so one is expected after the first case and two after
    // the second. A page set split into one job per page would already give two in the first case.
    int jobs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray pdf = makePdf(2, c.widthMm, c.heightMm);
        // The page size is passed in thousandths of a millimetre: a 100 mm width becomes 100000.
        const PrintJobResult result = submitPdf(cups.pdfQueue(), pdf, QStringLiteral("快递单"),
                                                QSize(c.widthMm * 1000, c.heightMm * 1000));
        ASSERT_GT(result.jobId, 0) << result.error.toStdString();
        EXPECT_TRUE(result.error.isEmpty());
        ++jobs;
        const QString printed = cups.printedFile(result.jobId);
        ASSERT_FALSE(printed.isEmpty()) << "the job never reached the printer";
        EXPECT_EQ(cups.printedFiles().size(), jobs);

        const PdfContent out = readPdf(cups, printed);
        ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
        ASSERT_EQ(out.pageSizes.size(), 2);
        for (const QSizeF& page : out.pageSizes) {
            // PDF sizes are in points, 72 to the inch of 25.4 mm: 100 mm is about 283.5 and 180 mm
            // about 510.2. One point of rounding is allowed.
            EXPECT_NEAR(page.width(), c.widthMm * 72 / 25.4, 1.0);
            EXPECT_NEAR(page.height(), c.heightMm * 72 / 25.4, 1.0);
        }
        // Each mark keeps its size and stays where the page set put it.
        QTemporaryFile sent;
        ASSERT_TRUE(sent.open());
        sent.write(pdf);
        // Closing flushes the buffered bytes, so the reader that opens the file by name sees all
        // of it. The file itself stays until the object is destroyed.
        sent.close();
        // The sent PDF is measured by the same reader as the printed one, so the comparison needs
        // no fixed numbers for the marks.
        const PdfContent in = readPdf(cups, sent.fileName());
        ASSERT_EQ(in.words.size(), 2);
        ASSERT_EQ(out.words.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Size has a much tighter limit than position because scaling shows up here: a mark 10
            // points wide shrunk by 1 % is off by 0.1 and fails. A shift of up to one point is
            // accepted.
            EXPECT_NEAR(out.words[i].width(), in.words[i].width(), 0.05);
            EXPECT_NEAR(out.words[i].height(), in.words[i].height(), 0.05);
            EXPECT_NEAR(out.words[i].left(), in.words[i].left(), 1.0);
            EXPECT_NEAR(out.words[i].top(), in.words[i].top(), 1.0);
        }
    }
}
