#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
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

bool archiveReady()
{
    TADOConnection* archive = Form1->ADOConnection1;
    // A damaged archive opens as before: each road would meet the engine's words again.
    if (Form1->archiveDamaged) return tellArchiveUnusable(ArchiveTrouble::Damaged), false;
    try {
        archive->Open();
        return true;
    } catch (const DatabaseBusy&) {
        tellArchiveUnusable(ArchiveTrouble::Held);
    } catch (const Exception&) {
        // A file that is there but does not open is damaged, not missing: putting it
        // back would not help.
        tellArchiveUnusable(QFileInfo::exists(archive->DatabaseFile()) ? ArchiveTrouble::Damaged : ArchiveTrouble::Missing);
    }
    return false;
}

bool transferPrintedOrdersAndReload()
{
    return onProgramDatabases([] {
        if (transferPrintedOrders(programArchiveFiles()) > 0) reloadOrderList();
    });
}

void syncShipFlags()
{
    // Cleared only once copied: a held archive leaves the flags to the next query.
    if (copyShipFlags(programArchiveFiles()) > 0) reloadOrderList();
    Form1->shipSyncPending = 0;
}

void renewArchivedOrder(const QString& tid) { renewArchiveCopies(programArchiveFiles(), tid); }

void archiveChangedOrder(const QString& tid)
{
    if (archiveAgain(Form1->ADOQuery3, tid) > 0) Form1->archivePending = 1;
}

void postOrderRow(TDataSet* row, const QString& doneElsewhere)
{
    const QString tid = row->FieldByName(QStringLiteral("tid"))->AsString();
    const bool archived = hasArchiveCopy(row->FieldByName(QStringLiteral("outb"))->AsInteger());
    Form1->writeOrders([&] {
        row->Post();
        if (archived) archiveChangedOrder(tid);
    }, doneElsewhere);
}
