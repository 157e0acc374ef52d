#include "Threads.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QThread>

TThread::TThread(bool CreateSuspended) : uiSide_(std::make_unique<QObject>())
{
    thread_.reset(QThread::create([this] {
        RunHandler([this] { Execute(); });
        finished_ = true;
    }));
    if (QCoreApplication* app = QCoreApplication::instance()) uiSide_->moveToThread(app->thread());
    QObject::connect(thread_.get(), &QThread::finished, uiSide_.get(), [this] { finish(); });
    // Execute is not callable before the derived object is complete, so an unsuspended
    // worker starts from the UI thread's event loop.
    if (!CreateSuspended) QMetaObject::invokeMethod(uiSide_.get(), [this] { Resume(); }, Qt::QueuedConnection);
}

TThread::~TThread()
{
    if (!started_) return;
    terminated_ = true;
    thread_->wait();  // at once for a finished worker: its end signal comes before the thread is gone
}

void TThread::Resume()
{
    if (started_) return;
    started_ = true;
    thread_->start();
}

// On the UI thread, after Execute has ended. The receiving object is handed to Qt
// to delete, since this runs inside its own event.
void TThread::finish()
{
    if (!freeOnTerminate_) return;
    uiSide_.release()->deleteLater();
    delete this;
}

void TThread::Synchronize(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        RunHandler(call);
        return;
    }
    QMetaObject::invokeMethod(app, [&call] { RunHandler(call); }, Qt::BlockingQueuedConnection);
}
