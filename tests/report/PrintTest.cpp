// A page set goes to paper through the print server as the seller's printer gets
// it: one job, the template's own page size, nothing scaled, the offsets of this
// PC applied, on the printer chosen by name.
#include "CupsTest.h"
#include "IniFiles.h"
#include "Printers.h"
#include "ReportFixture.h"
#include "ReportPainter.h"
#include "TestPdf.h"
#include <QPainter>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {
constexpr double PtPerUm = 72 / 25400.0;

// A template of `pages` pages of the size given, each with the word "Mark<n>" at 10 mm, 20 mm.
ReportTemplate markedPages(int pages, int widthUm, int heightUm)
{
    ReportTemplate t;
    for (int n = 1; n <= pages; ++n) {
        ReportPage page;
        page.width = widthUm;
        page.height = heightUm;
        ReportView mark = memoView(QStringLiteral("mark%1").arg(n), 10000, 20000, 40000, 8000, QStringLiteral("Mark%1").arg(n));
        mark.fontName = QStringLiteral("黑体");
        page.views.push_back(mark);
        t.pages.push_back(page);
    }
    return t;
}
}

class ReportPrint : public CupsTest {
protected:
    // Loads `t` as ztd0.rmf with this PC's settings `settings` (key = value) in rm.dba.
    void load(const ReportTemplate& t, const QList<std::pair<QString, QString>>& settings = {})
    {
        const QString path = dir.filePath(QStringLiteral("ztd0.rmf"));
        report.Clear();
        TIniFile ini(dir.filePath(QStringLiteral("rm.dba")));
        for (const auto& [key, value] : settings) ini.WriteString(QStringLiteral("ztd0.rmf"), key, value);
        ini.UpdateFile();
        report.Template() = t;
        report.SaveToFile(path);
        report.SetSettingsFile(dir.filePath(QStringLiteral("rm.dba")));
        report.LoadFromFile(path);
    }
    // The pages printed by job `job`, as poppler reads them.
    PdfContent printed(int job)
    {
        const QString file = cups.printedFile(job);
        EXPECT_FALSE(file.isEmpty()) << "job " << job << " never reached the printer";
        return file.isEmpty() ? PdfContent{} : readPdf(cups, file);
    }

    QTemporaryDir dir;
    Report report;
};

TEST_F(ReportPrint, APageSetIsOneJobOnItsPaperUnscaledWithThisPcsOffsets)
{
    const struct {
        const char* what;
        int width, height;
        int offsetLeft, offsetTop;   // micrometres, from rm.dba
    } cases[] = {
        {"thermal label", 100000, 180000, 0, 0},
        {"multi-part form", 241000, 140000, 3000, -2500},
    };
    // Shared office printers are often set to fit every page by default.
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups.pdfQueue(), QStringLiteral("-o"),
                                                      QStringLiteral("print-scaling-default=fit")}));
    int job = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(markedPages(2, c.width, c.height), {{QStringLiteral("PrinterName"), cups.pdfQueue()},
                                                 {QStringLiteral("mmPrintOffsetLeft"), QString::number(c.offsetLeft)},
                                                 {QStringLiteral("mmPrintOffsetTop"), QString::number(c.offsetTop)}});
        EXPECT_EQ(report.Print(), QString());
        const PdfContent out = printed(++job);
        ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
        EXPECT_EQ(cups.printedFiles().size(), job);
        ASSERT_EQ(out.pageSizes.size(), 2);
        for (const QSizeF& page : out.pageSizes) {
            EXPECT_NEAR(page.width(), c.width * PtPerUm, 1.0);
            EXPECT_NEAR(page.height(), c.height * PtPerUm, 1.0);
        }
        // The word stands where the template put it, moved by the offsets only, at its own size.
        QTemporaryFile unmoved;
        ASSERT_TRUE(unmoved.open());
        unmoved.write(pagesPdf(report.Prepare(), PaintOptions{}, QString()));
        unmoved.close();
        const PdfContent drawn = readPdf(cups, unmoved.fileName());
        ASSERT_EQ(drawn.words.size(), 2);
        ASSERT_EQ(out.words.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(drawn.words[i].left(), 10000 * PtPerUm, 1.5);
            EXPECT_NEAR(out.words[i].left(), drawn.words[i].left() + c.offsetLeft * PtPerUm, 0.1);
            EXPECT_NEAR(out.words[i].top(), drawn.words[i].top() + c.offsetTop * PtPerUm, 0.1);
            EXPECT_NEAR(out.words[i].width(), drawn.words[i].width(), 0.05);
            EXPECT_NEAR(out.words[i].height(), drawn.words[i].height(), 0.05);
        }
    }
}

TEST_F(ReportPrint, EveryPageSetOfARunPrintsTheTemplatesBackgroundAsDrawn)
{
    ReportTemplate t = markedPages(2, 100000, 180000);
    QImage background(600, 1000, QImage::Format_RGB32);
    background.fill(Qt::white);
    QPainter painter(&background);
    for (int i = 0; i < 40; ++i) painter.drawLine(0, i * 25, 600, 1000 - i * 20);
    painter.end();
    for (ReportPage& page : t.pages) page.background = background;
    load(t, {{QStringLiteral("PrinterName"), cups.pdfQueue()}});
    auto printedPixels = [this](int job) {
        QFile printed(cups.printedFile(job));
        EXPECT_TRUE(printed.open(QIODevice::ReadOnly)) << "job " << job;
        return pdfPixels(printed.readAll());
    };
    // The pages as the print server passes them on when drawn whole, background and all.
    const std::vector<PreparedPage> pages = report.Prepare();
    const PrintJobResult drawn = submitPdf(cups.pdfQueue(), pagesPdf(pages, PaintOptions{}, QString()), QString(), pdfPageSizeUm(pages.front()));
    ASSERT_EQ(drawn.jobId, 1) << drawn.error.toStdString();
    const QByteArray expected = printedPixels(1);
    ASSERT_FALSE(expected.isEmpty());
    for (int job = 2; job <= 3; ++job) {
        EXPECT_EQ(report.Print(), QString());
        EXPECT_TRUE(printedPixels(job) == expected) << "job " << job;
    }
}

TEST_F(ReportPrint, ThePrinterIsChosenByNameWithoutADialog)
{
    load(markedPages(1, 100000, 180000));
    for (const QString& queue : {cups.pdfQueue(), cups.secondQueue()})
        ASSERT_TRUE(cups.run(QStringLiteral("cupsdisable"), {queue}));
    const struct {
        const char* name;
        QString chosen;
        bool onSecond;
    } cases[] = {
        {"an installed printer", cups.secondQueue(), true},
        {"empty: unchanged", QString(), true},
        {"the default printer", QStringLiteral("默认打印机"), false},
        {"an installed printer again", cups.secondQueue(), true},
        {"unknown: the default", QStringLiteral("仓库的打印机"), false},
    };
    int onDefault = 0, onSecond = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report.SetPrinterName(c.chosen);
        EXPECT_EQ(report.Print(), QString());
        ++(c.onSecond ? onSecond : onDefault);
        EXPECT_EQ(queuedPages(cups.pdfQueue()), onDefault);
        EXPECT_EQ(queuedPages(cups.secondQueue()), onSecond);
    }
}

TEST_F(ReportPrint, AVanishedPrinterOrServerIsToldNotCrashedOn)
{
    load(markedPages(1, 100000, 180000), {{QStringLiteral("PrinterName"), cups.secondQueue()}});
    // The chosen printer is gone and there is no default to fall back on.
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), cups.pdfQueue()}));
    ASSERT_TRUE(cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), cups.secondQueue()}));
    EXPECT_EQ(report.Print(), QStringLiteral("找不到打印机“%1”，它可能已被删除。").arg(cups.secondQueue()));
    cups.stop();
    EXPECT_EQ(report.Print(), QStringLiteral("无法连接打印服务，请确认打印服务（CUPS）已经启动。"));
    EXPECT_TRUE(cups.printedFiles().isEmpty());
}
