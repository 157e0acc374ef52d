// What the renderer makes of a memo's font width and line spacing, of text that
// does not fit its box, and of a picture named by a variable.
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

QImage rendered(const ReportView& view)
{
    Report report;
    report.Template() = onePage({view});
    return report.RenderImages(Dpi).at(0);
}

QRect inkOf(const ReportView& view) { return ink(rendered(view)); }

// The runs of rows that hold ink, top to bottom: one per line of text that no other
// line overprints.
std::vector<std::pair<int, int>> inkedRowRuns(const QImage& image)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x) inked = qGray(image.pixel(x, y)) < 128;
        if (!inked) continue;
        if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
        else runs.emplace_back(y, y);
    }
    return runs;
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
    ReportView loose = plain;
    loose.lineSpacing = 20;        // 2 mm more between the lines
    ReportView tight = plain;
    tight.lineSpacing = -20;       // would put the second line over the first

    const QRect a = inkOf(plain), b = inkOf(narrow), c = inkOf(loose);
    EXPECT_NEAR(double(b.width()) / a.width(), 2.0 / 3, 0.05);
    EXPECT_EQ(b.height(), a.height());
    EXPECT_EQ(c.width(), a.width());
    EXPECT_NEAR(c.height() - a.height(), 20, 1);
    EXPECT_EQ(inkOf(tight), a);

    ReportView right = plain;
    right.hAlign = HAlign::Right;
    EXPECT_NEAR(inkOf(right).right(), 950, 3);
}

// The goods of a merged order and a long payment text: what does not fit its box is
// drawn smaller, every line whole and apart, never cut off by the box.
TEST(ReportRender, TextThatDoesNotFitItsBoxShrinksUntilItDoes)
{
    const QRect box(50, 50, 580, 83);   // the view below, in pixels
    ReportView goods = memoView(QStringLiteral("memo39"), 5000, 5000, 58000, 8300,
                                QStringLiteral("物品：纯棉短袖T恤 白色 XL *2\r\n帆布托特包 米色 *1\r\n陶瓷马克杯 *3"));
    goods.fontSize = 10;           // two lines of 3.5 mm fill the box; the third would be cut
    goods.lineSpacing = -10;       // would put each line 1 mm into the one above
    const QImage page = rendered(goods);
    EXPECT_TRUE(box.contains(ink(page))) << ink(page).top() << " " << ink(page).bottom();
    const auto lines = inkedRowRuns(page);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& [top, bottom] : lines) EXPECT_GE(bottom - top, (lines[0].second - lines[0].first) * 4 / 5) << "cut off";

    ReportView payment = memoView(QStringLiteral("memo55"), 5000, 5000, 23000, 4000, QStringLiteral("付款方式：到付12.5元"));
    payment.fontSize = 8;
    payment.wordWrap = false;
    ReportView roomy = payment;
    roomy.width = 90000;
    // Cut off at the box, the text would keep its height; drawn smaller, it fits.
    const QRect whole = inkOf(payment);
    EXPECT_LT(whole.right(), 50 + 230);
    EXPECT_LT(whole.height(), inkOf(roomy).height());
    EXPECT_EQ(inkedRowRuns(rendered(payment)).size(), 1u);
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
