// Every shipped template rendered with the fixed order at a thermal printer's
// 203 dpi and compared with its stored picture in golden/, and the bar codes
// and the shop's QR picture on the page read back.
//
// After an intended change of a template or of the renderer, write the pictures
// anew and look at them before committing them:
//     TESS_UPDATE_GOLDEN=1 build/tests/templates_tests --gtest_filter='GoldenRenders.*'
#include "FixedOrder.h"
#include "TestPaths.h"
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

namespace {
constexpr int Dpi = 203;
// The stored pictures are black and white (1 bit a pixel keeps them small). A
// rendered pixel differs when its grey level is this far from the stored one:
// the grey edges that smoothing gives glyphs and pictures never count ...
constexpr int GreyTolerance = 160;
// ... and a page matches while at most this share of its pixels differ.
constexpr double DifferingShare = 0.0003;

QString goldenPath(const QString& templateFile)
{
    return sourceDir() + QStringLiteral("tests/templates/golden/") + QFileInfo(templateFile).completeBaseName() +
           QStringLiteral(".png");
}

// The view's box on a page rendered at Dpi.
QRect pixels(const ReportView& v)
{
    auto px = [](int um) { return int(um * Dpi / 25400.0); };
    return QRect(px(v.left), px(v.top), px(v.width), px(v.height));
}

std::string decode(const QImage& grey, ZXing::BarcodeFormat format)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format).setTryHarder(true));
    return result.isValid() ? result.text() : std::string();
}

QImage renderFirstPage(const ShippedTemplate& t, FixedOrder& order, Report& report, bool cashOnDelivery = true)
{
    order.load(report, t, cashOnDelivery);
    const std::vector<QImage> pages = report.RenderImages(Dpi);
    return pages.empty() ? QImage() : pages.front().convertToFormat(QImage::Format_Grayscale8);
}
}

TEST(GoldenRenders, EveryShippedTemplateLooksAsStored)
{
    const bool update = qEnvironmentVariableIntValue("TESS_UPDATE_GOLDEN") == 1;
    FixedOrder order;
    for (const ShippedTemplate& t : shippedTemplates()) {
        SCOPED_TRACE(t.file.toStdString());
        Report report;
        const QImage page = renderFirstPage(t, order, report);
        ASSERT_FALSE(page.isNull());
        const QString golden = goldenPath(t.file);
        if (update) {
            ASSERT_TRUE(page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(golden, "PNG", 9));
            continue;
        }
        const QImage stored = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(stored.size(), page.size()) << "no stored picture? see the comment at the top";
        qint64 differing = 0;
        for (int y = 0; y < page.height(); ++y) {
            const uchar* a = page.constScanLine(y);
            const uchar* b = stored.constScanLine(y);
            for (int x = 0; x < page.width(); ++x) differing += std::abs(int(a[x]) - int(b[x])) > GreyTolerance;
        }
        const double share = double(differing) / (qint64(page.width()) * page.height());
        if (share > DifferingShare) {
            const QString rendered = QDir::temp().filePath(QFileInfo(golden).fileName());
            page.save(rendered);
            ADD_FAILURE() << differing << " pixels differ; the page as rendered is in " << rendered.toStdString();
        }
    }
}

TEST(GoldenRenders, BarCodesAndTheShopQrReadBackFromThePage)
{
    FixedOrder order;
    for (const ShippedTemplate& t : shippedTemplates()) {
        if (t.kind != TemplateKind::Thermal && t.kind != TemplateKind::MultiPart) continue;
        SCOPED_TRACE(t.file.toStdString());
        Report report;
        const QImage page = renderFirstPage(t, order, report);
        if (t.kind == TemplateKind::Thermal) {
            for (const char* name : {"bar1", "bar29"})
                EXPECT_EQ(decode(page.copy(pixels(*report.FindView(QLatin1String(name))).adjusted(-8, -8, 8, 8)),
                                 ZXing::BarcodeFormat::Code128),
                          FixedWaybillNo.toStdString())
                    << name;
        }
        EXPECT_EQ(decode(page.copy(pixels(*report.FindView(QStringLiteral("Picture1")))), ZXing::BarcodeFormat::QRCode),
                  FixedShopUrl.toStdString());
    }
}

// Without cash on delivery the print library narrows the cash-on-delivery box to
// nothing and clears the amount: nothing of either may stay on the label.
TEST(GoldenRenders, AThermalWaybillWithoutCashOnDeliveryLeavesItsBoxesBlank)
{
    FixedOrder order;
    for (const ShippedTemplate& t : shippedTemplates()) {
        if (t.kind != TemplateKind::Thermal) continue;
        SCOPED_TRACE(t.file.toStdString());
        Report shipped;
        shipped.LoadFromFile(shippedTemplatePath(t.file));
        Report report;
        const QImage page = renderFirstPage(t, order, report, false);
        for (const char* name : {"memo3", "memo35", "memo36"}) {
            const QImage box = page.copy(pixels(*shipped.FindView(QLatin1String(name))));
            bool blank = true;
            for (int y = 0; y < box.height() && blank; ++y)
                for (int x = 0; x < box.width() && blank; ++x) blank = box.pixelColor(x, y).value() > 200;
            EXPECT_TRUE(blank) << name;
        }
        EXPECT_FALSE(report.FindView(QStringLiteral("memo11"))->text.isEmpty());
    }
}
