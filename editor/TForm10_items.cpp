// The editor's working copy of the order: the item rows and the item fields that
// mirror the current row, the change handlers of the other fields, and 实收总额.
#include "ArchiveTransfer.h"
#include "Dialogs.h"
#include "FieldNumbers.h"
#include "TForm1.h"
#include "TForm10.h"
#include <memory>

namespace {
// A grid or the editor itself puts the row into edit mode; an empty table gets its first row.
void editCurrent(TDataSet* rows)
{
    // A row already being edited or inserted is left as it is, so its pending values are neither
    // posted nor replaced by a second Append.
    if (rows->State() != TDataSetState::dsBrowse) return;
    if (rows->IsEmpty()) rows->Append();
    else rows->Edit();
}
}

// Adds one complete row and posts it. An invalid price or quantity leaves that column unset.
// MemTableEh1AfterInsert cancels a row appended while itemSyncing is 0, so a caller filling
// MemTableEh1 raises the flag first.
void TForm10::appendItem(TDataSet* rows, const QString& code, const QString& name, const QString& variant,
                         const QVariant& price, const QVariant& quantity, const QString& id)
{
    rows->Append();
    rows->FieldByName(QStringLiteral("gid"))->SetAsInteger(0);
    rows->FieldByName(QStringLiteral("编码"))->SetAsString(code);
    rows->FieldByName(QStringLiteral("品名"))->SetAsString(name);
    rows->FieldByName(QStringLiteral("规格"))->SetAsString(variant);
    if (price.isValid()) rows->FieldByName(QStringLiteral("单价"))->SetAsFloat(price.toDouble());
    if (quantity.isValid()) rows->FieldByName(QStringLiteral("数量"))->SetAsInteger(quantity.toInt());
    rows->FieldByName(QStringLiteral("id"))->SetAsString(id);
    rows->Post();
}

// Edit4 gets the sum of price times quantity, times the discount percentage, plus freight. Two
// items at 15.5 and one at 9 make 40; with discount 90 and freight 6 the total is 36 + 6 = 42.
void TForm10::recomputeTotal()
{
    if (!MemTableEh1->Active()) return;
    const int recNo = MemTableEh1->RecNo();
    double sum = 0;
    MemTableEh1->DisableControls();
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next())
        sum += MemTableEh1->FieldByName(QStringLiteral("单价"))->AsFloat() *
               MemTableEh1->FieldByName(QStringLiteral("数量"))->AsFloat();
    // The loop leaves the cursor at the end, so the row the seller was on is made current again;
    // an empty table has no row to return to.
    if (recNo > 0) MemTableEh1->SetRecNo(recNo);
    MemTableEh1->EnableControls();
    const QVariant discount = numberOrNull(Edit18->Text());
    const QVariant freight = numberOrNull(Edit16->Text());
    // Without a readable discount and freight the total already in Edit4 stays as it is.
    if (!discount.isValid() || !freight.isValid()) return;
    const long double total = static_cast<long double>(sum) * discount.toDouble() * 0.01L + freight.toDouble();
    Edit4->SetText(FloatToStr(double(total)));
}

// Copies the current row into the item fields. Setting the fields runs their change handlers, so
// totalArmed is dropped first: otherwise merely moving to another row could replace a total typed
// by hand.
void TForm10::loadItemFields()
{
    if (itemSyncing || !MemTableEh1->Active()) return;
    totalArmed = 0;
    TDataSet* row = MemTableEh1;
    ComboBox5->SetText(row->FieldByName(QStringLiteral("品名"))->AsString());
    Edit6->SetText(row->FieldByName(QStringLiteral("编码"))->AsString());
    Edit15->SetText(row->FieldByName(QStringLiteral("规格"))->AsString());
    Edit17->SetText(row->FieldByName(QStringLiteral("单价"))->AsString());
    const QString quantity = row->FieldByName(QStringLiteral("数量"))->AsString();
    Edit3->SetText(quantity.isEmpty() ? QStringLiteral("1") : quantity);
}

// Writes one field's value into the current item row. The order counts as changed even when the
// row is not written, because the mark is set before the guard.
void TForm10::writeItemField(const QString& column, const QVariant& value)
{
    editDirty = 1;
    if (itemSyncing || !MemTableEh1->Active()) return;
    // While this is up, loadItemFields and nested field changes return early, and AfterInsert
    // keeps the row that editCurrent may append.
    itemSyncing = 1;
    RunHandler([&] {
        editCurrent(MemTableEh1);
        MemTableEh1->FieldByName(column)->SetAsString(value.toString());
        MemTableEh1->Post();
    });
    itemSyncing = 0;
}

void TForm10::SpeedButton1Click(TObject*)
{
    editDirty = 1;
    // Without the flag the Append would reach MemTableEh1AfterInsert, which cancels the row and
    // calls this method again.
    itemSyncing = 1;
    // An empty or unreadable price or quantity takes 0 or 1, as the columns would.
    const QVariant price = numberOrNull(Edit17->Text());
    const QVariant quantity = integerOrNull(Edit3->Text());
    appendItem(MemTableEh1, Edit6->Text(), ComboBox5->Text(), Edit15->Text(), price.isValid() ? price : 0.0,
               quantity.isValid() ? quantity : 1, QString());
    recomputeTotal();
    itemSyncing = 0;
}

void TForm10::SpeedButton2Click(TObject*)
{
    // The first row is the order's head and cannot be removed; an empty table is stopped by the
    // same test.
    if (MemTableEh1->RecNo() <= 1) {
        ShowMessage(QStringLiteral("主订单无法删除,请选择下面的子订单!"));
        return;
    }
    editDirty = 1;
    odel();
    totalArmed = 0;
    recomputeTotal();
}

// Removes the current item in two stages: first from the order table together with the
// renumbering, then from the editor's rows. If the first stage throws, the editor keeps the row
// and its cursor position.
void TForm10::odel()
{
    const int doomed = MemTableEh1->RecNo();
    // The number of items that remain, written to ordercount of the surviving rows.
    const int count = MemTableEh1->RecordCount() - 1;
    auto table = std::make_unique<TADOQuery>();
    MemTableEh1->DisableControls();
    try {
        // The order row goes and the rest are renumbered together: an order never
        // counts a row it no longer has.
        Form1->writeOrders([&] {
            // Only a saved item has a row to delete; its id is a number from the table.
            if (const QVariant key = integerOrNull(MemTableEh1->FieldByName(QStringLiteral("id"))->AsString());
                key.isValid()) {
                TADOQuery* q = Form1->ADOQuery3;
                q->Close();
                q->SQL()->Clear();
                q->SQL()->Add(QStringLiteral("delete from shou where id=") + QString::number(key.toInt()));
                q->ExecSQL();
            }
            int position = 0;
            // Deleting row 3 of 4 gives count 3: rows 1 and 2 keep their positions and row 4
            // becomes 3. The delete above must come first, since it reads the id from the current
            // row and this loop moves the cursor.
            for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next()) {
                if (MemTableEh1->RecNo() == doomed) continue;
                ++position;
                TDataSet* row = orderRow(table.get(), MemTableEh1->FieldByName(QStringLiteral("id"))->AsString());
                // An item not yet saved has no row to renumber, but it has already taken its
                // position, so the numbers match the editor's order.
                if (!row) continue;
                row->Edit();
                row->FieldByName(QStringLiteral("ordercount"))->SetAsInteger(count);
                row->FieldByName(QStringLiteral("orderno"))->SetAsInteger(position);
                row->Post();
            }
            archiveChangedOrder(editTid);
        });
    } catch (...) {
        MemTableEh1->SetRecNo(doomed);
        MemTableEh1->EnableControls();
        throw;
    }
    // The stored order has changed by now, so SpeedButton10Click must finish through
    // SpeedButton8Click instead of just hiding the window.
    itemDeleted = 1;
    // The renumbering loop moved the cursor away; Delete acts on the current row, so the doomed
    // one is selected again.
    MemTableEh1->SetRecNo(doomed);
    itemSyncing = 1;
    MemTableEh1->Delete();
    itemSyncing = 0;
    MemTableEh1->EnableControls();
    // Runs after itemSyncing is back to 0, or it would return without loading the new current row.
    loadItemFields();
}

// A click in the first column flips gid between 1 and 0; a value other than 1 becomes 1.
void TForm10::DBGridEh1CellClick(TColumnEh* Column)
{
    if (Column && Column->Index() == 0 && MemTableEh1->Active() && !MemTableEh1->IsEmpty()) {
        TField* gid = MemTableEh1->FieldByName(QStringLiteral("gid"));
        MemTableEh1->Edit();
        gid->SetAsInteger(gid->AsInteger() == 1 ? 0 : 1);
        MemTableEh1->Post();
    }
    loadItemFields();
}

void TForm10::DBGridEh1ColExit(TObject*) { loadItemFields(); }

// A row inserted through the grid is dropped and replaced by one built from the item fields, so
// both ways of adding give the same row.
void TForm10::MemTableEh1AfterInsert(TDataSet*)
{
    if (itemSyncing) return;
    MemTableEh1->Cancel();
    SpeedButton1Click(SpeedButton1);
}

void TForm10::MemTableEh1AfterEdit(TDataSet*) { editDirty = 1; }

void TForm10::ComboBox5Change(TObject*) { writeItemField(QStringLiteral("品名"), ComboBox5->Text()); }
void TForm10::Edit6Change(TObject*) { writeItemField(QStringLiteral("编码"), Edit6->Text()); }
void TForm10::Edit15Change(TObject*) { writeItemField(QStringLiteral("规格"), Edit15->Text()); }

void TForm10::Edit3Change(TObject*)
{
    const QVariant quantity = integerOrNull(Edit3->Text());
    // The row is written before the total is computed, because recomputeTotal reads the table and
    // not this field.
    writeItemField(QStringLiteral("数量"), quantity.isValid() ? quantity : 1);
    if (totalArmed == 1) {
        totalArmed = 0;
        recomputeTotal();
    }
}

void TForm10::Edit17Change(TObject*)
{
    const QVariant price = numberOrNull(Edit17->Text());
    writeItemField(QStringLiteral("单价"), price.isValid() ? price : 0.0);
    if (totalArmed == 1) {
        totalArmed = 0;
        recomputeTotal();
    }
}

void TForm10::Edit16Change(TObject*)
{
    editDirty = 1;
    if (totalArmed == 1) {
        totalArmed = 0;
        recomputeTotal();
    }
}

// A key press arms one recomputation and the next change handler uses it up. Text set by the
// program does not arm it, so loading a row leaves the total alone.
void TForm10::Edit17KeyPress(TObject*, char16_t&) { totalArmed = 1; }
void TForm10::Edit3KeyPress(TObject*, char16_t&) { totalArmed = 1; }
void TForm10::Edit16KeyPress(TObject*, char16_t&) { totalArmed = 1; }
void TForm10::Edit18KeyPress(TObject*, char16_t&) { totalArmed = 1; }

void TForm10::Edit5Change(TObject*)
{
    editDirty = 1;
    // Emptying the field asks for no merge pass; a name entered does.
    if (!Edit5->Text().isEmpty()) Form1->mergePending = 1;
}

void TForm10::Edit13Change(TObject*)
{
    editDirty = 1;
    // Values filled in while the window is still hidden do not ask for a merge pass.
    if (Visible()) Form1->mergePending = 1;
}

void TForm10::Edit14Change(TObject* Sender) { Edit13Change(Sender); }

void TForm10::Edit9Change(TObject*)
{
    editDirty = 1;
    if (!Edit9->Text().isEmpty()) Form1->mergePending = 1;
}

void TForm10::Edit11Change(TObject*) { editDirty = 1; }
void TForm10::Edit10Change(TObject*) { editDirty = 1; }
// 实收总额 typed over by hand is a change like any other amount.
void TForm10::Edit4Change(TObject*) { editDirty = 1; }
void TForm10::CheckBox1Click(TObject*) { editDirty = 1; }

void TForm10::Edit7Change(TObject*)
{
    editDirty = 1;
    // A known phone selects its sender. Record n of ADOQuery2 belongs to list item n - 1, so both
    // must keep the same order. A senderBusy of 1 skips the lookup for one change, as it is reset
    // below.
    if (senderBusy != 1 && ADOQuery2->Active() &&
        ADOQuery2->Locate(QStringLiteral("sendphone"), Trim(Edit7->Text()), Form1->locateOpts))
        ComboBox4->SetItemIndex(ADOQuery2->RecNo() - 1);
    senderBusy = 0;
}
