#include "DestinationCode.h"
#include "ReportPainter.h"
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
bool isSeparator(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); }

QString beforeSeparator(const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        if (isSeparator(text[i])) return text.left(i);
    return text;
}
}

QString shortCode(const QString& code, const QString& carrier, const QString& hub)
{
    if (carrier == QStringLiteral("POSTB")) {
        const QString tail = hub.right(8);
        int i = 0;
        while (i < tail.size() && !(tail[i] >= QLatin1Char('0') && tail[i] <= QLatin1Char('9'))) ++i;
        return tail.mid(i);
    }
    if (carrier == QStringLiteral("YTO")) {
        for (int i = 0; i < code.size(); ++i)
            if (isSeparator(code[i])) return beforeSeparator(code.mid(i + 1));
        return code;
    }
    return beforeSeparator(code);
}

QString destinationText(const QString& destination, const QString& code, const QString& carrier)
{
    if (code.size() < 2) return destination;
    if (carrier == QStringLiteral("YTO")) return code;
    return destination + QLatin1Char(' ') + code;
}

QFont codeFont(int dpiClass)
{
    static const int points[] = {72, 58, 48, 41, 36};
    ReportView code;
    code.fontName = QStringLiteral("黑体");
    code.bold = true;
    code.fontSize = dpiClass >= 0 && dpiClass <= 4 ? points[dpiClass] : 72;
    // The face the report draws 黑体 in, at the size in points as it stands.
    return reportFont(code, 96, 96);
}

QImage codeBitmap(const QString& text, const QFont& font, const QColor& colour)
{
    // Sized from the face this machine resolves for the font, as it draws the text:
    // from the highest ascender to the lowest descender and from the first glyph's ink
    // to the last one's advance, with a blank margin all round. A fixed size cuts a
    // wider face's last glyphs or a taller face's lower half ("8" as two half loops).
    constexpr int margin = 2;
    if (text.isEmpty()) {
        QImage blank(150, 90, QImage::Format_RGB16);
        blank.fill(Qt::white);
        return blank;
    }
    QImage probe(1, 1, QImage::Format_RGB16);
    const QFontMetrics metrics(font, &probe);
    const QRect ink = metrics.boundingRect(text);
    const int left = std::min(0, ink.left());
    const int right = std::max(metrics.horizontalAdvance(text), ink.right() + 1);
    const int top = std::min(-metrics.ascent(), ink.top());
    const int bottom = std::max(metrics.descent(), ink.bottom() + 1);
    QImage bitmap(right - left + 2 * margin, bottom - top + 2 * margin, QImage::Format_RGB16);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPoint(margin - left, margin - top), text);
    return bitmap;
}
