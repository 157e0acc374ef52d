#include "Timers.h"
#include "SysUtils.h"
#include <QTimer>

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
int tickHolds = 0;   // of the user-interface thread, where the timers run
}

TickHold::TickHold() { ++tickHolds; }
TickHold::~TickHold() { --tickHolds; }

void TTimer::tick()
{
    if (inHandler_ || !OnTimer || tickHolds > 0) return;
    inHandler_ = true;
    const std::shared_ptr<bool> alive = alive_;  // the handler may free the timer
    RunHandler([this] { OnTimer(this); });
    if (*alive) inHandler_ = false;
}
