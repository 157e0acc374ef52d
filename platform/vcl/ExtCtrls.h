#pragma once
// Panels and images.
#include "Controls.h"

// A container that can hold the focus itself (SetFocus) and reports when the focus leaves
// it, hiding it included (OnExit of TWinControl).
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    TNotifyEvent OnResize;

protected:
    bool widgetEvent(QObject* watched, QEvent* event) override;
};

// Shows its picture at the top-left corner, or stretched over its bounds.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    TPicture* Picture() { return &picture_; }
    // Draws on the picture; an empty picture becomes a white bitmap of the image's size first.
    TCanvas* Canvas();
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);

private:
    friend class ImageView;
    TPicture picture_;
    bool stretch_ = false;
};
