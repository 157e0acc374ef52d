#include "ArchiveTransfer.h"
#include "Dialogs.h"
#include "TForm1.h"
#include <QFileInfo>

namespace {
void reloadOrderList()
{
    TMemTableEh* rows = Form1->MemTableEh1;
    if (!rows->Active()) return;
    const int at = rows->RecNo();
    rows->Close();
    rows->Open();
    if (at >= 1 && at <= rows->RecordCount()) rows->SetRecNo(at);
}
}  // namespace

ArchiveFiles programArchiveFiles()
{
    TForm1* f = Form1;
    return {f->ADOConnection1, f->ADOConnection2, f->ADOQuery5, f->ADOQuery3};
}

namespace {
void tellArchiveUnusable(const QString& what, const QString& todo)
{
    // What to do stands on a line of its own: run on after the sentence before, the box
    // broke the line between two of its characters.
    ShowMessage(what.arg(Form1->ADOConnection1->DatabaseFile())
                + QStringLiteral("\n历史订单、数据统计和商品资料（含省份列表）暂时无法使用；当前订单不受影响。\n") + todo);
}

const QString damagedText = QStringLiteral("历史订单数据库文件已损坏，无法打开：%1");
const QString damagedTodo = QStringLiteral("请用数据恢复从备份中恢复该文件，或与售后联系。");
const QString heldText = QStringLiteral("历史订单数据库文件正被其他程序占用：%1");
const QString heldTodo = QStringLiteral("请等其他电脑完成当前操作后再试。");
}  // namespace

bool archiveReady()
{
    TADOConnection* archive = Form1->ADOConnection1;
    // A damaged archive opens as before: each road would meet the engine's words again.
    if (Form1->archiveDamaged) return tellArchiveUnusable(damagedText, damagedTodo), false;
    try {
        archive->Open();
        return true;
    } catch (const DatabaseBusy&) {
        tellArchiveHeld();
    } catch (const Exception&) {
        // A file that is there but does not open is damaged, not missing: putting it
        // back would not help.
        if (QFileInfo::exists(archive->DatabaseFile())) tellArchiveUnusable(damagedText, damagedTodo);
        else
            tellArchiveUnusable(QStringLiteral("找不到历史订单数据库文件：%1"),
                                QStringLiteral("请把该文件放回原处（局域网模式下在服务器的共享文件夹里）后再试。"));
    }
    return false;
}

void tellArchiveHeld() { tellArchiveUnusable(heldText, heldTodo); }

bool transferPrintedOrdersAndReload()
{
    try {
        if (transferPrintedOrders(programArchiveFiles()) > 0) reloadOrderList();
        return true;
    } catch (const DatabaseBusy&) {
        tellArchiveHeld();
    } catch (const DatabaseDamaged&) {
        Form1->archiveDamaged = true;
        Form1->ADOConnection1->Close();
        tellArchiveUnusable(damagedText, damagedTodo);
    }
    return false;
}

void syncShipFlags()
{
    Form1->shipSyncPending = 0;
    if (copyShipFlags(programArchiveFiles()) > 0) reloadOrderList();
}

void renewArchivedOrder(const QString& tid) { renewArchiveCopies(programArchiveFiles(), tid); }

void archiveChangedOrder(const QString& tid)
{
    if (archiveAgain(Form1->ADOQuery3, tid) > 0) Form1->archivePending = 1;
}

void postOrderRow(TDataSet* row)
{
    const QString tid = row->FieldByName(QStringLiteral("tid"))->AsString();
    const bool archived = hasArchiveCopy(row->FieldByName(QStringLiteral("outb"))->AsInteger());
    Form1->writeOrders([&] {
        row->Post();
        if (archived) archiveChangedOrder(tid);
    });
}
