#pragma once
// The print dialog.
#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* AOwner);

    // What the print and preview commands set before the dialog is shown.
    TComboBox* ComboBox1;   // printer
    TEdit* Edit1;           // top offset, cm
    TEdit* Edit2;           // left offset, cm
    TLabel* Label6;         // speed's caption
    TEdit* Edit3;           // seconds per sheet
    TUpDown* UpDown3;
    TCheckBox* CheckBox1;   // 打印快递LOGO
    TBitBtn* BitBtn2;       // OK
    TLabel* Label7;         // progress
    int tickedCount = 0;    // ticked orders: 0, 1, or 2 for two or more
    QString parcelNumber;   // "nall": every number of the order; else the one to print
    int componentMode = 0;  // 0: a preview through the print component
};

extern TForm5* Form5;
