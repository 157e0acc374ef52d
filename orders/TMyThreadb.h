#pragma once
// The merge pass on a worker thread, started by every intake of orders and never
// waited for. It shows its progress on the progress box Form14 and frees itself when
// it ends (mergeThread is then null again). The program's end stops it between two
// whole batches; the next start runs it again.
#include "Merge.h"
#include "StdCtrls.h"
#include "Threads.h"

class TMyThreadb : public TThread, private MergeProgress {
public:
    // `windows`: those of the passes owed, run again by the start.
    TMyThreadb(bool CreateSuspended, const QString& text, TLabel* label, const QStringList& windows = {});
    ~TMyThreadb() override;

    TLabel* progressLabel;   // where the texts are shown: Form14's Label1
    QString startText;       // the creator's text, then each progress text in turn

protected:
    void Execute() override;

private:
    // Sets progressLabel's caption to startText; always through Synchronize.
    void showText();

    void started() override;
    void show(int labelLeft, const QString& text) override;
    void ended() override;
    bool stopAsked() const override { return Terminated(); }

    QStringList windows_;
};

// How an intake path starts the pass after writing rows marked "-" (any thread):
// busyText from the merge option unless `text` is given, the progress box hidden,
// mergePending set and a worker started into mergeThread; while a pass runs, that pass
// runs once more instead, and mergeThread stays the worker that runs it.
void startMergeThread(const QString& text = QString(), const QStringList& windows = {});

// At the start, once the seller has logged in: the passes owed (that the end of the program
// or a kill stopped, or never began) run over their time windows.
void resumeUnfinishedMergePass();
