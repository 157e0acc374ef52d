#pragma once
// The ship-now prompt shown after printing.
#include "Forms.h"
#include "StdCtrls.h"

class TForm29 : public TForm {
public:
    explicit TForm29(TComponent* AOwner);

    TCheckBox* CheckBox1;   // 以后不再提示

    void FormCreate(TObject* Sender);
};

extern TForm29* Form29;
