#pragma once
// What an export's worker and the window that waits for it share: the rows walked so
// far, and the wish of the seller (取消) or of the program's end that it stop.
#include <atomic>

// Raised by ExportSteps::row() on the worker once a stop was asked for.
struct ExportStopped {};

class ExportSteps {
public:
    explicit ExportSteps(int total) : total_(total) {}

    // On the worker, before each row: counts it, waits while the program asks whether to
    // end (TickHold), and raises ExportStopped once a stop was asked for.
    void row();
    // Any thread: the worker ends at its next row.
    void stop() { stop_ = true; }
    bool stopped() const { return stop_; }
    int rows() const { return rows_; }
    int total() const { return total_; }

private:
    const int total_;
    std::atomic<int> rows_{0};
    std::atomic<bool> stop_{false};
};
