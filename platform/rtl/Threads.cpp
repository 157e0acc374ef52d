#include "Threads.h"
#include "HandOver.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <future>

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

// A call handed to the UI thread as an event of ours rather than as a queued functor:
// Qt frees a queued functor on whichever thread lets go of it last, past any hand-over
// mark, while this event is made before it is posted and freed on the UI thread.
class UiCall final : public QEvent {
public:
    explicit UiCall(std::function<void()> call) : QEvent(type()), call_(std::move(call)) {}
    // Also reached unrun, when the program ends first.
    ~UiCall() override { TESS_TAKE_OVER(this); }

    static Type type()
    {
        static const Type registered = Type(registerEventType());
        return registered;
    }
    // Ready once the event is gone, its call run or dropped.
    std::future<void> gone() { return gone_.get_future(); }
    void run()
    {
        TESS_TAKE_OVER(this);
        RunHandler(call_);
    }

private:
    std::promise<void> gone_;  // broken last, after the call is freed
    std::function<void()> call_;
};

class UiCalls final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != UiCall::type()) return QObject::event(e);
        static_cast<UiCall*>(e)->run();
        return true;
    }
};

std::future<void> postToUiThread(QCoreApplication* app, std::function<void()> call)
{
    // Kept for the life of the process: a call may be posted while the program ends.
    static UiCalls* const receiver = [app] {
        auto* r = new UiCalls;
        r->moveToThread(app->thread());
        return r;
    }();
    auto* event = new UiCall(std::move(call));
    std::future<void> gone = event->gone();
    TESS_HAND_OVER(event);
    QCoreApplication::postEvent(receiver, event);
    return gone;
}
}

TThread::TThread(bool CreateSuspended) : uiSide_(std::make_unique<QObject>())
{
    thread_ = std::make_unique<WorkerThread>([this] {
        RunHandler([this] { Execute(); });
        finished_ = true;
        TESS_HAND_OVER(this);
    });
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
    TESS_TAKE_OVER(this);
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
    TESS_TAKE_OVER(this);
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
    postToUiThread(app, [&call] { call(); }).wait();
}

void TThread::Queue(std::function<void()> call)
{
    if (QCoreApplication* app = QCoreApplication::instance()) postToUiThread(app, std::move(call));
}
