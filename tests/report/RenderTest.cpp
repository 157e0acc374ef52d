// What the renderer makes of a memo's font width and line spacing and of a
// picture named by a variable.
#include "ReportFixture.h"
#include <gtest/gtest.h>

namespace {
constexpr int Dpi = 254;   // 10 pixels per mm

// The bounding box of everything not white.
QRect ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

QRect inkOf(const ReportView& view)
{
    Report report;
    report.Template() = onePage({view});
    return ink(report.RenderImages(Dpi).at(0));
}
}

TEST(ReportRender, FontWidthAndLineSpacingShapeTheText)
{
    ReportView plain = memoView(QStringLiteral("memo22"), 5000, 5000, 90000, 40000, QStringLiteral("可拆包验货\n可拆包验货"));
    plain.fontName = QStringLiteral("黑体");
    plain.fontSize = 15;
    plain.wordWrap = false;
    ReportView narrow = plain;
    narrow.fontWidth = 5;          // two thirds of the font's own half-width of 7.5 pt
    ReportView tight = plain;
    tight.lineSpacing = -20;       // 2 mm less between the lines

    const QRect a = inkOf(plain), b = inkOf(narrow), c = inkOf(tight);
    EXPECT_NEAR(double(b.width()) / a.width(), 2.0 / 3, 0.05);
    EXPECT_EQ(b.height(), a.height());
    EXPECT_EQ(c.width(), a.width());
    EXPECT_NEAR(a.height() - c.height(), 20, 1);

    ReportView right = plain;
    right.hAlign = HAlign::Right;
    EXPECT_NEAR(inkOf(right).right(), 950, 3);
}

TEST(ReportRender, PictureNamedByAVariableIsReadAtPrintTime)
{
    QTemporaryDir dir;
    QImage qr(20, 20, QImage::Format_RGB32);
    qr.fill(Qt::black);
    ASSERT_TRUE(qr.save(dir.filePath(QStringLiteral("qr.bmp"))));
    ReportView picture = memoView(QStringLiteral("Picture1"), 10000, 10000, 20000, 20000, QStringLiteral("[网店二维码]"));
    picture.kind = ViewKind::Picture;
    Report report;
    report.Template() = onePage({picture});
    report.SetVariable(QStringLiteral("网店二维码"), dir.filePath(QStringLiteral("qr.bmp")));
    EXPECT_EQ(ink(report.RenderImages(Dpi).at(0)), QRect(100, 100, 200, 200));

    // A missing file leaves the place empty; a cleared expression too.
    report.SetVariable(QStringLiteral("网店二维码"), dir.filePath(QStringLiteral("gone.bmp")));
    EXPECT_TRUE(ink(report.RenderImages(Dpi).at(0)).isNull());
    report.SetVariable(QStringLiteral("网店二维码"), dir.filePath(QStringLiteral("qr.bmp")));
    report.FindView(QStringLiteral("Picture1"))->text.clear();
    EXPECT_TRUE(ink(report.RenderImages(Dpi).at(0)).isNull());
}

TEST(ReportRender, AViewNarrowedToNothingLeavesNoMark)
{
    // The print library hides the collect-on-delivery box by setting its width to 0.
    for (int sides : {FrameAll, FrameLeft}) {
        ReportView memo = memoView(QStringLiteral("memo3"), 5000, 5000, 0, 10000, QStringLiteral("代收"));
        memo.frames = sides;
        memo.fill = Qt::black;
        EXPECT_TRUE(inkOf(memo).isNull()) << sides;
    }
    ReportView line;
    line.kind = ViewKind::Line;
    line.name = QStringLiteral("line1");
    line.left = 5000;
    line.top = 5000;
    line.width = 20000;
    EXPECT_FALSE(inkOf(line).isNull());
}
