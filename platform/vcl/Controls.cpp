/*
 * Connects the controls to Qt: each control's filter hands its widget's events to widgetEvent,
 * which runs the mouse handlers and, in a TWinControl, passes key presses on to keyEvent. Focus
 * changes take another path, through one application-wide tracker that compares the old and new
 * focus widget for every registered TWinControl. Qt may delete a widget before its control, so the
 * widget is held in a QPointer and tested before use. The string list methods check indexes and
 * then work through the few operations that each list control implements.
 */
#include "Controls.h"
#include "SysUtils.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

// Hands the events of a control's widgets to the control.
class ControlEventFilter : public QObject {
public:
    explicit ControlEventFilter(TControl* control) : control_(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // True keeps the event from the widget; false lets the widget handle it as usual.
        return control_->widgetEvent(watched, event);
    }

private:
    TControl* control_;
};

namespace {

// Key events pass no buttons, so their state holds modifiers alone.
TShiftState shiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton)
{
    TShiftState s;
    if (mods & Qt::ShiftModifier) s << ssShift;
    if (mods & Qt::ControlModifier) s << ssCtrl;
    if (mods & Qt::AltModifier) s << ssAlt;
    if (buttons & Qt::LeftButton) s << ssLeft;
    if (buttons & Qt::RightButton) s << ssRight;
    if (buttons & Qt::MiddleButton) s << ssMiddle;
    return s;
}

// Side buttons, and whatever else is neither right nor middle, count as the left button.
TMouseButton buttonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

// The key codes the handlers compare with; 0 for a key they never see.
WORD keyCodeOf(int key)
{
    // Qt numbers these keys by their character codes, so the A key gives 65 with or without Shift.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return WORD(key);
    // F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return WORD(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab; both give 9, and the shift state tells them apart.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // With 0, keyEvent skips OnKeyDown, but a key that types a character, such as a comma, still
    // reaches OnKeyPress.
    default: return 0;
    }
}

// While a control's widgets are being freed, the focus moves off them: that is no exit.
int controlsBeingFreed = 0;

// A null on either side gives false. isAncestorOf stops at window borders, so focus in a separate
// window owned by outer is not inside it.
bool isInside(const QWidget* outer, const QWidget* w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

// Runs OnEnter and OnExit from the application's focus changes. Focus that moves because
// another window became active or a popup opened or closed is not a move within a window.
class FocusTracker : public QObject {
public:
    static FocusTracker& instance()
    {
        static FocusTracker* tracker = new FocusTracker;  // lives as long as the application
        return *tracker;
    }
    void add(TWinControl* c) { controls_.push_back(c); }
    void remove(TWinControl* c) { controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end()); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        // The focusChanged signal carries no reason, so the one from the latest focus event is
        // kept for changed(), which runs after it.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            reason_ = static_cast<QFocusEvent*>(e)->reason();
        return false;
    }

private:
    // Uses qApp, so the application object must exist before the first TWinControl is constructed.
    FocusTracker()
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &FocusTracker::changed);
    }

    void changed(QWidget* old, QWidget* now)
    {
        if (controlsBeingFreed > 0) return;
        if (reason_ == Qt::ActiveWindowFocusReason || reason_ == Qt::PopupFocusReason) return;
        // A null old or new widget passes this test: focus arriving from nowhere can still run
        // OnEnter, and focus that vanishes can still run OnExit.
        if (old && now && old->window() != now->window()) return;
        // Outermost first: sort by depth once the affected controls are known.
        std::vector<TWinControl*> left, entered;
        for (TWinControl* c : controls_) {
            // A container holding both widgets is in both states and gets no call: moving between
            // two edits on one panel runs the edits' handlers, not the panel's.
            const bool wasIn = c->containsFocus(old), isIn = c->containsFocus(now);
            if (wasIn && !isIn) left.push_back(c);
            if (!wasIn && isIn) entered.push_back(c);
        }
        auto depth = [](TWinControl* c) { int d = 0; for (QWidget* w = c->Widget(); w; w = w->parentWidget()) ++d; return d; };
        // Exits run from the inside out and all come before the entries, which run from the
        // outside in. With a form at depth 1, a panel at 2 and an edit at 3, leaving the panel
        // runs the edit's OnExit first, then the panel's.
        std::sort(left.begin(), left.end(), [&](auto* a, auto* b) { return depth(a) > depth(b); });
        std::sort(entered.begin(), entered.end(), [&](auto* a, auto* b) { return depth(a) < depth(b); });
        for (TWinControl* c : left) dispatch(c, true);
        for (TWinControl* c : entered) dispatch(c, false);
    }

    // A handler may free controls: look each one up again before running it.
    void dispatch(TWinControl* c, bool exit)
    {
        if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) return;
        const TNotifyEvent h = exit ? c->OnExit : c->OnEnter;  // a copy: the handler may free c
        if (h) RunHandler([&] { h(c); });
    }

    std::vector<TWinControl*> controls_;
    Qt::FocusReason reason_ = Qt::OtherFocusReason;
};

}  // namespace

// The filter gets no Qt parent, so the destructor has to delete it. The widget may be null.
TControl::TControl(TComponent* AOwner, QWidget* widget)
    : TComponent(AOwner), widget_(widget), filter_(new ControlEventFilter(this))
{
    if (widget_) widget_->installEventFilter(filter_);
}

TControl::~TControl()
{
    // Owned components go while this control's widget still exists: freeing the
    // widget first would let Qt delete their child widgets under them.
    DestroyComponents();
    delete filter_;  // no event or signal reaches this half-destroyed control any more
    // Takes the control out of its parent's list, which would otherwise keep a dangling pointer.
    // In a destructor this call runs TControl's own version, not an override.
    SetParent(nullptr);
    // Counted rather than flagged, so that a nested free does not end the suppression of OnExit
    // too early.
    ++controlsBeingFreed;
    // Null when Qt has already deleted the widget along with its parent widget; the delete then
    // does nothing.
    delete widget_.data();
    --controlsBeingFreed;
}

// Events of inner widgets arrive in the same widgetEvent, where the watched argument tells them
// from the control's own.
void TControl::watch(QObject* inner) { inner->installEventFilter(filter_); }

// Keeps the parent's control list and the Qt parent in step. Setting the same parent again does
// nothing, so the control is not listed twice.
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
        // A control is visible unless hidden on purpose (a fresh parentless widget counts as
        // hidden to Qt, but not to the framework).
        const bool wasHidden = widget_->isHidden() && widget_->testAttribute(Qt::WA_WState_ExplicitShowHide);
        widget_->setParent(parent_->ClientWidget());
        // QWidget::setParent hides the widget, so it must be shown again; wasHidden has to be read
        // before that call.
        if (!wasHidden) widget_->show();
    } else if (widget_->parentWidget()) {
        // The widget becomes a hidden top-level one that is no longer deleted with its former
        // parent widget.
        widget_->setParent(nullptr);
    }
}

// Geometry is read from the widget on each call and not cached; without a widget it is 0.
int TControl::Left() const { return widget_ ? widget_->x() : 0; }
int TControl::Top() const { return widget_ ? widget_->y() : 0; }
int TControl::Width() const { return widget_ ? widget_->width() : 0; }
int TControl::Height() const { return widget_ ? widget_->height() : 0; }
void TControl::SetLeft(int v) { if (widget_) widget_->move(v, widget_->y()); }
void TControl::SetTop(int v) { if (widget_) widget_->move(widget_->x(), v); }
// A negative size becomes 0, so SetWidth(-5) asks for width 0; the widget's own minimum size can
// still raise it.
void TControl::SetWidth(int v) { if (widget_) widget_->resize(std::max(0, v), widget_->height()); }
void TControl::SetHeight(int v) { if (widget_) widget_->resize(widget_->width(), std::max(0, v)); }
void TControl::SetBounds(int left, int top, int width, int height)
{
    // Sets position and size in one geometry change, where the four single setters would make
    // several.
    if (widget_) widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// A control counts as visible when it is not hidden itself, as the framework's
// Visible property does, whether or not its window is on screen.
bool TControl::Visible() const { return widget_ && !widget_->isHidden(); }
// Qt marks the state as explicitly set, which is how SetParent knows a control hidden on purpose
// from a fresh widget.
void TControl::SetVisible(bool v) { if (widget_) widget_->setVisible(v); }
// Also false while a parent is disabled, because Qt passes the disabled state down to child
// widgets.
bool TControl::Enabled() const { return widget_ && widget_->isEnabled(); }
void TControl::SetEnabled(bool v) { if (widget_) widget_->setEnabled(v); }
QString TControl::Hint() const { return widget_ ? widget_->toolTip() : QString(); }
void TControl::SetHint(const QString& hint) { if (widget_) widget_->setToolTip(hint); }
void TControl::Repaint()
{
    if (!widget_) return;
    // Only a visible top-level window is waited for; for other widgets this stays null and the
    // repaint follows at once.
    const QWindow* window = widget_->isWindow() && widget_->isVisible() ? widget_->windowHandle() : nullptr;
    if (window && !window->isExposed()) {
        // Only the display's own events: no input, no timers, nothing from the network
        // reaches the program's handlers while it waits.
        const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
        QDeadlineTimer deadline(2000);
        while (!window->isExposed() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(flags);
            // Pauses between rounds so that the wait does not keep a processor busy. Once the
            // deadline has passed, the repaint goes ahead anyway.
            QThread::msleep(1);
        }
    }
    widget_->repaint();
}
void TControl::BringToFront() { if (widget_) widget_->raise(); }

// Made on first use from the widget's current font. From then on a change to the TFont runs
// applyFont through the hook, which cannot outlive the control because the control owns the font.
TFont* TControl::Font()
{
    if (!font_) {
        font_ = std::make_unique<TFont>(widget_ ? widget_->font() : QFont());
        font_->setChangeHook([this] { applyFont(); });
    }
    return font_.get();
}

// Starts from the current palette and replaces only the text roles, so a background set by
// SetColor survives, just as SetColor leaves the text roles alone.
void TControl::applyFont()
{
    if (!widget_) return;
    widget_->setFont(font_->qfont());
    QPalette pal = widget_->palette();
    const QColor c = colorToQColor(font_->Color());
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, c);
    widget_->setPalette(pal);
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    if (!widget_) return;
    QPalette pal = widget_->palette();
    const QColor c = colorToQColor(color);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, c);
    widget_->setPalette(pal);
    // Without this a plain child widget does not paint its background, and the new colour would
    // not show.
    widget_->setAutoFillBackground(true);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

bool TControl::widgetEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease
        && t != QEvent::MouseButtonDblClick && t != QEvent::MouseMove)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    QPoint pos = me->position().toPoint();
    // Qt gives the position relative to the watched widget. For an inner widget at (10, 5), a
    // press at (3, 2) is reported to the handlers as (13, 7).
    if (auto* w = qobject_cast<QWidget*>(watched); w && w != widget_ && widget_) pos = w->mapTo(widget_, pos);
    // On release, buttons() no longer holds the released button; adding button() keeps ssLeft in
    // the state when the left one goes up.
    const TShiftState shift = shiftOf(me->modifiers(), me->buttons() | me->button());
    switch (t) {
    case QEvent::MouseButtonPress:
        if (OnMouseDown) RunHandler([&] { OnMouseDown(this, buttonOf(me->button()), shift, pos.x(), pos.y()); });
        break;
    case QEvent::MouseButtonRelease:
        if (OnMouseUp) RunHandler([&] { OnMouseUp(this, buttonOf(me->button()), shift, pos.x(), pos.y()); });
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so dragging off cancels the click. At a width of 100 the rectangle ends at x = 99.
        if (clickOnMouseUp_ && me->button() == Qt::LeftButton && widget_ && widget_->rect().contains(pos))
            RunHandler([this] { Click(); });
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so a double click runs OnMouseDown
        // once but OnMouseUp twice.
        if (OnDblClick) RunHandler([this] { OnDblClick(this); });
        break;
    default:
        // Unless the widget has mouse tracking on, Qt sends moves only while a button is held.
        if (OnMouseMove) RunHandler([&] { OnMouseMove(this, shift, pos.x(), pos.y()); });
        break;
    }
    return false;
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget)
{
    FocusTracker::instance().add(this);
}

TWinControl::~TWinControl()
{
    // Done first, so that a focus change during the rest of the destruction does not reach this
    // control.
    FocusTracker::instance().remove(this);
    for (TControl* c : controls_) c->parent_ = nullptr;  // children freed later must not reach back
}

// This reason is not one the focus tracker ignores, so moving the focus from code runs OnExit and
// OnEnter too.
void TWinControl::SetFocus() { if (widget_) widget_->setFocus(Qt::OtherFocusReason); }
bool TWinControl::Focused() const { return widget_ && widget_->hasFocus(); }
bool TWinControl::containsFocus(QWidget* focus) const { return isInside(widget_, focus); }

bool TWinControl::widgetEvent(QObject* watched, QEvent* event)
{
    // While a replaced key is being resent it must bypass the handlers, or OnKeyPress would see
    // its own replacement again.
    if (event->type() == QEvent::KeyPress && watched == widget_ && !resending_) return keyEvent(watched, event);
    return TControl::widgetEvent(watched, event);
}

// Runs OnKeyDown with the key code, then OnKeyPress with the typed character. A true result means
// the widget does not get the original event.
bool TWinControl::keyEvent(QObject* watched, QEvent* event)
{
    auto* ke = static_cast<QKeyEvent*>(event);
    WORD key = keyCodeOf(ke->key());
    if (key && OnKeyDown) {
        RunHandler([&] { OnKeyDown(this, key, shiftOf(ke->modifiers())); });
        // Only 0 has an effect, and it also skips OnKeyPress; a different code written by the
        // handler leaves the event as it was.
        if (key == 0) return true;
    }
    const QString text = ke->text();
    // Keys without text, such as the arrows, and text longer than one UTF-16 unit go straight to
    // the widget.
    if (text.size() != 1 || !OnKeyPress) return false;
    // Ctrl with a letter types the control character (Ctrl+V is 22) on every platform.
    const bool ctrlLetter = (ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z;
    const char16_t typed = ctrlLetter ? char16_t(ke->key() - Qt::Key_A + 1) : text.at(0).unicode();
    char16_t ch = typed;
    RunHandler([&] { OnKeyPress(this, ch); });
    if (ch == typed) return false;
    if (ch != 0) {
        // Keeps the key and modifiers and changes only the text: when a handler turns a comma into
        // a point, the widget receives the same key with "." as its text.
        QKeyEvent replaced(QEvent::KeyPress, ke->key(), ke->modifiers(), QString(QChar(ch)));
        resending_ = true;
        QCoreApplication::sendEvent(watched, &replaced);
        resending_ = false;
    }
    return true;
}

void TControlStrings::checkIndex(int index, int count) const
{
    if (index < 0 || index >= count) throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString TControlStrings::Strings(int index) const
{
    checkIndex(index, count());
    return get(index);
}

// The new text goes in at the same index; addPosition is not asked.
void TControlStrings::SetStrings(int index, const QString& s)
{
    checkIndex(index, count());
    remove(index);
    insert(index, s);
}

int TControlStrings::Add(const QString& s)
{
    const int at = addPosition(s);
    insert(at, s);
    return at;
}

void TControlStrings::Insert(int index, const QString& s)
{
    // The limit is one higher than elsewhere because inserting at Count() appends: with 3 entries,
    // 3 is accepted and 4 raises.
    checkIndex(index, count() + 1);
    insert(index, s);
}

void TControlStrings::Delete(int index)
{
    checkIndex(index, count());
    remove(index);
}

void TControlStrings::SetText(const QString& text)
{
    TStringList lines;
    lines.SetText(text);
    Assign(&lines);
}

void TControlStrings::Assign(const TControlStrings* other)
{
    if (other == this) return;
    // Copied before the list is cleared; a null source gives an empty copy and so empties the
    // list.
    const TStringList copy = other ? other->toStringList() : TStringList();
    Assign(&copy);
}

// Null just clears. Entries go through Add, so addPosition decides the place of each one.
void TControlStrings::Assign(const TStringList* other)
{
    Clear();
    if (other)
        for (int i = 0; i < other->Count(); ++i) Add(other->Strings(i));
}

// Text and IndexOf build this whole copy on each call, so avoid them in long loops.
TStringList TControlStrings::toStringList() const
{
    TStringList out;
    for (int i = 0; i < Count(); ++i) out.Add(Strings(i));
    return out;
}

void sendEnter(TWinControl* control)
{
    QPointer<QWidget> w = control->Widget();
    if (!w) return;
    // Queued, so it runs from the event loop after the current handler has returned. Qt drops the
    // call if the widget is destroyed before then.
    QMetaObject::invokeMethod(w, [w] {
        if (!w) return;
        QWidget* target = w;
        // The control's own popup (a drop-down list) is a window whose owner chain leads back here.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QWidget* p = popup; p; p = p->parentWidget())
                if (p == w) { target = popup->focusWidget() ? popup->focusWidget() : popup; break; }
        }
        // With no popup of its own open, the key goes to the focused inner widget if there is one,
        // otherwise to the control's widget.
        if (target == w && isInside(w, QApplication::focusWidget())) target = QApplication::focusWidget();
        QPointer<QWidget> t = target;
        // The text is one character, so keyEvent can run OnKeyDown and OnKeyPress, both with 13.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(t, &press);
        // The press may have led a handler to free the target; the release is then left out.
        if (!t) return;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(t, &release);
    }, Qt::QueuedConnection);
}
