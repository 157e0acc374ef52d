// What the seller does with a row of the history page: tick it, delete the order
// from the archive, or move it back into order processing; and the page's menu,
// whose export entries the exports bind.
#include "ArchiveTransfer.h"
#include "Dialogs.h"
#include "JetSql.h"
#include "TForm1.h"

namespace {
int skipDeleteConfirm = 0;

void flipTick(TDataSet* rows)
{
    TField* gid = rows->FieldByName(QStringLiteral("gid"));
    rows->Edit();
    gid->SetAsInteger(gid->AsInteger() == 0 ? 1 : 0);
    rows->Post();
}

// The history query again, on the same row or the one before when the list ended there.
void reloadHistory()
{
    TForm1* f = Form1;
    const int at = f->MemTableEh3->RecNo();
    f->ADOQuery2->Close();
    f->ADOQuery2->Open();
    f->MemTableEh3->Close();
    f->MemTableEh3->Open();
    const int count = f->MemTableEh3->RecordCount();
    if (count > 0) f->MemTableEh3->SetRecNo(std::min(at, count));
}
}  // namespace

void TForm1::createHistoryRowActions()
{
    PopupMenu3 = makePopupMenu(this, "PopupMenu3");
    addMenuItems(this, PopupMenu3,
                 {{&xls1, "xls1", "单号导出-标准xls"}, {&N34, "N34", "单号导出-独立xls"}, {&N35, "N35", "淘外订单导出-标准xls"},
                  {&xls2, "xls2", "淘外订单导出-独立xls"}, {&N32, "N32", "删除订单"}, {&N31, "N31", "-"},
                  {&N33, "N33", "撤回至订单处理"}});
    N31->SetVisible(false);
    N32->OnClick = [this](TObject* s) { N32Click(s); };
    N33->OnClick = [this](TObject* s) { N33Click(s); };
    SpeedButton34->OnClick = [this](TObject* s) { SpeedButton34Click(s); };
    DBGridEh3->OnCellClick = [this](TColumnEh* column) { DBGridEh3CellClick(column); };
    DBGridEh3->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        DBGridEh3MouseUp(s, b, shift, x, y);
    };
}

void TForm1::DBGridEh3CellClick(TColumnEh* Column)
{
    if (!MemTableEh3->Active() || MemTableEh3->Eof() || Column != DBGridEh3->Columns()->Items(0)) return;
    flipTick(MemTableEh3);
    ADOQuery2->SetRecNo(MemTableEh3->RecNo());
    flipTick(ADOQuery2);
}

void TForm1::DBGridEh3MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbRight) return;
    const QPoint at = DBGridEh3->Widget()->mapToGlobal(QPoint(X, Y));
    PopupMenu3->Popup(at.x(), at.y());
}

void TForm1::SpeedButton34Click(TObject*)
{
    const QPoint at = SpeedButton34->Widget()->mapToGlobal(QPoint(0, SpeedButton34->Height()));
    PopupMenu3->Popup(at.x(), at.y());
}

void TForm1::N32Click(TObject*)
{
    if (!MemTableEh3->Active() || MemTableEh3->IsEmpty()) return;
    if (skipDeleteConfirm == 0
        && Application->MessageBox(QStringLiteral("确实要删除订单吗？"), QStringLiteral("提示信息"), MB_YESNO) != IDYES)
        return;
    ADOQuery2->SetRecNo(MemTableEh3->RecNo());
    if (ADOQuery2->FieldByName(QStringLiteral("ordercount"))->AsInteger() < 2) {
        ADOQuery2->Delete();
        MemTableEh3->Delete();
        return;
    }
    TADOQuery* q = ADOQuery5;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(QStringLiteral("delete from shou where tid=") + jet::quoteLiteral(ADOQuery2->FieldByName(QStringLiteral("tid"))->AsString()));
    q->ExecSQL();
    reloadHistory();
}

void TForm1::N33Click(TObject* Sender)
{
    if (!MemTableEh3->Active() || MemTableEh3->IsEmpty()) return;
    // A copy that fails ends here, before the delete: the order stays in the archive.
    copyGroupToOrders(programArchiveFiles(), MemTableEh3->FieldByName(QStringLiteral("tid"))->AsString());
    skipDeleteConfirm = 1;
    struct Restore {
        ~Restore() { skipDeleteConfirm = 0; }
    } restore;
    N32Click(Sender);
}
