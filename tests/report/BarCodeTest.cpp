// Bar codes drawn at a thermal printer's 203 dpi read back as the waybill number,
// with every bar a whole number of dots; data a symbology refuses shows a message.
#include "BarCode.h"
#include "ReportFixture.h"
// Has to stand before the ZXing header: it makes text() give the UTF-8 std::string that decode
// returns.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

namespace {
// Limits the reader to one symbology, so a symbol of another kind is not taken for a match. A page
// that cannot be read gives an empty text, which then fails the comparison with the waybill
// number.
std::string decode(const QImage& page, ZXing::BarcodeFormat format)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // The view just points at the pixels, so grey must live until the reading is done. The line
    // length is passed because QImage may pad its rows.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format));
    return result.isValid() ? result.text() : std::string();
}

// Widths of the runs of equal pixels along one row, within [from, to).
std::vector<int> runs(const QImage& image, int y, int from, int to)
{
    // Jumps from the start of one run to the start of the next. Pixels white, white, black, black,
    // black, white give 2, 3, 1; the first and last run may be cut off by the range.
    std::vector<int> widths;
    for (int x = from; x < to;) {
        const QRgb c = image.pixel(x, y);
        int end = x;
        while (end < to && image.pixel(end, y) == c) ++end;
        widths.push_back(end - x);
        x = end;
    }
    return widths;
}
}

TEST(ReportBarCodes, WaybillNumbersReadBackFromA203DpiRender)
{
    struct Case {
        const char* symbology;
        ZXing::BarcodeFormat format;
        int width, height;
    };
    const QString number = QStringLiteral("YT7512345678901");
    for (const Case& c : {Case{"code128", ZXing::BarcodeFormat::Code128, 70000, 15000},
                          Case{"qr", ZXing::BarcodeFormat::QRCode, 25000, 25000}}) {
        SCOPED_TRACE(c.symbology);
        ScratchDb db(QStringLiteral("create table shou (快递单号 text); insert into shou values ('YT7512345678901');"));
        auto orders = db.query(QStringLiteral("select * from shou"));
        Report report;
        report.Template() = onePage({barCodeView(QStringLiteral("bar1"), QLatin1String(c.symbology), 12345, 20000, c.width, c.height,
                                                 QStringLiteral("[快递单号]"))});
        report.AddDataSet(QStringLiteral("收方"), orders.get());
        report.SetMainDataSet(QStringLiteral("收方"));
        const QImage page = report.RenderImages(203).at(0);
        EXPECT_EQ(decode(page, c.format), number.toStdString());

        // No grey edge anywhere in the symbol: each bar covers whole dots.
        const QRect area(int(12345 * 203 / 25400.0) - 2, int(20000 * 203 / 25400.0), int(c.width * 203 / 25400.0) + 4, int(c.height * 203 / 25400.0) / 2);
        // Micrometres times 203 / 25400 give dots. The left edge at 12345 falls on 98.66, between
        // two dots, so bars placed without rounding would show grey edges. The area starts at 98 -
        // 2 = 96, and every seventh row of the symbol's upper half is looked at.
        for (int y = area.top(); y < area.bottom(); y += 7)
            for (int x = area.left(); x < area.right(); ++x) {
                const QRgb p = page.pixel(x, y);
                ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
            }
        if (std::string(c.symbology) == "code128") {
            // The narrowest bar sets the module; every run is a multiple of it.
            const std::vector<int> widths = runs(page, area.top() + 5, area.left(), area.right());
            // The first and last run are cut off by the area's edges and left out. For runs 4, 2,
            // 6, 2, 5 the module is 2, and the inner 2, 6 and 2 are multiples of it.
            const int module = *std::min_element(widths.begin() + 1, widths.end() - 1);
            EXPECT_GE(module, 1);
            for (size_t i = 1; i + 1 < widths.size(); ++i) EXPECT_EQ(widths[i] % module, 0) << i;
        }
    }
}

TEST(ReportBarCodes, RefusedDataShowsAMessageInsteadOfBars)
{
    // Code 128 has no Chinese characters and ean99 is no symbology, so both are refused, while a
    // QR code can hold the same Chinese text.
    EXPECT_FALSE(encodeBarCode(QStringLiteral("code128"), QStringLiteral("运单号")).error.isEmpty());
    EXPECT_FALSE(encodeBarCode(QStringLiteral("ean99"), QStringLiteral("1")).error.isEmpty());
    EXPECT_TRUE(encodeBarCode(QStringLiteral("qr"), QStringLiteral("运单号")).error.isEmpty());

    Report report;
    report.Template() = onePage({barCodeView(QStringLiteral("bar1"), QStringLiteral("code128"), 0, 0, 70000, 15000, QStringLiteral("运单号"))});
    const QImage page = report.RenderImages(203).at(0);
    bool red = false;
    // Much red with little green rules out the white ground and black bars. At 203 dpi the view of
    // 70 by 15 mm covers about 560 by 120 dots, and the search ends at the first red one.
    for (int y = 0; y < 120 && !red; ++y)
        for (int x = 0; x < 560 && !red; ++x) red = qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80;
    EXPECT_TRUE(red);
}
