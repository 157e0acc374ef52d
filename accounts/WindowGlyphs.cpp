/*
 * Draws two small button pictures, a close cross and a copy symbol, into bitmaps supplied by the
 * caller, with proportions derived from the width and height given.
 */
#include "WindowGlyphs.h"
#include "Graphics.h"
#include <QPainter>

void paintCloseGlyph(TBitmap* glyph, int width, int height, bool hovered)
{
    glyph->SetSize(width, height);
    glyph->image().fill(hovered ? QColor(0xe8, 0x11, 0x23) : QColor(Qt::transparent));
    QPainter p(&glyph->image());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hovered ? Qt::white : QColor(0x44, 0x44, 0x44), 1.6));
    // For 30 by 25 this gives 8, so the cross runs from 11, 8 to 19, 16.
    const int side = std::min(width, height) / 3;
    const QPoint c(width / 2, height / 2);
    p.drawLine(c + QPoint(-side / 2, -side / 2), c + QPoint(side / 2, side / 2));
    p.drawLine(c + QPoint(-side / 2, side / 2), c + QPoint(side / 2, -side / 2));
    // The painter has to let go of the image before changed() announces it.
    p.end();
    glyph->changed();
}

void paintCopyGlyph(TBitmap* glyph, int width, int height)
{
    glyph->SetSize(width, height);
    glyph->image().fill(Qt::transparent);
    QPainter p(&glyph->image());
    p.setPen(QPen(QColor(0x1e, 0x5a, 0x9c), 1.2));
    const int w = width * 2 / 5, h = height * 2 / 5;
    const QPoint c(width / 2, height / 2);
    // The white fill makes the second sheet hide the part of the first under it.
    p.setBrush(Qt::white);
    p.drawRect(QRect(c + QPoint(-w / 2 - 2, -h / 2 - 2), QSize(w, h)));
    p.drawRect(QRect(c + QPoint(-w / 2 + 2, -h / 2 + 2), QSize(w, h)));
    p.end();
    glyph->changed();
}
