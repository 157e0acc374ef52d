#include "ExportJob.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Exports.h"
#include "TForm1.h"
#include "TForm14.h"
#include "Timers.h"
#include "Workers.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <future>

namespace {
class ExportJob;
ExportJob* current = nullptr;

// What a killed export left in the export folder: its temporary, or the part of it the
// file layer was writing. No export runs when one starts, and only the program writes
// there.
void removeLeftovers()
{
    QDir folder(exportPath(QString()));
    for (const QString& name : folder.entryList({QStringLiteral(".*.part"), QStringLiteral(".*.part.*")}, QDir::Files | QDir::Hidden))
        folder.remove(name);
}

struct WorkerEnd {
    bool whole = false;
    bool failed = false;   // the file could not be written; neither when stopped
    CellChanges changes;
};

class ExportJob : public TComponent {
public:
    ExportJob(const QString& path, int total, ExportWrite write, ExportWritten written);
    // The worker is waited for: it never writes on alone after its window has gone.
    ~ExportJob() override
    {
        if (worker_.valid()) worker_.wait();
        if (current == this) current = nullptr;
    }

private:
    void look();
    void end(const WorkerEnd& end);

    const QString path_;
    // Hidden, beside the file, so that the rename that puts it in place is one step.
    const QString temp_;
    std::shared_ptr<ExportSteps> steps_;
    ExportWritten written_;
    std::unique_ptr<RunningWorker> running_;
    std::future<WorkerEnd> worker_;
    TForm14* box_;
    TTimer* timer_;
};

QString tempBeside(const QString& path)
{
    const QFileInfo file(path);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".part");
}

ExportJob::ExportJob(const QString& path, int total, ExportWrite write, ExportWritten written)
    : TComponent(Form1), path_(path), temp_(tempBeside(path)), steps_(std::make_shared<ExportSteps>(total)),
      written_(std::move(written)), box_(exportBox())
{
    current = this;
    running_ = std::make_unique<RunningWorker>([steps = steps_] { steps->stop(); });
    worker_ = std::async(std::launch::async, [write = std::move(write), steps = steps_, temp = temp_]() -> WorkerEnd {
        try {
            CellChanges changes = write(temp, *steps);
            return {!steps->stopped(), false, std::move(changes)};
        } catch (const ExportStopped&) {
            return {false, false, CellChanges()};
        } catch (const std::exception&) {
            // The writers' own errors speak of calls and handles: the seller is told what
            // stands in the file's way, looked for once the worker has ended.
            return {false, true, CellChanges()};
        }
    });
    box_->SetCaption(QStringLiteral("正在导出，请耐心等待..."));
    box_->Show();
    // Beneath the intakes' box, so that both can be read when they run together.
    box_->SetTop(Form14->Top() + Form14->Height() + scaled(8));
    box_->offerCancel([steps = steps_] { steps->stop(); });
    timer_ = new TTimer(this);
    timer_->SetInterval(100);
    timer_->OnTimer = [this](TObject*) { look(); };
    look();
}

void ExportJob::look()
{
    const int done = steps_->rows();
    box_->Label1->SetCaption(done < steps_->total() ? QStringLiteral("已导出 %1 / %2 行").arg(done).arg(steps_->total())
                                                      : QStringLiteral("正在写入文件..."));
    // Over 取消, whatever the length of the count.
    box_->Label1->SetLeft((box_->ClientWidth() - box_->Label1->Width()) / 2);
    if (worker_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    end(worker_.get());
}

void ExportJob::end(const WorkerEnd& end)
{
    // Freed on every road out, its timer with it (the timer outlives its own handler).
    const std::unique_ptr<ExportJob> self(this);
    timer_->SetEnabled(false);
    current = nullptr;
    running_.reset();
    // 取消 pressed once the worker had written its last row still wins: the seller saw
    // the export running until the window took its end.
    if (!end.whole || steps_->stopped() || RunningWorker::ending()) {
        QFile::remove(temp_);
        if (RunningWorker::ending()) return;
        box_->Close();
        if (end.failed) reportUnwritable(path_);
        return;
    }
    box_->Close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temp_).toStdString(), QFile::encodeName(path_).toStdString(), error);
    if (error) {
        QFile::remove(temp_);
        reportUnwritable(path_);
        return;
    }
    const auto written = std::move(written_);
    written(path_, end.changes.note());
}
}  // namespace

bool startExport(const QString& path, int total, ExportWrite write, ExportWritten written)
{
    if (current) {
        ShowMessage(QStringLiteral("正在导出，请等这次导出完成后再试！"));
        return false;
    }
    removeLeftovers();
    new ExportJob(path, total, std::move(write), std::move(written));
    return true;
}

TForm14* exportBox()
{
    const QString name = QStringLiteral("ExportBox");
    if (auto* box = dynamic_cast<TForm14*>(Form1->FindComponent(name))) return box;
    auto* box = new TForm14(Form1);
    box->SetName(name);
    box->DoCreate();
    return box;
}

bool exportRunning() { return current != nullptr; }
