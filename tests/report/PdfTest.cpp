// PDF output: the page at its exact size, Chinese text embedded so any printer
// and any reader shows it.
#include "ReportFixture.h"
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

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
    QFile file(dir.filePath(QStringLiteral("t.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file.fileName()});
    ASSERT_TRUE(fonts.waitForFinished());
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("NotoSansCJKsc"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("NotoSerifCJKsc"))) << list.toStdString();
    for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("张三"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("代收货款"))) << words.toStdString();
}
