#include "Forms.h"
#include "Workers.h"
#include "DialogScript.h"
#include "Dialogs.h"
#include "Timers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

// The Qt window of a form: hands its showing, hiding, closing and resizing to the
// form, and watches presses on the form's caption strip.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}
    TForm* form_;

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        if (form_ && !e->spontaneous()) form_->windowShown();
    }
    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        if (form_ && !e->spontaneous()) form_->windowHidden();
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();  // the form decides: hide, end the modal loop or end the program
        if (form_) form_->Close();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (form_ && form_->OnResize) RunHandler([this] { form_->OnResize(form_); });
    }
    // Installed on the application while the form has a caption strip: a press
    // anywhere in the strip, on whichever child it lands, drags the window.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!form_ || e->type() != QEvent::MouseButtonPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* press = static_cast<QMouseEvent*>(e);
        if (!widget || widget->window() != this || press->button() != Qt::LeftButton) return false;
        if (!form_->CaptionStrip().contains(mapFromGlobal(press->globalPosition().toPoint()))) return false;
        startDrag(form_);
        return true;
    }
};

namespace {
TApplication defaultApplication;
TScreen defaultScreen;

std::vector<TForm*>& modalForms()
{
    static std::vector<TForm*> forms;
    return forms;
}

std::function<void(TForm*)>& dragHook()
{
    static std::function<void(TForm*)> hook;
    return hook;
}

// The application's windows go while Qt is still there to take their widgets.
void freeApplicationForms()
{
    while (defaultApplication.ComponentCount() > 0)
        delete defaultApplication.Components(defaultApplication.ComponentCount() - 1);
}
}

TApplication* Application = &defaultApplication;
TScreen* Screen = &defaultScreen;

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, new FormWindow(this))
{
    applyWindowFlags();
}

TForm::~TForm()
{
    if (FormWindow* w = window()) w->form_ = nullptr;
    auto& forms = modalForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

FormWindow* TForm::window() const { return static_cast<FormWindow*>(widget_.data()); }

QString TForm::Caption() const { return widget_ ? widget_->windowTitle() : QString(); }
void TForm::SetCaption(const QString& caption) { if (widget_) widget_->setWindowTitle(caption); }

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    applyWindowFlags();
}

void TForm::SetBorderIcons(int icons)
{
    borderIcons_ = icons;
    applyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style)
{
    formStyle_ = style;
    applyWindowFlags();
}

void TForm::applyWindowFlags()
{
    if (!widget_) return;
    Qt::WindowFlags f = Qt::Window;
    if (borderStyle_ == bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderStyle_ != bsDialog) {
            if (borderIcons_ & biMinimize) f |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & biMaximize) f |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (formStyle_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    if (widget_->windowFlags() == f) return;
    // Qt hides a window whose flags change; show it again without it counting as a showing.
    const bool shown = !widget_->isHidden();
    quietVisibility_ = true;
    widget_->setWindowFlags(f);
    if (shown) widget_->show();
    quietVisibility_ = false;
}

void TForm::SetPosition(TPosition position)
{
    position_ = position;
    centre();
}

void TForm::centre()
{
    if (position_ == poDesigned || !widget_) return;
    widget_->move((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2);
}

// A window opens within the screen's working area (the screen less its panels): one
// larger than the area is made smaller, one reaching past an edge is moved in.
void TForm::keepOnScreen()
{
    if (widget_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect area = Screen->WorkArea();
    if (area.isEmpty()) return;
    const QSize frame = widget_->frameGeometry().size() - widget_->size();
    // A window of fixed size keeps its size: its controls stand at fixed places, and
    // shrinking it would cut them off. It is only moved in.
    const QSize fits = borderStyle_ == bsSizeable ? widget_->size().boundedTo(area.size() - frame) : widget_->size();
    if (fits != widget_->size()) widget_->resize(fits);
    const QRect outer = widget_->frameGeometry();
    const int x = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != outer.topLeft()) widget_->move(x, y);
}

TWindowState TForm::WindowState() const
{
    return widget_ && (widget_->windowState() & Qt::WindowMaximized) ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    if (widget_) widget_->setWindowState(state == wsMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TForm::SetVisible(bool v)
{
    if (!widget_) return;
    if (!v) {
        widget_->hide();
        return;
    }
    // A window coming up is on top already; one that is up is brought to the front.
    const bool wasUp = !widget_->isHidden();
    if (!wasUp) keepOnScreen();
    widget_->show();
    if (wasUp) widget_->raise();
    widget_->activateWindow();
}

void TForm::windowShown()
{
    if (!quietVisibility_ && OnShow) RunHandler([this] { OnShow(this); });
}

void TForm::windowHidden()
{
    if (!quietVisibility_ && modalLoop_) modalLoop_->quit();
}

void TForm::DoCreate()
{
    if (created_) return;
    created_ = true;
    centre();
    if (OnCreate) RunHandler([this] { OnCreate(this); });
}

void TForm::Close()
{
    bool canClose = true;
    bool asked = true;
    if (OnCloseQuery) {
        asked = false;
        // The main window's close query asks whether to end the program: the runs of
        // the timers wait for the answer rather than go on beneath the question.
        std::optional<TickHold> runsWait;
        if (Application->MainForm() == this) runsWait.emplace();
        RunHandler([&] { OnCloseQuery(this, canClose); asked = true; });
    }
    if (!asked || !canClose) return;  // a failing close query keeps the window
    if (modalLoop_) endModal(mrCancel);
    else if (Application->MainForm() == this) Application->Terminate();
    else Hide();
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modalLoop_) modalLoop_->quit();
}

void TForm::endModal(int result)
{
    if (modalLoop_ && modalResult_ == mrNone) SetModalResult(result);
}

int TForm::ShowModal()
{
    if (Application->Terminated()) return mrCancel;
    DialogRequest request;
    request.kind = DialogKind::ModalForm;
    request.caption = Caption();
    request.text = Name();
    request.form = this;
    return showDialog(request);
}

int TForm::runModal(const std::function<void()>& inside)
{
    if (!widget_) return mrCancel;
    modalResult_ = mrNone;
    QEventLoop loop;
    modalLoop_ = &loop;
    modalForms().push_back(this);
    widget_->setWindowModality(Qt::ApplicationModal);
    Show();
    if (inside) QTimer::singleShot(0, &loop, inside);
    // The show handler may already have ended it.
    if (modalResult_ == mrNone && !widget_->isHidden()) loop.exec();
    modalLoop_ = nullptr;
    auto& forms = modalForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (widget_) {
        widget_->hide();
        widget_->setWindowModality(Qt::NonModal);
    }
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return modalResult_;
}

int TForm::runModalScripted(const DialogAnswer& answer)
{
    return runModal([this, answer] {
        if (answer.action) answer.action(this);
        if (!modalLoop_ || modalResult_ != mrNone || !widget_ || widget_->isHidden()) return;
        if (answer.afterMs > 0)
            QTimer::singleShot(answer.afterMs, modalLoop_, [this, result = answer.result] { endModal(result); });
        else
            endModal(answer.result);
    });
}

void TForm::SetCaptionStrip(const QRect& strip)
{
    captionStrip_ = strip;
    if (!qApp || !widget_) return;
    if (strip.isEmpty()) qApp->removeEventFilter(widget_);
    else qApp->installEventFilter(widget_);
}

void startDrag(TForm* form)
{
    if (dragHook()) {
        dragHook()(form);
        return;
    }
    if (QWindow* w = form->Widget() ? form->Widget()->windowHandle() : nullptr) w->startSystemMove();
}

void SetStartDragHook(std::function<void(TForm*)> hook) { dragHook() = std::move(hook); }

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    SetExceptionHandler(showExceptionDialog);
    QApplication::setQuitOnLastWindowClosed(false);
    if (this == &defaultApplication) {
        static bool registered = false;
        if (!registered) qAddPostRoutine(freeApplicationForms);
        registered = true;
    }
}

void TApplication::Run()
{
    if (terminated_) return;
    if (mainForm_) mainForm_->Show();
    QEventLoop loop;
    mainLoop_ = &loop;
    if (!terminated_) loop.exec();
    mainLoop_ = nullptr;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Each worker ends at its next whole step; the program waits for them before its
    // windows go.
    RunningWorker::stopAll();
    const std::vector<TForm*> running = modalForms();
    for (TForm* form : running) form->endModal(mrCancel);
    if (mainLoop_) mainLoop_->quit();
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags)
{
    DialogRequest request;
    request.caption = caption;
    request.text = text;
    request.flags = flags;
    return showDialog(request);
}

int TScreen::Width() const
{
    if (width_) return width_;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    if (height_) return height_;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

QRect TScreen::WorkArea() const
{
    if (width_ && height_) return QRect(0, 0, width_, height_);
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

int TScreen::PixelsPerInch() const
{
    if (ppi_) return ppi_;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? qRound(s->logicalDotsPerInch()) : 96;
}
