/*
 * Steps the order list back from the grid's row until gid is 1 or less, or the list begins, and
 * reads the id there.
 */
#include "OrderHeadRow.h"
#include "TForm1.h"

QString moveToOrderHead()
{
    TADOQuery* orders = Form1->ADOQuery1;
    if (!orders->Active() || orders->IsEmpty()) return QString();
    if (Form1->MemTableEh1->Active() && !Form1->MemTableEh1->IsEmpty()) orders->SetRecNo(Form1->MemTableEh1->RecNo());
    while (orders->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 && !orders->Bof()) orders->Prior();
    return orders->FieldByName(QStringLiteral("id"))->AsString();
}
