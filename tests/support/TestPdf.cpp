#include "TestPdf.h"
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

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
    const double dotsPerMm = 720 / 25.4;
    for (int n = 1; n <= pages; ++n) {
        if (n > 1) writer.newPage();
        painter.drawText(QPointF(10 * dotsPerMm, 20 * dotsPerMm), QStringLiteral("Mark%1").arg(n));
    }
    painter.end();
    return buffer.data();
}

PdfContent readPdf(const PrivateCups& cups, const QString& file)
{
    PdfContent content;
    QString info;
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
