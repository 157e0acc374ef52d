/*
 * Drives OnTimer from a QTimer and lets TickHold objects pause ticks and workers alike. Ticks only
 * test the hold count and are dropped, while workers block on a condition variable until the count
 * reaches zero.
 */
#include "Timers.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner), timer_(std::make_unique<QTimer>()), alive_(std::make_shared<bool>(true))
{
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
    update();
}

TTimer::~TTimer() { *alive_ = false; }

void TTimer::SetInterval(int milliseconds)
{
    interval_ = milliseconds;
    update();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
}

// A zero interval never fires, as in the framework (a QTimer would fire constantly).
void TTimer::update()
{
    if (enabled_ && interval_ > 0) timer_->start(interval_);
    else timer_->stop();
}

namespace {
// Made and ended on the user-interface thread, where the timers run; read by workers too.
std::mutex holdsMutex;
std::condition_variable holdsEnded;
std::atomic<int> tickHolds = 0;
std::atomic<int> waitingWorkers = 0;

bool onWorkerThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}
}

TickHold::TickHold()
{
    // Changing the count under the mutex keeps a worker from missing the wake-up between its test
    // and its wait.
    std::lock_guard lock(holdsMutex);
    ++tickHolds;
}

TickHold::~TickHold()
{
    std::lock_guard lock(holdsMutex);
    if (--tickHolds == 0) holdsEnded.notify_all();
}

bool TickHold::held() { return tickHolds > 0; }

void TickHold::waitAtStep()
{
    if (!onWorkerThread()) return;
    std::unique_lock lock(holdsMutex);
    // Returning here keeps workers that need not wait out of waitingWorkers.
    if (tickHolds == 0) return;
    ++waitingWorkers;
    holdsEnded.wait(lock, [] { return tickHolds == 0; });
    --waitingWorkers;
}

int TickHold::waitingAtStep() { return waitingWorkers; }

void TTimer::tick()
{
    if (inHandler_ || !OnTimer || tickHolds > 0) return;
    inHandler_ = true;
    // The local copy keeps the flag readable after the destructor has set it to false; inHandler_
    // may be touched only if it is still true.
    const std::shared_ptr<bool> alive = alive_;  // the handler may free the timer
    RunHandler([this] { OnTimer(this); });
    if (*alive) inHandler_ = false;
}
