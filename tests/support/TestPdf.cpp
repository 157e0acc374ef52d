/*
 * Makes PDFs with QPdfWriter and reads PDFs back by running command-line tools and parsing their
 * output. Text positions and page sizes come from readPdf. Pictures go from pdfImages, which
 * collects a tool's PNG files, through pdfPages to pdfBarCode, which decodes the first page.
 */
#include "TestPdf.h"
#include "TestTime.h"
#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
// Has to precede the ZXing header: it makes text() return a UTF-8 std::string, which pdfBarCode
// returns.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

QByteArray makePdf(int pages, double widthMm, double heightMm)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(720);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // At 720 dots an inch this is about 28.35 dots a millimetre, so the mark's baseline starts
    // near dot (283, 567).
    const double dotsPerMm = 720 / 25.4;
    for (int n = 1; n <= pages; ++n) {
        // The painter opens page one itself, so a new page is asked for from the second on.
        if (n > 1) writer.newPage();
        painter.drawText(QPointF(10 * dotsPerMm, 20 * dotsPerMm), QStringLiteral("Mark%1").arg(n));
    }
    // Ending the painter completes the PDF; the buffer must not be read before that.
    painter.end();
    return buffer.data();
}

PdfContent readPdf(const PrivateCups& cups, const QString& file)
{
    PdfContent content;
    QString info;
    // The page range makes pdfinfo print one size line a page, up to page 1000. A line "Page 1
    // size: 288 x 432 pts" becomes QSizeF(288, 432).
    if (!cups.run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1000"), file},
                  &info)) {
        content.error = info;
        return content;
    }
    static const QRegularExpression pageSize(QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
                                             QRegularExpression::MultilineOption);
    for (const auto& m : pageSize.globalMatch(info))
        content.pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    QString boxes;
    if (!cups.run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")}, &boxes)) {
        content.error = boxes;
        return content;
    }
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
    for (const auto& m : word.globalMatch(boxes))
        content.words << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    return content;
}

std::vector<QImage> pdfImages(const QString& tool, QStringList args, const QString& prefix)
{
    QTemporaryDir out;
    QProcess run;
    run.start(tool, args << out.filePath(prefix));
    run.waitForFinished(ceilingMs(60000));
    std::vector<QImage> images;
    // Name order is page order for pdftoppm, which pads page numbers to equal width. A tool that
    // writes no images gives an empty vector, not a test failure.
    for (const QString& name : QDir(out.path()).entryList({prefix + QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        images.push_back(QImage(out.filePath(name)).convertToFormat(QImage::Format_Grayscale8));
    return images;
}

std::vector<QImage> pdfPages(const QString& file)
{
    return pdfImages(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-gray"), QStringLiteral("-png"), file},
                     QStringLiteral("page"));
}

std::string pdfBarCode(const QString& file)
{
    const std::vector<QImage> rendered = pdfPages(file);
    if (rendered.empty()) return {};
    const QImage& grey = rendered.front();
    // The view refers to the pixels without copying them, so `rendered` must outlive it. The row
    // length is passed because QImage pads rows to four bytes: 813 grey pixels take 816.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code128));
    return result.isValid() ? result.text() : std::string();
}
