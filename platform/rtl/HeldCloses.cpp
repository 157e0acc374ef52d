#include "HeldCloses.h"
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {
QWindow* modalWindow()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::modalWindow() : nullptr;
}

// Closes the window once the work that held the close has returned to the event loop
// that ran it and no box stands above the window, as the window system closes it. A
// close that meets a new hold on its way is held again.
void closeAfterTheWork(QWindow* window, int loopLevel, int afterMs)
{
    QTimer::singleShot(afterMs, window, [window, loopLevel] {
        const QWindow* modal = modalWindow();
        if (QThread::currentThread()->loopLevel() > loopLevel || (modal && modal != window))
            closeAfterTheWork(window, loopLevel, 50);
        else
            window->close();
    });
}

class Holder : public QObject {
public:
    Holder() : modalAtStart_(modalWindow()), loopLevel_(QThread::currentThread()->loopLevel())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Holder() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
        for (const QPointer<QWindow>& held : held_)
            if (held) closeAfterTheWork(held, loopLevel_, 0);
    }

    int holds = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !event->spontaneous()) return false;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window) return false;
        QWindow* modal = modalWindow();
        if (window == modal && modal != modalAtStart_) return false;   // a box of the held work
        if (!held_.contains(window)) held_ << window;
        event->ignore();
        return true;
    }

private:
    QPointer<QWindow> modalAtStart_;
    int loopLevel_;
    QList<QPointer<QWindow>> held_;
};

Holder* holder = nullptr;   // the user-interface thread's, while a hold exists

bool onTheApplicationsThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}

CloseHold::CloseHold() : counted_(onTheApplicationsThread())
{
    if (!counted_) return;
    if (!holder) holder = new Holder;
    ++holder->holds;
}

CloseHold::~CloseHold()
{
    if (!counted_ || !holder) return;
    if (--holder->holds == 0) delete std::exchange(holder, nullptr);
}
