#pragma once
// The file import worker: the shop platform's order and item reports (淘宝订单) or a
// fixed-layout file (普通订单), read on a thread of its own and written into the
// order table in batches, with the count shown on the progress box Form14 and a
// 取消 button there. It ends by widening the list's time window (reports), handing
// over to the merge pass and hiding the import window. A refused file ends it with
// the message on Form14 before anything is written; a cancelled or failed run keeps
// the whole orders written so far, says how many and the first record not read, and
// still hands them over. Stopped by the end of the program, it keeps that for the next
// start (StoppedImport.h) and hands nothing over.
//
// The import window starts it as:
//   Form14->SetCaption("数据处理中..."); Form14->Label1->SetLeft(scaled(73));
//   importThread = new TMyThread(true, countCaption, Form14->Label1,
//                                {mode, Edit1->Text(), Edit2->Text()});
//   importThread->Resume();
// The worker frees itself when it ends; TMyThread::running() tells whether one runs.
#include "ImportFiles.h"
#include "StdCtrls.h"
#include "Threads.h"

#include <QString>

class TMyThread : public TThread {
public:
    TMyThread(bool CreateSuspended, const QString& startText, TLabel* label, const ImportFiles& files);
    ~TMyThread() override;

    TLabel* progressLabel;  // Form14's Label1
    QString progressText;   // the next progress line, or the final message
    QString startText;      // the fixed beginning of every progress line

    // On the user-interface thread: the progress line; the final message with OK.
    void showProgress();
    void showDone();

    // True from the construction of a worker until it has ended: one import at a time.
    static bool running();

protected:
    void Execute() override;

private:
    struct Run;
    ImportFiles files_;
};
