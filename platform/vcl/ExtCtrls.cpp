/*
 * Panels pass their widget's resize events to a handler; images repaint through a private view
 * whenever their bitmap's change hook runs.
 */
#include "ExtCtrls.h"
#include "SysUtils.h"
#include <QEvent>
#include <QFrame>
#include <QPainter>

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, new QFrame) {}

bool TPanel::widgetEvent(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Resize && OnResize) RunHandler([this] { OnResize(this); });
    return TWinControl::widgetEvent(watched, event);
}

class ImageView : public QWidget {
public:
    explicit ImageView(TImage* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage& img = owner_->picture_.Bitmap()->image();
        if (img.isNull()) return;
        QPainter p(this);
        // Stretching ignores proportions: a 100x50 picture in a 200x200 view fills all 200x200;
        // unstretched, it keeps its size and is cut off at the view's edges.
        if (owner_->stretch_) p.drawImage(rect(), img);
        else p.drawImage(0, 0, img);
    }

private:
    TImage* owner_;
};

TImage::TImage(TComponent* AOwner) : TControl(AOwner, nullptr)
{
    widget_ = new ImageView(this);
    // The base constructor received no widget, so the event filter is attached here.
    widget_->installEventFilter(receiver());
    clickOnMouseUp_ = true;
    picture_.Bitmap()->setChangeHook([this] { if (widget_) widget_->update(); });
}

TCanvas* TImage::Canvas()
{
    TBitmap* bmp = picture_.Bitmap();
    // Only an empty bitmap takes the control's size; resizing the control later leaves existing
    // drawing alone.
    if (bmp->Empty()) bmp->SetSize(Width(), Height());
    return bmp->Canvas();
}

void TImage::SetStretch(bool v)
{
    stretch_ = v;
    if (widget_) widget_->update();
}
