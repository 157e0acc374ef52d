#pragma once
// The archive window: backs the data files up into a rotating set of archives,
// restores them from one, and packs the encrypted order file of an export. The
// archiver works on a thread of its own while the window's timer waits for it; the
// thread is one of the program's workers (Workers.h). A job ends whole or not at all:
// the program's end lets the archiver's step under way end, takes no further step and
// removes what the job was making, so that no backup, restore or order file is left
// half-made and the data files stay as they were.
#include "Archiver.h"
#include "Buttons.h"
#include "ClosedDatabases.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "OpenDialog.h"
#include "SaveDialog.h"
#include "StdCtrls.h"
#include "Timers.h"
#include "Workers.h"
#include <functional>
#include <future>
#include <memory>

class TForm24 : public TForm {
public:
    explicit TForm24(TComponent* AOwner);
    ~TForm24() override;

    TPanel* Panel2;              // title strip, by which the window is dragged
    TLabel* Label1;              // the mode: 数据备份, 数据恢复 or 订单导出
    TSpeedButton* SpeedButton5;  // ×
    TLabel* Label2;              // 备份文件： / 保存位置：
    TEdit* Edit1;                // the archive's path
    TSpeedButton* SpeedButton1;  // 浏览
    TSpeedButton* SpeedButton6;  // 确定
    TRadioButton* RadioButton1;  // backup (never shown)
    TRadioButton* RadioButton2;  // restore (never shown)
    TTimer* Timer1;              // waits for the archiver
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    QString programFolder;
    QString targetFolder;
    QString restoreArchive;
    // What the order list being packed could not hold as it stands (CellChanges::note),
    // told with the packed file.
    QString orderListNote;
    int archiveJob = 0;          // 1 backup, 0 restore

    void SpeedButton1Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    bool exportMode() const;
    // True while an archive job runs.
    bool busy() const { return job_.valid(); }

private:
    // Runs the archiver with `args` in `workDir` on a thread; `done` runs on the window's
    // thread once the timer sees it finished, unless the program is ending: `making` (a
    // file or a folder) is then removed instead.
    void startJob(const QStringList& args, const QString& workDir, const QString& making,
                  std::function<void(const archive::Result&)> done);
    void pack();
    void backUp();
    void restore();
    void backupPacked(const archive::Result& result);
    void backupProbed(const archive::Result& result);
    void restoreExtracted(const archive::Result& result);
    // Both databases, the print library's included, for the archiver's jobs.
    void closeDatabases();
    void reopenDatabases();
    void fail(const QString& message);

    ClosedDatabases closed_;
    std::future<archive::Result> job_;
    std::unique_ptr<RunningWorker> running_;
    QString making_;
    std::function<void(const archive::Result&)> jobDone_;
};

extern TForm24* Form24;
