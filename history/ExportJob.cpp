#include "ExportJob.h"
#include "Dialogs.h"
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
    TTimer* timer_;
};

QString tempBeside(const QString& path)
{
    const QFileInfo file(path);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".part");
}

ExportJob::ExportJob(const QString& path, int total, ExportWrite write, ExportWritten written)
    : TComponent(Form1), path_(path), temp_(tempBeside(path)), steps_(std::make_shared<ExportSteps>(total)),
      written_(std::move(written))
{
    current = this;
    running_ = std::make_unique<RunningWorker>([steps = steps_] { steps->stop(); });
    worker_ = std::async(std::launch::async, [write = std::move(write), steps = steps_, temp = temp_]() -> WorkerEnd {
        try {
            CellChanges changes = write(temp, *steps);
            return {!steps->stopped(), false, std::move(changes)};
        } catch (const ExportStopped&) {
            return {};
        } catch (const std::exception&) {
            // The writers' own errors speak of calls and handles: the seller is told what
            // stands in the file's way, looked for once the worker has ended.
            return {false, true, {}};
        }
    });
    Form14->SetCaption(QStringLiteral("正在导出，请耐心等待..."));
    Form14->Show();
    Form14->offerCancel([steps = steps_] { steps->stop(); });
    timer_ = new TTimer(this);
    timer_->SetInterval(100);
    timer_->OnTimer = [this](TObject*) { look(); };
    look();
}

void ExportJob::look()
{
    const int done = steps_->rows();
    Form14->Label1->SetCaption(done < steps_->total() ? QStringLiteral("已导出 %1 / %2 行").arg(done).arg(steps_->total())
                                                      : QStringLiteral("正在写入文件..."));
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
    if (!end.whole || RunningWorker::ending()) {
        QFile::remove(temp_);
        if (RunningWorker::ending()) return;
        Form14->Close();
        if (end.failed) reportUnwritable(path_);
        return;
    }
    Form14->Close();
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
    new ExportJob(path, total, std::move(write), std::move(written));
    return true;
}

bool exportRunning() { return current != nullptr; }
