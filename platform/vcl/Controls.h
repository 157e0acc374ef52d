#pragma once
// TControl wraps one Qt widget; TWinControl is a control that holds others.
#include "TObject.h"
#include <QPointer>
#include <QWidget>

class TWinControl;

class TControl : public TComponent {
public:
    // The control takes ownership of the widget (it is deleted with the control
    // unless Qt deleted it first through its parent widget).
    TControl(TComponent* AOwner, QWidget* widget);
    ~TControl() override;

    QWidget* Widget() const { return widget_; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }

    bool Visible() const;
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const;
    void SetEnabled(bool v);
    QString Hint() const;
    void SetHint(const QString& hint);

    void Repaint();
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // Runs OnClick the way a user's click would, as windows do to reuse each other's actions.
    virtual void Click();

protected:
    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
};

class TWinControl : public TControl {
public:
    TWinControl(TComponent* AOwner, QWidget* widget);

    // Where child widgets are placed (a scroll box or tab sheet may differ from Widget()).
    virtual QWidget* ClientWidget() const { return widget_; }

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(size_t(index)); }

    void SetFocus();
    bool Focused() const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

private:
    friend class TControl;
    std::vector<TControl*> controls_;
};
