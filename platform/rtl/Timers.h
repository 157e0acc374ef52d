#pragma once
// TTimer: a component that runs OnTimer every Interval milliseconds while Enabled.
#include "TObject.h"
#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner = nullptr);
    ~TTimer() override;

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Ticks also come inside nested modal loops. A tick that comes while the handler
    // is still running (it opened a box or a modal window) is skipped.
    TNotifyEvent OnTimer;

private:
    void update();
    void tick();

    std::unique_ptr<QTimer> timer_;
    int interval_ = 1000;
    bool enabled_ = true;
    bool inHandler_ = false;
    std::shared_ptr<bool> alive_;
};

// While one exists, no timer runs its handler: a tick that comes meanwhile is skipped,
// as a tick during the handler is. A run driven by a timer thus waits before its next
// step while the program asks the seller whether to end, and a box that asks takes
// every answer, since no wait of the run starts inside it. A worker thread waits the
// same way at its whole steps (waitAtStep), so that nothing goes on beneath the question.
class TickHold {
public:
    TickHold();
    ~TickHold();
    // On a worker, between two whole steps: returns once no hold exists. At once on the
    // user-interface thread, which makes the holds.
    static void waitAtStep();
    static bool held();
    // The workers that wait at a step now: their work in hand has ended whole.
    static int waitingAtStep();
    TickHold(const TickHold&) = delete;
    TickHold& operator=(const TickHold&) = delete;
};
