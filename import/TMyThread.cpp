#include "TMyThread.h"

#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "Forms.h"
#include "FileChunks.h"
#include "ImportRun.h"
#include "OrderWriter.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include <algorithm>
#include "TMyThreadb.h"
#include "ImportStopAtEnd.h"
#include "Timers.h"
#include "Workers.h"

#include <QElapsedTimer>
#include <atomic>

namespace {

std::atomic<int> runningImports = 0;

// A transaction is committed after this long, or this many lines: each commit waits for
// the disk, so a batch spans many rows, yet is short enough that the order list and the
// print library wait for the file a moment at most.
constexpr qint64 kBatchMs = 500;
constexpr int kBatchLines = 20000;
// The progress line changes at most this often.
constexpr qint64 kProgressMs = 100;

QElapsedTimer& progressClock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

TMyThread::TMyThread(bool CreateSuspended, const QString& text, TLabel* label, const ImportFiles& files)
    : TThread(CreateSuspended), progressLabel(label), startText(text), files_(files)
{
    ++runningImports;
    SetFreeOnTerminate(true);
}

TMyThread::~TMyThread()
{
    --runningImports;
    // Archived orders the run changed, also one stopped part-way, wait for the archive
    // again (freed on the user-interface thread once Execute has ended).
    if (Form1) Form1->archivePending = 1;
}

bool TMyThread::running() { return runningImports > 0; }

void TMyThread::showProgress() { progressLabel->SetCaption(progressText); }

void TMyThread::showDone() { Form14->finishAsNotice(progressText); }

void TMyThread::Execute()
{
    Synchronize([this] {
        progressText.clear();
        showProgress();
        Form14->Show();
        Form14->offerCancel([this] { Terminate(); });
    });
    ImportRun(*this, files_).execute();
}

ImportRun::ImportRun(TMyThread& thread, const ImportFiles& files) : thread_(thread), files_(files) {}

ImportRun::~ImportRun() = default;

void ImportRun::readSettings()
{
    TThread::Synchronize([this] {
        TForm1* f = Form1;
        settings_.connectionString = f->ADOConnection2->ConnectionString();
        if (f->ADOTable1->Active() && !f->ADOTable1->IsEmpty())
            settings_.shopType = f->ADOTable1->FieldByName(QStringLiteral("type"))->AsString();
        settings_.useShortNames = f->CheckBox84->Checked();
        if (settings_.useShortNames) settings_.shortNames = readGoodsNames(f->ADOQuery4);
        for (int i = 0; i < f->ListBox2->Items()->Count(); ++i)
            settings_.filterWords << f->ListBox2->Items()->Strings(i);
        settings_.timeBase = f->serverTimeBase;
        settings_.programFolder = f->exeDir;
        settings_.listDays = readListDays();
        settings_.listWindow = f->listTimeCond;
    });
    pendingPass_ = std::make_unique<PendingPass>(settings_.programFolder);
}

void ImportRun::counted()
{
    ++counter_;
    const qint64 now = progressClock().elapsed();
    if (lastProgressMs_ >= 0 && now - lastProgressMs_ < kProgressMs) return;
    lastProgressMs_ = now;
    thread_.progressText = thread_.startText + QString::number(counter_);
    TThread::Synchronize([this] { thread_.showProgress(); });
}

bool ImportRun::stopRequested()
{
    if (TickHold::held()) {
        // The question may stand for long: what was written waits for it stored, not in
        // a transaction that keeps the file from the list and the other writers.
        commitAll();
        TickHold::waitAtStep();
    }
    return thread_.Terminated();
}

void ImportRun::orderWritten(int lines, int rows)
{
    stored_ += rows;
    if (linesInBatch_ == 0) batchStartMs_ = progressClock().elapsed();
    linesInBatch_ += lines;
    if (linesInBatch_ >= kBatchLines || progressClock().elapsed() - batchStartMs_ >= kBatchMs) commitAll();
}

void ImportRun::commitAll()
{
    // Kept before the orders are: a stop or a kill from here on leaves the pass to the
    // next start.
    if (stored_ > committed_)
        pendingPass_->keep({files_.mode == ImportMode::Reports ? windowOf(passDays(settings_.listDays, lastPayTime_))
                                                               : settings_.listWindow});
    writer_->commit();
    linesInBatch_ = 0;
    committed_ = stored_;
    committedPayTime_ = lastPayTime_;
    committedUnread_ = unreadRow_;
}

void ImportRun::refuseRow(const QString& what, const Exception& e)
{
    // A file that refused a statement refuses the commit too: the batch goes whole.
    if (!dynamic_cast<const DatabaseTrouble*>(&e)) commitAll();
    stopAt(what, e);
}

void ImportRun::stopAt(const QString& what, const Exception& e)
{
    if (dynamic_cast<const DatabaseTrouble*>(&e)) throw;
    throw Exception(what + QStringLiteral("：") + e.Message());
}

bool ImportRun::readRow(const std::function<bool()>& next)
{
    try {
        return next();
    } catch (const Exception&) {
        commitAll();
        throw;
    }
}

void ImportRun::message(const QString& text)
{
    TThread::Synchronize([&text] { Application->MessageBox(text, QStringLiteral("提示信息"), MB_OK); });
}

void ImportRun::tellStop(const QString& why, const std::exception_ptr& trouble)
{
    ImportStop stop{why, {}, QStringLiteral("文件"), committedUnread_};
    if (files_.mode == ImportMode::Reports) {
        stop.file = inItemPass_ ? QStringLiteral("宝贝报表") : QStringLiteral("订单报表");
        if (inItemPass_) stop.stored << QStringLiteral("已导入订单数量：") + QString::number(ordersStored_);
    }
    stop.stored << thread_.startText + QString::number(committed_);
    if (RunningWorker::ending()) {
        keepForTheNextStart(settings_.programFolder, stop);
        return;
    }
    if (trouble) {
        TThread::Synchronize([&] {
            Form14->Close();
            tellStoppedOnProgramDatabases(trouble, stop.kept());
        });
        return;
    }
    if (ordersStored_ == 0) {
        thread_.progressText = stop.text();
        TThread::Synchronize([this] { thread_.showDone(); });
        return;
    }
    TThread::Synchronize([] { Form14->Close(); });
    message(stop.text());
}

void ImportRun::execute()
{
    QString refusal;
    if (!openImportFiles(files_, orderFile_, sourceFile_, refusal)) {
        thread_.progressText = refusal;
        TThread::Synchronize([this] { thread_.showDone(); });
        return;
    }
    readSettings();

    QString stop;
    std::exception_ptr trouble;   // the order database's
    try {
        writer_ = std::make_unique<OrderWriter>(settings_.connectionString);
        if (files_.mode == ImportMode::Reports) {
            orderPass();
            ordersStored_ = committed_;
            if (!thread_.Terminated() && sourceFile_) {
                inItemPass_ = true;
                itemPass();
            }
        } else {
            templatePass();
            ordersStored_ = committed_;
        }
    } catch (const std::exception& e) {
        // The batch under way goes; the batches committed before it stay, whole.
        if (writer_) writer_->rollback();
        if (!inItemPass_) ordersStored_ = committed_;
        if (dynamic_cast<const DatabaseTrouble*>(&e)) trouble = std::current_exception();
        const auto* ours = dynamic_cast<const Exception*>(&e);
        stop = QStringLiteral("导入失败：") + (ours ? ours->Message() : QString::fromUtf8(e.what()));
    }
    if (stop.isEmpty() && thread_.Terminated()) stop = QStringLiteral("导入已取消。");
    writer_.reset();

    if (!stop.isEmpty()) {
        tellStop(stop, trouble);
        // The orders stored go on to the merge pass, unless the program is ending: then
        // nothing more runs, and the next intake's pass takes them.
        if (ordersStored_ == 0 || RunningWorker::ending()) return;
    }
    if (files_.mode == ImportMode::Reports) widenTimeWindow();
    if (stop.isEmpty()) TThread::Synchronize([] { Form14->Close(); });
    if (!unmatchedItems_.empty()) {
        // Named as the report lists them: orders by their first item, each order's
        // rows together, whenever the order was written.
        std::stable_sort(unmatchedItems_.begin(), unmatchedItems_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList named;
        for (size_t k = 0; k < std::min<size_t>(unmatchedItems_.size(), 10); ++k) named << unmatchedItems_[k].second;
        message(QStringLiteral("%1条宝贝记录找不到对应的订单，未导入：\n").arg(unmatchedItems_.size()) +
                named.join(QLatin1Char('\n')));
    }
    handOver();
}

void ImportRun::handOver()
{
    TThread::Synchronize([this] {
        TForm1* f = Form1;
        TDBGridColumnsEh* columns = f->DBGridEh1->Columns();
        if (columns->Count() > 3) columns->Items(3)->Title()->SetSortMarker(smUpEh);
        if (files_.mode == ImportMode::FixedTemplate) f->sortImportedAscending();
    });
    startMergeThread();
    pendingPass_.reset();
    TThread::Synchronize([] {
        if (Form18) Form18->Hide();
    });
}
