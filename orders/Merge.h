#pragma once
// The merge and item-description pass over the waiting orders of the list's time
// window: recipients with several waiting rows become one parcel, and every row
// marked "-" in 内件信息 gets the item text its group prints on the waybill; then the
// order list is reloaded.
//
// One algorithm for both callers: TForm1::jont on the user-interface thread and the
// worker TMyThreadb. Each run works on a connection and queries of its own, never on
// the grid's ADOQuery1, and reaches the window only through TThread::Synchronize
// (which runs at once on the user-interface thread).
#include <QString>
#include <QStringList>
#include <functional>

enum class MergeRunner { UserInterface, Worker };

// What the worker shows on the progress box.
class MergeProgress {
public:
    virtual ~MergeProgress() = default;
    virtual void started() = 0;                               // before the first pass
    virtual void show(int labelLeft, const QString& text) = 0;
    virtual void ended() = 0;                                  // after the last pass, also after a failure
    // The program is ending: the pass stops at its next whole batch.
    virtual bool stopAsked() const { return false; }
};

// Runs the pass. Passes never overlap: a request made while one runs (on any thread)
// returns at once and is folded into the running one, which runs once more when it
// ends. A database failure ends that pass and is raised to the caller once the
// folded requests have run. `progress` may be null (the user-interface run shows none).
//
// A pass stopped by the program's end, or cut off by a kill, is run again by the next
// start (UnfinishedPass.h).
void runMergePass(MergeRunner runner, MergeProgress* progress);

// For a worker about to be started: claims the passes for it (true), or folds the request
// into the pass running now (false). Claimed before the worker starts, so that a second
// request meanwhile never makes a second worker. `windows`, where given, are the time
// windows the pass works on instead of the list's (those the start owes).
bool claimPassForWorker(const QStringList& windows = {});
// The claimed passes, on the worker's thread.
void runClaimedPasses(MergeProgress* progress, const QStringList& windows);

// A pass on the user-interface thread after the one running now: it waits for that
// pass to end, handling events meanwhile (through them the running worker reaches the
// window), runs `prepare` once it holds the pass, and then the pass. Not for a call
// from within a worker's synchronised call, which that worker waits for.
void runMergePassWhenFree(const std::function<void()>& prepare);

// The percentage shown before item k (0-based) of n.
int mergePercent(int k, int n);
