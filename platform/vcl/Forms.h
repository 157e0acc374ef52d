#pragma once
// Top-level windows (TForm), the application object and the screen.
#include "Controls.h"
#include "SysUtils.h"
#include <QRect>
#include <functional>

class QEventLoop;
class FormWindow;
struct DialogRequest;
struct DialogAnswer;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter };
enum TWindowState { wsNormal, wsMaximized };

// Border icons, combined with |.
constexpr int biSystemMenu = 0x1;
constexpr int biMinimize = 0x2;
constexpr int biMaximize = 0x4;

// Modal results share the values of the message-box answers.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetClientWidth(int v) { SetWidth(v); }
    void SetClientHeight(int v) { SetHeight(v); }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    // Centring happens at once and again when construction is complete (CreateForm),
    // so a create handler may move the window from there; a later showing keeps it.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    // A window of width or height 0 stays off the screen while counting as visible.
    void SetVisible(bool v) override;
    // Runs OnCloseQuery; then the main window ends the application, a modal window
    // ends its modal loop with mrCancel, and any other window hides.
    void Close();

    // Shows the window and runs a nested event loop until the window hides or a
    // modal result is set (routed through the dialog host; scripted in tests).
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    // Where a left-button press drags the window as if it were the title bar,
    // whatever control lies there; an empty rectangle (the default) turns it off.
    QRect CaptionStrip() const { return captionStrip_; }
    void SetCaptionStrip(const QRect& strip);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnResize;
    TCloseQueryEvent OnCloseQuery;

    // Completes construction: centres the window if asked, then runs OnCreate once.
    void DoCreate();

private:
    friend class FormWindow;
    friend int showDialog(const DialogRequest& request);
    friend class TApplication;

    FormWindow* window() const;
    void applyWindowFlags();
    void centre();
    void keepOnScreen();
    void windowShown();
    void windowHidden();
    // The nested loop of ShowModal; `inside` runs in it first.
    int runModal(const std::function<void()>& inside);
    // The same loop driven by a test's scripted answer.
    int runModalScripted(const DialogAnswer& answer);
    void endModal(int result);

    TFormBorderStyle borderStyle_ = bsSizeable;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    QRect captionStrip_;
    bool created_ = false;
    bool quietVisibility_ = false;  // set while window flags are re-applied
};

// Starts the window system's move of the window, as a press on its title bar does.
void startDrag(TForm* form);
// Tests record drags here instead of moving windows; an empty function restores moving.
void SetStartDragHook(std::function<void(TForm*)> hook);

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Installs the exception dialog; the application ends only by Terminate.
    void Initialize();
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Creates a window owned by the application, assigns it to `ref`, then runs its
    // create handler; an exception there is shown and creation goes on. The first
    // window created is the main window.
    template <class T>
    void CreateForm(T*& ref)
    {
        ref = new T(this);
        if (!mainForm_) mainForm_ = ref;
        ref->DoCreate();
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main window and runs the event loop until Terminate; returns at once
    // when the end was requested before.
    void Run();
    // Requests the end: the caller runs on, running modal windows end with mrCancel,
    // every running worker is asked to stop (RunningWorker), and the event loop ends
    // when control returns to it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    int MessageBox(const QString& text, const QString& caption, int flags);

private:
    QString title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    QEventLoop* mainLoop_ = nullptr;
};

class TScreen {
public:
    int Width() const;
    int Height() const;
    int PixelsPerInch() const;
    // Where windows may lie: the screen less its panels and task bars.
    QRect WorkArea() const;
    // Tests pin the metrics (a pinned size is all work area); 0 takes them from the
    // primary screen again.
    void SetSize(int width, int height) { width_ = width; height_ = height; }
    void SetPixelsPerInch(int ppi) { ppi_ = ppi; }

private:
    int width_ = 0;
    int height_ = 0;
    int ppi_ = 0;
};

extern TApplication* Application;
extern TScreen* Screen;
