#pragma once
// The program's running workers: every thread that works beside the user-interface
// thread is on this one list from its start until it has ended, so that the end of the
// program can stop each at its next whole step and wait for it while the windows still
// stand. A worker that reports to the windows after they are gone would write to freed
// controls; one cut off by the end of the process would leave its step half-done.
#include <functional>

class RunningWorker {
public:
    // Puts a worker on the list; `stop` asks it to end at its next whole step and may be
    // called on any thread. A worker started after the end has begun is stopped at once.
    explicit RunningWorker(std::function<void()> stop);
    ~RunningWorker();   // the worker has ended (its last report to the windows included)
    RunningWorker(const RunningWorker&) = delete;
    RunningWorker& operator=(const RunningWorker&) = delete;

    static int count();
    // The end of the program: stops every worker on the list, and every one that comes.
    static void stopAll();
    static bool ending();
    // On the user-interface thread, after the end has begun: runs the events the workers
    // wait for (their reports to the windows), never the seller's input, until none runs.
    // The end is then over: a program made again in the same process starts afresh.
    static void waitForAll();

private:
    std::function<void()> stop_;
};
