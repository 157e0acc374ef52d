#include "TMyThreadb.h"
#include "TForm1.h"
#include "TForm14.h"
#include "Timers.h"
#include "UnfinishedPass.h"

TMyThreadb::TMyThreadb(bool CreateSuspended, const QString& text, TLabel* label, const QStringList& windows)
    : TThread(CreateSuspended), progressLabel(label), startText(text), windows_(windows)
{
    SetFreeOnTerminate(true);
}

TMyThreadb::~TMyThreadb()
{
    // Freed on the user-interface thread once Execute has ended.
    if (Form1 && Form1->mergeThread == this) Form1->mergeThread = nullptr;
}

void TMyThreadb::Execute()
{
    // A failure ends the pass without a message; the progress box is closed all the same.
    try {
        runClaimedPasses(this, windows_);
    } catch (const std::exception&) {
    }
}

void TMyThreadb::showText() { progressLabel->SetCaption(startText); }

void TMyThreadb::started()
{
    // Shown first: showing the box empties its label.
    Synchronize([this] {
        Form14->Show();
        showText();
    });
}

void TMyThreadb::show(int labelLeft, const QString& text)
{
    // Shown between transactions: the pass waits here while the seller is asked whether
    // to end the program, and stops here after 是 (stopAsked).
    TickHold::waitAtStep();
    startText = text;
    Synchronize([this, labelLeft] {
        progressLabel->SetLeft(labelLeft);
        showText();
    });
}

void TMyThreadb::ended()
{
    Synchronize([] { Form14->Close(); });
}

void startMergeThread(const QString& text, const QStringList& windows)
{
    TThread::Synchronize([&text, &windows] {
        TForm1* f = Form1;
        if (!text.isEmpty()) f->busyText = text;
        else if (f->CheckBox47->Checked()) f->busyText = QStringLiteral("正在检查相同地址电话订单，请耐心等待...");
        else f->busyText = QStringLiteral("正在生成内件信息，请耐心等待...");
        Form14->Hide();
        f->mergePending = 1;
        // A second worker would only hand its request to the running pass and end, taking
        // mergeThread with it: the program would no longer see that pass, which still runs.
        if (!claimPassForWorker(windows)) return;
        f->mergeThread = new TMyThreadb(true, f->busyText, Form14->Label1, windows);
        f->mergeThread->Resume();
    });
}

void resumeUnfinishedMergePass()
{
    const std::optional<QStringList> windows = unfinishedPassWindows(Form1->exeDir);
    if (windows && !Application->Terminated()) startMergeThread(QString(), *windows);
}
