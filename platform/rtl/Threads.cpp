#include "Threads.h"
#include "HandOver.h"
#include "SysUtils.h"
#include "Workers.h"
#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {
// The worker's own thread. Its body marks the end itself as the last thing the
// thread does in the program's code; a thread made by QThread::create would still
// write its result holder after the body, out of reach of the mark.
class WorkerThread final : public QThread {
public:
    explicit WorkerThread(std::function<void()> body) : body_(std::move(body)) {}

private:
    void run() override { body_(); }
    std::function<void()> body_;
};

// The calls workers hand to the UI thread, in order. They wait in a queue of ours
// rather than in queued functors: Qt frees a queued functor on whichever thread lets
// go of it last, out of sight of the race checker, while this queue's lock orders
// every call's making before its running. Qt only carries the wake-up.
class UiCalls final : public QObject {
    Q_OBJECT
public:
    static UiCalls& instance(QCoreApplication* app)
    {
        // Kept for the life of the process: a call may be posted while the program ends.
        static UiCalls* const calls = [app] {
            auto* c = new UiCalls;
            c->moveToThread(app->thread());
            return c;
        }();
        return *calls;
    }

    void post(std::function<void()> call)
    {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
    }

private:
    // One call per wake-up, so that a call opening a modal window leaves the next
    // to that window's loop, as any other event.
    Q_INVOKABLE void runNext()
    {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty()) return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        RunHandler(call);
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};
}

TThread::TThread(bool CreateSuspended) : uiSide_(std::make_unique<QObject>())
{
    thread_ = std::make_unique<WorkerThread>([this] {
        RunHandler([this] { Execute(); });
        finished_ = true;
        TESS_HAND_OVER(this);
    });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        uiSide_->moveToThread(app->thread());
        // The call queue is made here, before the worker can start, rather than by the
        // worker's first call: the UI thread then reads an object whose making it is
        // ordered after, in a way the race checker sees; Qt's own hand-over it cannot.
        UiCalls::instance(app);
    }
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
    TESS_TAKE_OVER(this);
}

void TThread::Resume()
{
    if (started_) return;
    started_ = true;
    running_ = std::make_unique<RunningWorker>([this] { Terminate(); });
    thread_->start();
}

// On the UI thread, after Execute has ended. The receiving object is handed to Qt
// to delete, since this runs inside its own event.
void TThread::finish()
{
    TESS_TAKE_OVER(this);
    running_.reset();
    if (!freeOnTerminate_) return;
    uiSide_.release()->deleteLater();
    delete this;
}

void TThread::Synchronize(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) {
        RunHandler(call);
        return;
    }
    std::mutex mutex;
    std::condition_variable ranChanged;
    bool ran = false;
    UiCalls::instance(app).post([&] {
        RunHandler(call);
        std::lock_guard lock(mutex);
        ran = true;
        ranChanged.notify_all();  // under the lock: the waiter's frame holds all three
    });
    std::unique_lock lock(mutex);
    ranChanged.wait(lock, [&] { return ran; });
}

void TThread::Queue(std::function<void()> call)
{
    if (QCoreApplication* app = QCoreApplication::instance()) UiCalls::instance(app).post(std::move(call));
}

#include "Threads.moc"
