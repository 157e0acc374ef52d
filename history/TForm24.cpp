#include "TForm24.h"
#include "DatabaseTrouble.h"
#include "DatabaseUse.h"
#include "Dialogs.h"
#include "EncryptedOrders.h"
#include "Exports.h"
#include "RestoreSwap.h"
#include "FlatButton.h"
#include "Dpi.h"
#include "IniFiles.h"
#include "MakeControls.h"
#include "Shell.h"
#include "TADOConnection.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

TForm24* Form24 = nullptr;

namespace {
const QString backupName = QStringLiteral("ordk.de");
const QString marker = QStringLiteral("wetcn.dba");

// A database file that opens and reads: what a restore may put in place.
bool opensAsDatabase(const QString& path)
{
    if (!QFileInfo::exists(path)) return false;
    try {
        TADOConnection probe;
        probe.SetConnectionString(QStringLiteral("Data Source=") + path);
        probe.Open();
        probe.Close();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

QString backupFile(int generation)
{
    return generation == 0 ? backupName : QStringLiteral("ordk_%1.de").arg(generation);
}

namespace fs = std::filesystem;
fs::path fsPath(const QString& path) { return fs::path(path.toStdString()); }

// The older backups one place further, the oldest dropped, and `fresh` made the newest:
// false when a file that is there cannot be moved, so that nothing is packed over an
// archive still in use. The newest backup is never missing on the way: it gets its
// older name as a second link and is then replaced in one step (where the drive has no
// links it is moved, and its name stays empty for that moment).
bool rotate(const QString& folder, const QString& fresh)
{
    if (QFileInfo::exists(folder + backupFile(5)) && !QFile::remove(folder + backupFile(5))) return false;
    for (int g = 4; g >= 1; --g) {
        const QString from = folder + backupFile(g);
        if (QFileInfo::exists(from) && !QFile::rename(from, folder + backupFile(g + 1))) return false;
    }
    const QString newest = folder + backupName;
    std::error_code error;
    if (QFileInfo::exists(newest)) {
        fs::create_hard_link(fsPath(newest), fsPath(folder + backupFile(1)), error);
        if (error && !QFile::rename(newest, folder + backupFile(1))) return false;
    }
    error.clear();
    fs::rename(fsPath(fresh), fsPath(newest), error);
    return !error;
}
}  // namespace

TForm24::TForm24(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form24"));
    SetCaption(QStringLiteral("数据备份"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(scaled(408));
    SetClientHeight(scaled(220));
    SetColor(TColor(0xF3F3F3));
    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, scaled(408), scaled(31));
    Panel2->SetColor(TColor(0xFAEDE2));
    Label1 = makeLabel(this, Panel2, "Label1", QStringLiteral("数据备份"), scaled(12), scaled(8));
    SpeedButton5 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton5", scaled(378), scaled(4), scaled(24), scaled(24));
    SpeedButton5->SetCaption(QStringLiteral("×"));
    Label2 = makeLabel(this, this, "Label2", QStringLiteral("备份文件："), scaled(24), scaled(76));
    Edit1 = makeControl<TEdit>(this, this, "Edit1", scaled(92), scaled(72), scaled(241), scaled(24));
    SpeedButton1 = flatButton(this, "SpeedButton1", "浏览", 340, 70, 50);
    SpeedButton6 = flatButton(this, "SpeedButton6", "确定", 154, 150, 100);
    RadioButton1 = makeControl<TRadioButton>(this, this, "RadioButton1", 0, 0, 0, 0);
    RadioButton2 = makeControl<TRadioButton>(this, this, "RadioButton2", 0, 0, 0, 0);
    RadioButton1->SetVisible(false);
    RadioButton2->SetVisible(false);
    Timer1 = makeData<TTimer>(this, "Timer1");
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);
    OpenDialog1 = makeData<TOpenDialog>(this, "OpenDialog1");
    SaveDialog1 = makeData<TSaveDialog>(this, "SaveDialog1");

    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    Panel2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Panel2MouseDown(s, b, sh, x, y); };
    Label1->OnMouseDown = Panel2->OnMouseDown;
}

TForm24::~TForm24()
{
    // A job still running is waited for: the archiver is never left writing alone. (The
    // program's end has waited for it already, while the windows stood.)
    if (job_.valid()) job_.wait();
}

bool TForm24::exportMode() const { return Label1->Caption() == QStringLiteral("订单导出"); }

void TForm24::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}

void TForm24::SpeedButton5Click(TObject*) { Hide(); }

void TForm24::SpeedButton1Click(TObject*)
{
    if (!exportMode() && RadioButton2->Checked()) {
        if (OpenDialog1->Execute()) {
            if (QFileInfo::exists(OpenDialog1->FileName())) Edit1->SetText(OpenDialog1->FileName());
            else ShowMessage(QStringLiteral("文件错误!"));
        }
    } else if (SaveDialog1->Execute()) {
        Edit1->SetText(SaveDialog1->FileName());
    }
    programFolder = Form1->exeDir;
    QDir::setCurrent(programFolder);
}

void TForm24::SpeedButton6Click(TObject*)
{
    if (busy()) return;  // one archive job at a time
    programFolder = Form1->exeDir;
    QDir::setCurrent(programFolder);
    const QString path = Edit1->Text();
    if (!exportMode()) {
        TIniFile settings(programFolder + QStringLiteral("zered.dba"));
        settings.WriteString(QStringLiteral("sec1"), QStringLiteral("dir"), path);
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int folderEnd = slash >= 1 ? slash : 0;
    if (exportMode()) {
        targetFolder = path.left(folderEnd + 1);
        pack();
        return;
    }
    if (RadioButton1->Checked()) {
        if (path.mid(folderEnd + 1) != backupName) {
            ShowMessage(QStringLiteral("文件名错误!备份文件名须为 ") + backupName);
            return;
        }
    } else {
        restoreArchive = path;
        if (!path.endsWith(QStringLiteral(".de"))) {
            ShowMessage(QStringLiteral("文件格式错误!请选择数据备份做成的 .de 文件（") + backupName + QStringLiteral(" 或 ") + backupFile(1) + QStringLiteral(" 等）"));
            return;
        }
    }
    targetFolder = path.left(folderEnd + 1);
    if (RadioButton1->Checked()) backUp();
    else restore();
}

void TForm24::startJob(const QStringList& args, const QString& workDir, const QString& making,
                       std::function<void(const archive::Result&)> done)
{
    jobDone_ = std::move(done);
    making_ = making;
    // Nothing to tell the archiver: its step ends on its own, and the timer's next look
    // sees the end begun.
    running_ = std::make_unique<RunningWorker>(nullptr);
    job_ = std::async(std::launch::async, [args, workDir] { return archive::run(args, workDir); });
    Timer1->SetEnabled(true);
}

void TForm24::Timer1Timer(TObject*)
{
    if (!job_.valid() || job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Timer1->SetEnabled(false);
    running_.reset();   // a next step goes on the list again
    const archive::Result result = job_.get();
    auto done = std::move(jobDone_);
    if (!RunningWorker::ending()) {
        done(result);
        return;
    }
    if (QFileInfo(making_).isDir()) QDir(making_).removeRecursively();
    else QFile::remove(making_);
}

void TForm24::fail(const QString& message)
{
    Form3->Hide();
    ShowMessage(message);
}

// ---------------- The encrypted order file ----------------

void TForm24::pack()
{
    const QString target = Edit1->Text();
    if (!target.endsWith(QStringLiteral(".de"))) {
        ShowMessage(QStringLiteral("文件格式错误!"));
        return;
    }
    if (!targetFolder.endsWith(QLatin1Char('/'))) targetFolder += QLatin1Char('/');
    if (!QFileInfo::exists(targetFolder)) QDir().mkdir(targetFolder);
    QFile::remove(target);
    startJob(archive::packOrderFileArgs(target, orderListPath(programFolder)), programFolder, target,
             [this, target, note = orderListNote](const archive::Result& result) {
                 if (result.ok() && QFileInfo::exists(target)) showSaved(target, note);
                 else fail(QStringLiteral("加密订单文件未能生成：") + (result.ok() ? target : result.failure()));
             });
    Hide();
}

// ---------------- Backup ----------------

void TForm24::backUp()
{
    // On a LAN the databases in use lie on the server: a backup of this folder's
    // copies would report success over data it never saved.
    if (Form1->ADOConnection2->DatabaseFile() != programFolder + QStringLiteral("order.dba")) {
        ShowMessage(QStringLiteral("局域网模式下数据在服务器上，请在服务器电脑上备份！"));
        return;
    }
    if (!QFileInfo::exists(programFolder + marker)) QFile(programFolder + marker).open(QIODevice::WriteOnly);
    if (!targetFolder.endsWith(QLatin1Char('/'))) targetFolder += QLatin1Char('/');
    if (!QFileInfo::exists(targetFolder)) QDir().mkdir(targetFolder);
    QFile probe(targetFolder + QStringLiteral("ecte.det"));
    if (!probe.open(QIODevice::WriteOnly)) {
        ShowMessage(QStringLiteral("写入失败，请更换备份文件位置！"));
        return;
    }
    probe.close();
    probe.remove();
    // A backup of a damaged file would be restored one day over the repaired one.
    if (!orderDatabaseWhole() || !archiveWhole()) return;

    Form3->showBusy(QStringLiteral("  正在备份数据，请稍等..."));
    Hide();
    closeDatabases();
    archiveJob = 1;
    QFile::remove(programFolder + QStringLiteral("com/") + marker);
    // Packed apart first: the older backups move only once the new one has proved whole.
    const QString fresh = targetFolder + QStringLiteral("ordk.new.de");
    QFile::remove(fresh);
    startJob(archive::backupArgs(fresh), programFolder, fresh, [this](const archive::Result& r) { backupPacked(r); });
}

void TForm24::backupPacked(const archive::Result& result)
{
    const QString fresh = targetFolder + QStringLiteral("ordk.new.de");
    if (!result.ok()) {
        QFile::remove(fresh);
        reopenDatabases();
        fail(QStringLiteral("数据备份失败：") + result.failure());
        return;
    }
    startJob(archive::backupProbeArgs(fresh), programFolder, fresh, [this](const archive::Result& r) { backupProbed(r); });
}

void TForm24::backupProbed(const archive::Result& result)
{
    const QString fresh = targetFolder + QStringLiteral("ordk.new.de");
    reopenDatabases();
    if (!result.ok() || !QFileInfo::exists(programFolder + QStringLiteral("com/") + marker)) {
        QFile::remove(fresh);
        fail(QStringLiteral("数据备份失败，备份文件无法读回：") + (result.ok() ? fresh : result.failure()));
        return;
    }
    if (!rotate(targetFolder, fresh)) {
        fail(QStringLiteral("备份文件无法轮换，请检查备份文件夹（新备份保存为 ordk.new.de）：") + targetFolder);
        return;
    }
    Form3->Hide();
    Application->MessageBox(QStringLiteral("    数据备份成功！    "), QStringLiteral("数据备份"), MB_OK);
}

void TForm24::closeDatabases() { closed_.close({Form1->ADOConnection2, Form1->ADOConnection1}); }

void TForm24::reopenDatabases()
{
    QDir::setCurrent(programFolder);
    closed_.reopen();
    Form1->MemTableEh1->Open();
    Form2->MemTableEh1->Open();
}

// ---------------- Restore ----------------

void TForm24::restore()
{
    archiveJob = 0;
    if (!QFileInfo::exists(restoreArchive)) {
        ShowMessage(QStringLiteral("没有发现备份文件！"));
        return;
    }
    if (Form1->ADOConnection2->DatabaseFile() != programFolder + QStringLiteral("order.dba")) {
        ShowMessage(QStringLiteral("局域网模式下数据在服务器上，请在服务器电脑上恢复！"));
        return;
    }
    Form3->showBusy(QStringLiteral("  正在恢复数据，请稍等..."));
    Hide();
    closeDatabases();
    // Unpacked apart first: the databases in use are replaced only by files that came
    // out of the archive whole.
    const QString staging = restoreStagingFolder(programFolder);
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    startJob(archive::restoreArgs(restoreArchive), staging, staging, [this](const archive::Result& r) { restoreExtracted(r); });
}

void TForm24::restoreExtracted(const archive::Result& result)
{
    const QString staging = restoreStagingFolder(programFolder);
    auto giveUp = [&](const QString& message) {
        QDir(staging).removeRecursively();
        reopenDatabases();
        fail(message);
    };
    if (!result.ok()) {
        giveUp(QStringLiteral("数据恢复失败，原数据未改动：") + result.failure());
        return;
    }
    if (!QFileInfo::exists(staging + marker) || !opensAsDatabase(staging + QStringLiteral("order.dba"))
        || !opensAsDatabase(staging + QStringLiteral("backup.dba"))) {
        giveUp(QStringLiteral("备份文件不完整或不是本程序的备份，原数据未改动！"));
        return;
    }

    // On the server PC the other PCs may still have the files open: they are replaced
    // only while nobody has them, and nobody opens them until the restore is in place.
    bool alone = false, committed = false, finished = false;
    {
        DatabaseUse orders(programFolder + QStringLiteral("order.dba")), archived(programFolder + QStringLiteral("backup.dba"));
        alone = orders.tryAlone() && archived.tryAlone();
        committed = alone && commitRestore(programFolder);
        finished = committed && finishRestore(programFolder);
    }
    if (!alone) {
        giveUp(QStringLiteral("其他电脑上的程序正在使用数据，请先关闭它们后再恢复，原数据未改动！"));
        return;
    }
    if (!committed) {
        giveUp(QStringLiteral("数据恢复失败，原数据未改动：无法写入 ") + programFolder + QStringLiteral("com"));
        return;
    }
    if (!finished) {
        // Marked done: the next start puts the rest in place before it opens anything.
        Form3->Hide();
        ShowMessage(QStringLiteral("数据恢复未能全部完成，请重新启动程序以完成恢复！"));
        Application->Terminate();
        return;
    }
    Form3->Hide();
    Application->MessageBox(QStringLiteral("    数据恢复成功！    "), QStringLiteral("数据恢复"), MB_OK);
    startProgram(programFolder + QStringLiteral("tessdesk"), {QStringLiteral("-h")}, programFolder, false);
    Application->Terminate();
}
