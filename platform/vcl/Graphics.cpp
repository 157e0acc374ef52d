/*
 * Turns framework colours into Qt ones and builds fonts, bitmaps and drawing on QFont and QImage.
 * A bitmap holds its own canvas, which paints straight into the bitmap's image and then calls its
 * changed(). Font setters report through a similar hook. SetSize and setImage both store pixels as
 * premultiplied ARGB; while the image is null, drawing calls return without effect.
 */
#include "Graphics.h"
#include "SysUtils.h"
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

QColor colorToQColor(TColor color)
{
    const unsigned c = unsigned(color);
    // clBtnFace, 0xFF00000F, passes this test, and its low byte 0x0F picks the Button role.
    if ((c & 0xFF000000u) == 0xFF000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x0F: return pal.color(QPalette::Button);
        default: return pal.color(QPalette::WindowText);
        }
    }
    // Red is the lowest byte: clBlue, 0xFF0000, becomes QColor(0, 0, 255).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void TFont::SetName(const QString& name) { font_.setFamily(name); changed(); }
void TFont::SetSize(int points) { if (points > 0) font_.setPointSize(points); changed(); }
void TFont::SetColor(TColor color) { color_ = color; changed(); }
bool TFont::HasStyle(TFontStyle style) const
{
    switch (style) {
    case fsBold: return font_.bold();
    case fsItalic: return font_.italic();
    case fsUnderline: return font_.underline();
    }
    return false;
}
void TFont::SetStyle(int styles)
{
    // The flags replace the whole set: fsBold | fsUnderline is 5, which also turns italic off.
    font_.setBold(styles & fsBold);
    font_.setItalic(styles & fsItalic);
    font_.setUnderline(styles & fsUnderline);
    changed();
}
void TFont::Assign(const TFont* other)
{
    if (!other) return;
    // The hook is not copied, so this font goes on reporting to its own viewer.
    font_ = other->font_;
    color_ = other->color_;
    changed();
}

void TCanvas::FillRect(const TRect& rect)
{
    QImage& img = target_->image();
    if (img.isNull()) return;
    QPainter p(&img);
    p.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), colorToQColor(brush_.Color()));
    // Painting ends before the hook runs, since the hook may read or replace the image.
    p.end();
    target_->changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src)
{
    QImage& img = target_->image();
    if (img.isNull() || !source || source->target_->image().isNull()) return;
    // Copy first: source and target may be the same bitmap.
    const QImage part = source->target_->image().copy(src.Left, src.Top, src.Width(), src.Height());
    QPainter p(&img);
    // Source mode overwrites the target's pixels, alpha included, instead of blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), part);
    p.end();
    target_->changed();
}

TBitmap::TBitmap() : canvas_(this) {}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    // Old pixels keep their place at the top left; added area is white and a smaller size crops.
    QImage grown(width, height, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = grown;
    changed();
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    QImage img(fileName);
    // Thrown before setImage, so a failed load keeps the earlier picture.
    if (img.isNull()) throw Exception(QStringLiteral("Cannot load the picture %1").arg(fileName));
    setImage(img);
}

void TBitmap::Assign(const TBitmap* other)
{
    setImage(other ? other->image_ : QImage());
}

void TBitmap::setImage(const QImage& image)
{
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    changed();
}
