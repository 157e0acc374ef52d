#pragma once
// TThread: a worker running Execute once on its own thread.
#include "TObject.h"
#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;
class RunningWorker;

// From Resume until it has ended, a worker is on the program's list of running workers
// (Workers.h): the end of the program terminates it and waits for it.
class TThread : public TObject {
public:
    // A worker not created suspended starts when the UI thread next handles events.
    explicit TThread(bool CreateSuspended);
    // Delete a worker only once Execute has ended (or let it free itself): the
    // derived part is gone before this destructor could wait for it.
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume();
    void Start() { Resume(); }
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }
    // A worker that frees itself is deleted on the UI thread once Execute has ended.
    bool FreeOnTerminate() const { return freeOnTerminate_; }
    void SetFreeOnTerminate(bool v) { freeOnTerminate_ = v; }

    // Runs `call` on the UI thread and waits for it there; served inside nested modal
    // loops too. Called on the UI thread it runs at once. An exception escaping the
    // call goes to the exception dialog. The UI thread must never wait for a worker.
    // Once the application object is gone it does nothing: the windows are gone too.
    static void Synchronize(const std::function<void()>& call);
    // Runs `call` later on the UI thread, from its event loop (nested modal loops too),
    // without waiting for it; dropped unrun when the program ends first. An exception
    // escaping the call goes to the exception dialog.
    static void Queue(std::function<void()> call);

protected:
    // An exception escaping Execute goes to the exception dialog.
    virtual void Execute() = 0;

private:
    void finish();

    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> uiSide_;  // lives on the UI thread, receives the end
    std::unique_ptr<RunningWorker> running_;
    std::atomic<bool> terminated_ = false;
    std::atomic<bool> finished_ = false;
    std::atomic<bool> freeOnTerminate_ = false;
    bool started_ = false;
};
