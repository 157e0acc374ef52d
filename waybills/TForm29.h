#pragma once
// The ship-now prompt shown after printing.
#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm29 : public TForm {
public:
    explicit TForm29(TComponent* AOwner);

    TCheckBox* CheckBox1;   // 以后不再提示
    TBitBtn* BitBtn2;       // 是
    TBitBtn* BitBtn3;       // 否

    // 1 when this box may set the settings box 打印后提示发货 to its opposite.
    int form1Linked = 0;

    void FormCreate(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    // Tag 1: the printed order is the current, ticked one and stays current. Then ships.
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
};

extern TForm29* Form29;
