#include "LiveWait.h"
#include "HeldCloses.h"
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <future>

namespace {
QWindow* modalWindow()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::modalWindow() : nullptr;
}

QObject* rootOf(QObject* object)
{
    while (object && object->parent()) object = object->parent();
    return object;
}

// Holds back the seller's input to the windows that were there when the wait began, so
// that no other work starts meanwhile. A box opened inside the wait (by a timer, a
// queued call) takes input: it must be answerable, or the work that opened it never
// ends and the wait with it. Closing a window of before the wait is held until the
// work that waits has ended: it is never cut short halfway by the end of the program.
class InputBlocker : public QObject {
public:
    InputBlocker() : modalAtStart_(modalWindow()) { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isInput(event)) return false;
        QWindow* box = boxOfTheWait();
        return !box || (receiver != box && rootOf(receiver) != rootOf(box->focusObject()));
    }

private:
    static bool isInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

    // The modal window opened inside the wait, if one is up.
    QWindow* boxOfTheWait() const
    {
        QWindow* modal = modalWindow();
        return modal != modalAtStart_ ? modal : nullptr;
    }

    QPointer<QWindow> modalAtStart_;
    CloseHold closes_;
};

class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
            shown_ = true;
        }
    }
    ~BusyCursor()
    {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool shown_ = false;
};
}

int waitWithLiveWindows(const std::function<int()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return work();

    std::future<int> result = std::async(std::launch::async, work);
    // A quick answer comes without a single event being run in between.
    if (result.wait_for(std::chrono::milliseconds(plainWaitMs)) != std::future_status::ready) {
        InputBlocker blocker;
        BusyCursor cursor;
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    }
    return result.get();
}
