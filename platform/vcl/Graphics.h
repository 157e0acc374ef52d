#pragma once
// Colours, fonts, bitmaps, pictures and the canvas that draws on them.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>

// A colour as the framework stores it: 0x00BBGGRR, or a system colour (high byte 0xFF).
using TColor = int;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = int(0xFF000008);
constexpr TColor clWindow = int(0xFF000005);
constexpr TColor clBtnFace = int(0xFF00000F);

// System colours come from the application's palette.
QColor colorToQColor(TColor color);

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    TRect() = default;
    TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
inline TRect Rect(int left, int top, int right, int bottom) { return TRect(left, top, right, bottom); }

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

// A font with its colour. Whoever shows it (a control, a canvas) re-applies it on every change.
class TFont {
public:
    TFont() = default;
    explicit TFont(const QFont& font) : font_(font) {}

    QString Name() const { return font_.family(); }
    void SetName(const QString& name);
    int Size() const { return font_.pointSize(); }
    void SetSize(int points);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool HasStyle(TFontStyle style) const;
    void SetStyle(int styles);  // TFontStyle flags or-ed together
    void Assign(const TFont* other);

    QFont qfont() const { return font_; }
    void setChangeHook(std::function<void()> hook) { changed_ = std::move(hook); }

private:
    void changed() { if (changed_) changed_(); }
    QFont font_;
    TColor color_ = clWindowText;
    std::function<void()> changed_;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }

private:
    TColor color_ = clWhite;
};

class TBitmap;

// Draws on one bitmap; every drawing call marks the bitmap changed, so its viewer repaints.
class TCanvas {
public:
    explicit TCanvas(TBitmap* target) : target_(target) {}
    TBrush* Brush() { return &brush_; }
    void FillRect(const TRect& rect);
    // Copies source's rectangle src into dest here, scaled when the sizes differ.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);

private:
    TBitmap* target_;
    TBrush brush_;
};

class TBitmap {
public:
    TBitmap();
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    bool Empty() const { return image_.isNull(); }
    TCanvas* Canvas() { return &canvas_; }
    // PNG, JPEG or BMP, told apart by content; a file that cannot be read raises Exception.
    void LoadFromFile(const QString& fileName);
    void Assign(const TBitmap* other);

    const QImage& image() const { return image_; }
    QImage& image() { return image_; }
    void setImage(const QImage& image);
    void setChangeHook(std::function<void()> hook) { changed_ = std::move(hook); }
    void changed() { if (changed_) changed_(); }

private:
    QImage image_;
    TCanvas canvas_;
    std::function<void()> changed_;
};

// The picture of a TImage: held as a bitmap whatever format it came from.
class TPicture {
public:
    TBitmap* Bitmap() { return &bitmap_; }
    const TBitmap* Bitmap() const { return &bitmap_; }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    void LoadFromFile(const QString& fileName) { bitmap_.LoadFromFile(fileName); }
    void Assign(const TPicture* other) { bitmap_.Assign(other ? other->Bitmap() : nullptr); }

private:
    TBitmap bitmap_;
};
