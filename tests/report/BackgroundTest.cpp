// A print run draws each page set as its own PDF; the background pictures are
// compressed once for the run and still print exactly as drawn.
#include "PdfBackgrounds.h"
#include "ReportFixture.h"
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A picture with detail everywhere, in `format`, drawn over `ground`.
QImage pattern(QImage::Format format, const QColor& ground, int seed)
{
    QImage image(600, 1000, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter p(&image);
    for (int i = 0; i < 40; ++i) {
        p.setPen(QPen(QColor::fromHsv((seed * 37 + i * 23) % 360, 200, 120), 3));
        p.drawLine(0, i * 25 + seed, 600, 1000 - i * 20);
        p.drawEllipse(QPoint((i * 53 + seed) % 600, i * 25), 30, 20);
    }
    p.end();
    return image.convertToFormat(format, Qt::ThresholdDither);
}

// A 1-bit scan whose colour table lists `first` first, as templates store them.
QImage scan(QRgb first)
{
    QImage image = pattern(QImage::Format_Mono, Qt::white, 5);
    if (image.color(0) != first) {
        image.invertPixels();
        image.setColorTable({image.color(1), image.color(0)});
    }
    return image;
}

std::vector<PreparedPage> pageSet(const QImage& first, const QImage& second, const QString& text)
{
    std::vector<PreparedPage> pages;
    for (const QImage* background : {&first, &second, &first}) {
        PreparedPage page;
        page.width = 100000;
        page.height = 180000;
        page.background = *background;
        ReportView memo = memoView(QStringLiteral("memo1"), 10000, 20000, 60000, 10000, text);
        memo.fontName = QStringLiteral("黑体");
        page.views.push_back(memo);
        pages.push_back(page);
    }
    return pages;
}
}

TEST(ReportPdfBackgrounds, EveryKindOfPicturePrintsAsDrawnAndIsCompressedOncePerRun)
{
    const QImage photo = pattern(QImage::Format_RGB32, Qt::white, 1);
    const struct {
        const char* what;
        QImage background;
        bool kept;   // else the writer stores it with a mask of its own: drawn anew each time
    } cases[] = {
        {"colour picture", pattern(QImage::Format_RGB32, QColor(250, 240, 200), 2), true},
        {"scan listing white first", scan(qRgb(255, 255, 255)), true},
        {"scan listing black first", scan(qRgb(0, 0, 0)), true},
        {"picture with see-through parts", pattern(QImage::Format_ARGB32, Qt::transparent, 3), false},
    };
    PaintOptions options;
    options.offsetLeft = 3000;
    options.offsetTop = -2500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfBackgrounds backgrounds;
        for (int order = 1; order <= 3; ++order) {
            const std::vector<PreparedPage> pages = pageSet(c.background, photo, QStringLiteral("订单%1").arg(order));
            const QByteArray drawn = pdfPixels(pagesPdf(pages, options, QStringLiteral("t")));
            ASSERT_FALSE(drawn.isEmpty());
            EXPECT_EQ(pdfPixels(backgrounds.pdf(pages, options, QStringLiteral("t"))), drawn) << "order " << order;
        }
        // The first page's picture, then the second's; once known to be drawn anew, never tried again.
        EXPECT_EQ(backgrounds.compressed(), c.kept ? 2 : 1);
        // Code that puts another picture in place prints that one.
        const QImage other = pattern(QImage::Format_RGB32, Qt::white, 9);
        const std::vector<PreparedPage> pages = pageSet(c.background, other, QStringLiteral("订单4"));
        EXPECT_EQ(pdfPixels(backgrounds.pdf(pages, options, QStringLiteral("t"))), pdfPixels(pagesPdf(pages, options, QStringLiteral("t"))));
        EXPECT_EQ(backgrounds.compressed(), c.kept ? 3 : 1);
    }
}
