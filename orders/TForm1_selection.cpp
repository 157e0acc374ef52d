// The selection of orders: the tick in gid on an order's head row (0 not ticked,
// 1 ticked; further rows carry 2 or 3). Select all or the first N, and the grid's
// clicks on the tick column and the buyer column.
#include "TForm1.h"
#include "TForm7.h"

namespace {
const QString gidField = QStringLiteral("gid");
constexpr int tickColumn = 0;
constexpr int buyerColumn = 1;
}

bool TForm1::storeTick(const QVariant& id, int ticked)
{
    // One transaction: the test of the stored row and the list's write of the tick see
    // the same row, whatever a merge pass commits meanwhile.
    ADOConnection2->BeginTrans();
    try {
        ADOQuery3->Close();
        ADOQuery3->SQL()->Clear();
        ADOQuery3->SQL()->Add(QStringLiteral("update shou set gid=") + IntToStr(ticked) +
                              QStringLiteral(" where gid<2 and id=") + IntToStr(id.toLongLong()));
        const bool head = ADOQuery3->ExecSQL() == 1;
        if (head && ADOQuery1->Active() && ADOQuery1->Locate(QStringLiteral("id"), id, locateOpts)) {
            ADOQuery1->Edit();
            ADOQuery1->FieldByName(gidField)->SetAsInteger(ticked);
            ADOQuery1->Post();
        }
        ADOConnection2->CommitTrans();
        return head;
    } catch (...) {
        ADOConnection2->RollbackTrans();
        throw;
    }
}

void TForm1::CheckBox1Click(TObject*)
{
    const int recNo = postGridRow();
    const QString v = CheckBox1->Checked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString conditions = listTimeCond + listStatusCond + listSearchCond + listTabCond;
    const QString count = ComboBox16->Text();
    QString sql;
    if (count == QStringLiteral("全部")) {
        sql = QStringLiteral("update shou set gid=") + v + QStringLiteral(" where gid<2 and ") + conditions;
    } else {
        // The count is typed text: only a whole number enters the statement.
        sql = QStringLiteral("update shou set gid=") + v + QStringLiteral(" where id in (select top ") +
              IntToStr(StrToInt(count)) + QStringLiteral(" id from shou where gid<2 and ") + conditions + listOrderBy +
              QStringLiteral(")");
    }
    ADOQuery3->SQL()->Clear();
    ADOQuery3->SQL()->Add(sql);
    ADOQuery3->ExecSQL();
    reloadListRows(recNo);
}

void TForm1::DBGridEh1CellClick(TColumnEh* Column)
{
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    TField* gid = MemTableEh1->FieldByName(gidField);
    if (Column->Index() == tickColumn && gid->AsInteger() < 2) {
        const int ticked = 1 - gid->AsInteger();
        if (!storeTick(MemTableEh1->FieldByName(QStringLiteral("id"))->Value(), ticked)) {
            // A merge pass made the row a further row of a parcel since the list was read:
            // the grid shows the parcel as stored, and nothing is ticked.
            reloadListRows(MemTableEh1->RecNo());
            return;
        }
        MemTableEh1->Edit();
        gid->SetAsInteger(ticked);
        MemTableEh1->Post();
        return;
    }
    const int recNo = MemTableEh1->RecNo();
    if (recNo == detailsRecNo) return;
    detailsRecNo = recNo;
    if (Form7->Visible()) {
        fm7show();
        if (Form7->CheckBox1->Checked()) fm7onlne();
    }
}

void TForm1::DBGridEh1DblClick(TObject*)
{
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    const int column = DBGridEh1->SelectedIndex();
    TField* gid = MemTableEh1->FieldByName(gidField);
    if (column == tickColumn && gid->AsInteger() > 1) {
        // Shown until the next reload; the stored mark stays.
        MemTableEh1->Edit();
        gid->SetAsInteger(2);
        MemTableEh1->Post();
    } else if (column == buyerColumn) {
        SpeedButton17Click(SpeedButton17);
    }
}
