// PDF output: the page at its exact size, Chinese text embedded so any printer
// and any reader shows it.
#include "ReportFixture.h"
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The PDF's text as a reader pulls it out (pdftotext).
QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {savedPdf(dir, pdf), QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished());
    return QString::fromUtf8(text.readAllStandardOutput());
}
}

TEST(ReportPdf, ThermalPageHasItsSizeAndEmbeddedCjkFonts)
{
    ReportView sans = memoView(QStringLiteral("memo2"), 5000, 5000, 90000, 10000, QStringLiteral("收件人：张三"));
    sans.fontName = QStringLiteral("黑体");
    ReportView serif = memoView(QStringLiteral("memo3"), 5000, 20000, 90000, 10000, QStringLiteral("代收货款"));
    serif.fontName = QStringLiteral("宋体");
    Report report;
    report.Template() = onePage({sans, serif});
    const QByteArray pdf = report.RenderPdf();

    // 100 x 180 mm in points (the PDF writer keeps whole points: under a printer dot).
    const QRegularExpression box(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])"));
    const auto m = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(m.captured(1).toDouble(), 100 / 25.4 * 72, 0.5);
    EXPECT_NEAR(m.captured(2).toDouble(), 180 / 25.4 * 72, 0.5);

    QTemporaryDir dir;
    const QString file = savedPdf(dir, pdf);
    ASSERT_FALSE(file.isEmpty());
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file});
    ASSERT_TRUE(fonts.waitForFinished());
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("NotoSansCJKsc"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("NotoSerifCJKsc"))) << list.toStdString();
    for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
    const QString words = pdfText(pdf);
    EXPECT_TRUE(words.contains(QStringLiteral("张三"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("代收货款"))) << words.toStdString();
}

TEST(ReportPdf, NumbersReadBackFromThePdfInEitherFont)
{
    // A waybill number after Latin letters came out of the PDF without its digits:
    // shaping picked glyphs the PDF's text map did not know.
    for (const char* font : {"宋体", "黑体"}) {
        SCOPED_TRACE(font);
        ReportView memo = memoView(QStringLiteral("memo24"), 5000, 5000, 90000, 10000, QStringLiteral("YT7301234567890 代收 571"));
        memo.fontName = QString::fromUtf8(font);
        ReportView bar = barCodeView(QStringLiteral("bar1"), QStringLiteral("code128"), 5000, 30000, 90000, 20000,
                                     QStringLiteral("YT7309876543210"));
        bar.fontName = QString::fromUtf8(font);
        Report report;
        report.Template() = onePage({memo, bar});
        const QString words = pdfText(report.RenderPdf());
        EXPECT_TRUE(words.contains(QStringLiteral("YT7301234567890 代收 571"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("YT7309876543210"))) << words.toStdString();
    }
}
