#include "Workers.h"
#include <QCoreApplication>
#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex listMutex;
std::vector<RunningWorker*> list;
bool endingNow = false;   // under listMutex
}

RunningWorker::RunningWorker(std::function<void()> stop) : stop_(std::move(stop))
{
    bool stopNow = false;
    {
        std::lock_guard lock(listMutex);
        list.push_back(this);
        stopNow = endingNow;
    }
    if (stopNow && stop_) stop_();
}

RunningWorker::~RunningWorker()
{
    std::lock_guard lock(listMutex);
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int RunningWorker::count()
{
    std::lock_guard lock(listMutex);
    return int(list.size());
}

void RunningWorker::stopAll()
{
    // Called with the list held: a worker leaves the list only under the same lock, so
    // none is stopped after it has gone. A stop only sets a flag.
    std::lock_guard lock(listMutex);
    endingNow = true;
    for (RunningWorker* worker : list)
        if (worker->stop_) worker->stop_();
}

bool RunningWorker::ending()
{
    std::lock_guard lock(listMutex);
    return endingNow;
}

void RunningWorker::waitForAll()
{
    while (count() > 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    // Nothing runs any more: a program made anew in this process (a test's) starts afresh.
    std::lock_guard lock(listMutex);
    endingNow = false;
}
