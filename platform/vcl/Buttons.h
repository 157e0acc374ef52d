#pragma once
// Buttons with a picture: the flat speed button (never takes the focus) and the bitmap button.
#include "Controls.h"

class QAbstractButton;

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    // Assign a picture to it (e.g. Glyph()->Assign(Image1->Picture()->Bitmap())).
    TBitmap* Glyph() { return &glyph_; }

private:
    TBitmap glyph_;
};

class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    TBitmap* Glyph() { return &glyph_; }

private:
    TBitmap glyph_;
};
