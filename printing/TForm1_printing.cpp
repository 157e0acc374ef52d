// The main window's print handlers that other subsystems call.
#include "TForm1.h"

void TForm1::SetPrinterA()
{
    MemTableEh1->Edit();
    MemTableEh1->Post();
    // The list row behind the grid row is found by its id: the two lists need not be in
    // step row for row, and only that order's row may be written.
    if (!ADOQuery1->Active() || !ADOQuery1->Locate(QStringLiteral("id"), MemTableEh1->FieldByName(QStringLiteral("id"))->Value()))
        return;
    ADOQuery1->Edit();
    TField* gid = ADOQuery1->FieldByName(QStringLiteral("gid"));
    gid->SetAsInteger(gid->AsInteger());
    ADOQuery1->Post();
}
