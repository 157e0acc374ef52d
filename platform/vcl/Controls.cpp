#include "Controls.h"
#include <algorithm>

TControl::TControl(TComponent* AOwner, QWidget* widget) : TComponent(AOwner), widget_(widget) {}

TControl::~TControl()
{
    SetParent(nullptr);
    delete widget_.data();
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent_ == parent) return;
    if (parent_) {
        auto& v = parent_->controls_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parent_ = parent;
    if (!widget_) return;
    if (parent_) {
        parent_->controls_.push_back(this);
        const bool wasHidden = widget_->isHidden();
        widget_->setParent(parent_->ClientWidget());
        if (!wasHidden) widget_->show();
    } else if (widget_->parentWidget()) {
        widget_->setParent(nullptr);
    }
}

int TControl::Left() const { return widget_ ? widget_->x() : 0; }
int TControl::Top() const { return widget_ ? widget_->y() : 0; }
int TControl::Width() const { return widget_ ? widget_->width() : 0; }
int TControl::Height() const { return widget_ ? widget_->height() : 0; }
void TControl::SetLeft(int v) { if (widget_) widget_->move(v, widget_->y()); }
void TControl::SetTop(int v) { if (widget_) widget_->move(widget_->x(), v); }
void TControl::SetWidth(int v) { if (widget_) widget_->resize(std::max(0, v), widget_->height()); }
void TControl::SetHeight(int v) { if (widget_) widget_->resize(widget_->width(), std::max(0, v)); }
void TControl::SetBounds(int left, int top, int width, int height)
{
    if (widget_) widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// A control counts as visible when it is not hidden itself, as the framework's
// Visible property does, whether or not its window is on screen.
bool TControl::Visible() const { return widget_ && !widget_->isHidden(); }
void TControl::SetVisible(bool v) { if (widget_) widget_->setVisible(v); }
bool TControl::Enabled() const { return widget_ && widget_->isEnabled(); }
void TControl::SetEnabled(bool v) { if (widget_) widget_->setEnabled(v); }
QString TControl::Hint() const { return widget_ ? widget_->toolTip() : QString(); }
void TControl::SetHint(const QString& hint) { if (widget_) widget_->setToolTip(hint); }
void TControl::Repaint() { if (widget_) widget_->repaint(); }
void TControl::BringToFront() { if (widget_) widget_->raise(); }

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {}

void TWinControl::SetFocus() { if (widget_) widget_->setFocus(Qt::OtherFocusReason); }
bool TWinControl::Focused() const { return widget_ && widget_->hasFocus(); }
