#include "LiveWait.h"
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <future>

namespace {
// Drops the seller's input to every window while it is installed.
class InputBlocker : public QObject {
public:
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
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
