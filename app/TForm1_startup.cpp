// The main window's start-up: options, the order database's compaction, both
// connections, the shop table and the print library.
#include "ConnectionStrings.h"
#include "Dialogs.h"
#include "DatabaseTrouble.h"
#include "Dpi.h"
#include "Gbk.h"
#include "Housekeeping.h"
#include "Library.h"
#include "LocalDataDay.h"
#include "OrderDatabaseAtStart.h"
#include "ProgramDir.h"
#include "RestoreSwap.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "Program.h"
#include "TMyThreada.h"
#include "TimeBase.h"
#include "Timers.h"
#include <QFileInfo>

namespace {
// The settings key that keeps, from the first start that fell back to this PC's own
// files, the last order row the local file held then.
const QString rname = QStringLiteral("rname");
const QString localFrom = QStringLiteral("localfrom");
const QString fileMissing = QStringLiteral("文件缺失，请重新安装程序！");
// The after-sales contact named in the message about a damaged order database.
const QString afterSalesContact = QStringLiteral("800012345");

// At a start on the share on `server`: the orders a local-data day left in this PC's
// own order database that the share does not hold yet.
void tellOrdersLeftOnLocalData(const QString& exeDir, const QString& shareFile, const QString& server)
{
    TIniFile settings(settingsFilePath());
    const QString since = settings.ReadString(rname, localFrom, QString());
    if (since.isEmpty()) return;
    const int waiting = ordersOnlyHere(exeDir + QStringLiteral("order.dba"), since.toLongLong(),
                                       shareFile);
    // Unread now (a share busy for long): looked at again next start.
    if (waiting < 0) return;
    if (waiting == 0) {
        settings.WriteString(rname, localFrom, QString());
        try {
            settings.UpdateFile();
        } catch (const Exception&) {
        }
        return;
    }
    Application->MessageBox(localOrdersWaitingNotice(waiting, server), QStringLiteral("Tessaly"),
                            MB_OK | MB_ICONWARNING);
}
}

void TForm1::FormCreate(TObject*)
{
    // Taken before anything can write a time stamp (the housekeeping and the login come later).
    serverTimeBase = captureTimeBase();
    mergeBoxUserSet = 1;
    dpiClass = dpiClassOf(Screen->PixelsPerInch());
    shipSyncPending = 1;
    startDownloadState();
    exeDir = ::exeDir();
    readSettings();
    // Before anything opens the databases: a restore cut off part-way is finished, so
    // the orders and the archive are never from different backups.
    if (!finishInterruptedRestore(exeDir)) {
        ShowMessage(QStringLiteral("上次的数据恢复未能完成，请重新恢复数据！"));
        Application->Terminate();
    }
    compactOrderDatabase();
    if (Application->Terminated()) return;

    tabMarkRect = Rect(51, 28, 125, 30);
    Image1->Canvas()->Brush()->SetColor(clWhite);
    Image1->Canvas()->FillRect(tabMarkRect);

    // The program's own date and time formats are fixed ("yyyy-MM-dd", "HH:mm:ss");
    // the system's short-date format is a user setting and is left alone.

    for (int i = 0; i < PageControl1->PageCount(); ++i) PageControl1->Pages(i)->SetTabVisible(false);
    PageControl1->SetActivePageIndex(0);
    TabControl5->SetTabIndex(-1);

    // Every table is read whole or the start ends here, before any window is made: the
    // seller never gets a main window that is only half set.
    if (!openOrderDatabase()) {
        Application->Terminate();
        return;
    }
    waybillChannel = ADOTable1->FieldByName(QStringLiteral("type"))->AsString() == QStringLiteral("OTHERS") ? 2 : 1;
    if (ADOTable1->FieldByName(QStringLiteral("ver"))->AsInteger() == 1) Label61->SetCaption(Label65->Caption());
    const QString shop = ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString();
    DBLookupComboBox1->SetKeyValue(shop);
    DBLookupComboboxEh1->SetKeyValue(shop);

    if (!connectArchiveDatabase()) {
        Application->Terminate();
        return;
    }
    if (ADOConnection1->Connected()) {
        ADOQuery4->SQL()->Clear();
        ADOQuery4->SQL()->Add(QStringLiteral(
            "select id,zid,品名,简称,modi,type,modified from jxc_citem where type<>1 and modi=1 order by type desc"));
        // A damaged goods list is told and the start goes on: the orders do not need it.
        onProgramDatabases([this] { ADOQuery4->Open(); });
    }

    DBLookupComboBox1CloseUp(this);
    bindPrintLibrary();
    // What a run left open when the program was closed or killed.
    watchPrintJobs();
}

void TForm1::compactOrderDatabase()
{
    // Always the file in the program folder, also in LAN mode. The compaction replaces
    // the file only by a complete copy and keeps a leftover copy while the original is
    // missing, and leaves a file alone that another program has open (a second
    // instance, or the other PCs when this folder is the LAN share); when it fails,
    // start-up goes on with the file as it was. A file with few free pages is not
    // worth the copy that every start would otherwise wait for, unless a copy left
    // by a compaction cut short is there to be cleared.
    const QString orderFile = exeDir + QStringLiteral("order.dba");
    const QString copyFile = exeDir + QStringLiteral("item.de");
    try {
        if (worthCompacting(orderFile) || QFileInfo::exists(copyFile)) compactDatabase(orderFile, copyFile);
    } catch (const Exception&) {
    }
    if (!QFileInfo::exists(orderFile)) {
        ShowMessage(fileMissing);
        Application->Terminate();
    }
}

bool TForm1::openOrderDatabase()
{
    for (;;) {
        QString held;
        try {
            held = connectOrderDatabase();
            if (held.isEmpty()) {
                readShopTableAndClearTicks();
                break;
            }
        } catch (const DatabaseBusy&) {
            // The shop table's statements reach the order database alone.
            held = ADOConnection2->DatabaseFile();
        } catch (const Exception&) {
            ADOConnection2->Close();
            // A share that went out of reach after its layout step is one out of reach,
            // not a damaged file: this run works on the local files, as it would have.
            if (!Edit21->Text().isEmpty()) {
                workOnLocalFilesInsteadOf(Edit21->Text());
                continue;
            }
            // What failed is for the after-sales side; the seller is told what to do.
            ShowMessage(QStringLiteral("文件遭到破坏请与售后联系进行修复！QQ:") + afterSalesContact);
            return false;
        }
        ADOConnection2->Close();
        if (Application->MessageBox(databaseBusyQuestion(held, ADOConnection2->DatabaseFile(), Edit21->Text()),
                                    QStringLiteral("Tessaly"), MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY)
            return false;
    }
    if (!localDataServer.isEmpty()) {
        SetCaption(localDataTitle(localDataServer));
        Application->MessageBox(localDataNotice(localDataServer), QStringLiteral("Tessaly"), MB_OK | MB_ICONWARNING);
    } else if (!Edit21->Text().isEmpty()) {
        tellOrdersLeftOnLocalData(exeDir, ADOConnection2->DatabaseFile(), Edit21->Text());
    }
    return true;
}


QString TForm1::connectOrderDatabase()
{
    // Each table is brought to the columns this build reads before any is read (an
    // older install's shop table without ver, ...). A file another program holds is
    // returned, to be waited for; one that cannot be opened at all on the LAN server
    // leaves this run on the local files.
    QString held;
    if (!Edit21->Text().isEmpty()) {
        const QString server = Edit21->Text();
        ADOConnection2->SetConnectionString(orderDbConnectionString(exeDir, server));
        switch (bringToLayoutAtStart(ADOConnection2->DatabaseFile(), &held)) {
        case LayoutAtStart::Ready:
            ADOConnection2->Open();
            return QString();
        case LayoutAtStart::Busy:
            return held;
        case LayoutAtStart::Unusable:
            break;
        }
        workOnLocalFilesInsteadOf(server);
    }
    ADOConnection2->SetConnectionString(orderDbConnectionString(exeDir, QString()));
    switch (bringToLayoutAtStart(ADOConnection2->DatabaseFile(), &held)) {
    case LayoutAtStart::Ready: break;
    case LayoutAtStart::Busy: return held;
    case LayoutAtStart::Unusable: throw Exception(QStringLiteral("the order database cannot be opened"));
    }
    ADOConnection2->Open();
    return QString();
}

void TForm1::workOnLocalFilesInsteadOf(const QString& server)
{
    // The stored setting stays as it is: the next start tries the server again.
    Edit21->SetText(QString());
    localDataServer = server;
    // What the local file holds now was there before this run; from a day that already
    // left orders waiting, the earlier mark stays.
    TIniFile settings(settingsFilePath());
    if (!settings.ReadString(rname, localFrom, QString()).isEmpty()) return;
    const qint64 last = lastOrderRow(exeDir + QStringLiteral("order.dba"));
    if (last < 0) return;
    settings.WriteString(rname, localFrom, QString::number(last));
    try {
        settings.UpdateFile();
    } catch (const Exception&) {
        // The run is said to be on local data all the same; only the later reminder is lost.
    }
}

void TForm1::readShopTableAndClearTicks()
{
    ADOTable1->Open();
    ADOQuery3->SQL()->Clear();
    ADOQuery3->SQL()->Add(QStringLiteral("update shou set gid=0 where gid=1"));
    ADOQuery3->ExecSQL();
}

bool TForm1::connectArchiveDatabase()
{
    // An archive that cannot be opened ends nothing while this PC's own copy is there
    // (a share without its archive): the orders are worked on as ever, and the roads
    // that need it name the file when they are used. An install without it is broken.
    ADOConnection1->SetConnectionString(archiveDbConnectionString(exeDir, Edit21->Text()));
    try {
        ADOConnection1->Open();
    } catch (const Exception&) {
        if (!QFileInfo::exists(exeDir + QStringLiteral("backup.dba"))) {
            ShowMessage(fileMissing);
            return false;
        }
    }
    return true;
}

void TForm1::bindPrintLibrary()
{
    // This program has started: what an update kept of the files it replaced, and what a
    // kill left, can go; not beside a running instance, whose download or import they are.
    if (!startedBesideAnother()) removeLeftoversAtStart(exeDir);
    HMODULE library = LoadLibrary(printLibraryPath(exeDir));
    if (!library) {
        ShowMessage(fileMissing);
        return;
    }
    taskKeysFn = reinterpret_cast<TTaskKeysFn>(GetProcAddress(library, "TaskKeys"));
    md5BasegwFn = reinterpret_cast<TMd5BasegwFn>(GetProcAddress(library, "md5Basegw"));
    if (!taskKeysFn) {
        FreeLibrary(library);
        md5BasegwFn = nullptr;
        return;
    }
    // The library opens the same order database itself: local, or on the server named.
    // It stays loaded until the program ends.
    taskKeys(20, 0, QStringLiteral("0"), Edit21->Text(), 0, 0, 0);
}

int TForm1::taskKeys(int kind, int tplRow, const QString& text1, const QString& text2, int shopRow, int dpi,
                     qint64 timeBase)
{
    const QByteArray bytes1 = toGbk(text1);
    const QByteArray bytes2 = toGbk(text2);
    const auto base = quint64(timeBase);
    ++printCallDepth;
    const int result = taskKeysFn(kind, tplRow, bytes1.constData(), bytes2.constData(), shopRow, dpi,
                                  uint32_t(base & 0xFFFFFFFFu), uint32_t(base >> 32));
    --printCallDepth;
    // A print may have left jobs whose end is still to come.
    if (kind == 23 || kind == 26) printJobTimer->SetEnabled(true);
    return result;
}
