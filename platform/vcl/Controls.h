#pragma once
// TControl wraps one Qt widget; TWinControl is a control that holds others and takes
// the focus. Every event reaches its handler through RunHandler.
#include "Classes.h"
#include "Graphics.h"
#include "TObject.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QEvent;
class TWinControl;

using WORD = unsigned short;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

class TShiftState {
public:
    TShiftState() = default;
    TShiftState& operator<<(TShiftFlag flag) { bits_ |= unsigned(flag); return *this; }
    bool Contains(TShiftFlag flag) const { return bits_ & unsigned(flag); }
    bool operator==(const TShiftState&) const = default;

private:
    unsigned bits_ = 0;
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key: the key code (Enter 13, letters their capitals' codes, Ctrl+V is 86 with ssCtrl);
// a handler that sets it to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// Key: the typed character (Enter 13); 0 swallows it, another character replaces it.
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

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

    TFont* Font();
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Paints now. A window just shown is first waited for until the display has
    // mapped it (at most two seconds), so that work which follows at once runs under a
    // painted window, not an empty frame.
    void Repaint();
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Runs OnClick the way a user's click would, as windows do to reuse each other's actions.
    // Called from code it runs the handler directly, so an exception reaches the caller.
    virtual void Click();

protected:
    // Every event of the widget (and of the inner widgets passed to watch()) passes here
    // first; returning true swallows it.
    virtual bool widgetEvent(QObject* watched, QEvent* event);
    void watch(QObject* inner);
    // The receiver to connect the widget's signals to: gone before the widget goes.
    QObject* receiver() const { return filter_; }
    // Controls without a click signal of their own (labels, images, panels) click on release.
    bool clickOnMouseUp_ = false;

    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;

private:
    friend class ControlEventFilter;
    friend class TWinControl;
    void applyFont();
    QObject* filter_;
    std::unique_ptr<TFont> font_;
    TColor color_ = clBtnFace;
};

class TWinControl : public TControl {
public:
    TWinControl(TComponent* AOwner, QWidget* widget);
    ~TWinControl() override;

    // Where child widgets are placed (a scroll box or tab sheet may differ from Widget()).
    virtual QWidget* ClientWidget() const { return widget_; }

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(size_t(index)); }

    void SetFocus();
    bool Focused() const;
    // True when the focus is on this control or inside it.
    bool containsFocus(QWidget* focus) const;

    // Run when the focus comes into or leaves the control (its children included) within
    // its window; switching windows and opening popups do not count.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    bool widgetEvent(QObject* watched, QEvent* event) override;

private:
    friend class TControl;
    bool keyEvent(QObject* watched, QEvent* event);
    std::vector<TControl*> controls_;
    bool resending_ = false;
};

// The item list of a list control (combo box, list box, radio group, tab row, memo lines),
// read and written through the control itself. The list rules (text with CR LF, search
// without regard to case) are TStringList's.
class TControlStrings {
public:
    virtual ~TControlStrings() = default;
    int Count() const { return count(); }
    // A bad index raises Exception, as TStringList does.
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    void SetStrings(int index, const QString& s);
    int Add(const QString& s);
    void Insert(int index, const QString& s);  // 0 to Count()
    void Delete(int index);
    void Clear() { clear(); }
    int IndexOf(const QString& s) const { return toStringList().IndexOf(s); }
    QString Text() const { return toStringList().Text(); }
    void SetText(const QString& text);
    void Assign(const TControlStrings* other);
    void Assign(const TStringList* other);
    TStringList toStringList() const;

protected:
    // What each control implements; indexes are checked before these are called.
    virtual int count() const = 0;
    virtual QString get(int index) const = 0;
    virtual void insert(int index, const QString& s) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
    // Where Add puts a new entry (a sorted list finds its place).
    virtual int addPosition(const QString&) const { return count(); }

private:
    void checkIndex(int index, int count) const;
};

// Presses and releases Enter on the control's own focused widget (its open drop-down list,
// when it has one), after the running handler returns, as a key from the keyboard would.
void sendEnter(TWinControl* control);
