// The main window's delivery-note buttons: print of the default delivery note for one
// order or the ticked ones, its preview and (right click) design for the current
// order, and the delivery-note window.
#include "Dialogs.h"
#include "MakeControls.h"
#include "PrintSetup.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm4.h"
#include "TForm5.h"

// Each handler here works through Form4: it puts that window on its default note with goToDefault,
// then reads the note's id or runs one of Form4's own actions. Print and preview share
// templateFile with the waybill buttons, so both set it anew on every click.
void TForm1::createNoteButtons()
{
    SpeedButton13 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton13", 1066, 6, 90, 28);
    SpeedButton13->SetCaption(QStringLiteral("发货单打印"));
    SpeedButton13->OnClick = [this](TObject* s) { SpeedButton13Click(s); };
    SpeedButton14 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton14", 972, 6, 90, 28);
    SpeedButton14->SetCaption(QStringLiteral("发货单预览"));
    SpeedButton14->SetHint(QStringLiteral("左键单击预览，右键编辑"));
    SpeedButton14->OnClick = [this](TObject* s) { SpeedButton14Click(s); };
    SpeedButton14->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        SpeedButton14MouseDown(s, b, sh, x, y);
    };
    SpeedButton20 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton20", 590, 16, 90, 24);
    SpeedButton20->SetCaption(QStringLiteral("发货单设置"));
    SpeedButton20->OnClick = [this](TObject* s) { SpeedButton20Click(s); };
}

void TForm1::SpeedButton13Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (MemTableEh1->Eof()) return;
    Form4->goToDefault();
    // An id of 5 gives 5.rmf. Name and kind are set first because setUpPrinters reads the saved
    // printer and offsets by this name, and print() takes its waybill branch when printKind is 0.
    templateFile = Form4->currentId() + QStringLiteral(".rmf");
    printKind = 1;
    setUpPrinters();
    Form5->CheckBox1->Hide();
    print();
}

void TForm1::SpeedButton14Click(TObject*)
{
    if (MemTableEh1->Eof()) {
        ShowMessage(QStringLiteral("没有订单数据，无法继续！"));
        return;
    }
    Form4->goToDefault();
    templateFile = Form4->currentId() + QStringLiteral(".rmf");
    // Edits and posts the grid's current row, so it must stay behind the empty check above.
    SetPrinterA();
    Form4->SpeedButton1Click(nullptr);
}

void TForm1::SpeedButton14MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    // A left click is left to OnClick, which previews.
    if (Button != mbRight) return;
    Form4->goToDefault();
    Form4->SpeedButton6Click(nullptr);
}

void TForm1::SpeedButton20Click(TObject*)
{
    if (!hasRight(Right::mbedit)) return;
    Form4->goToDefault();
    Form4->Show();
}
