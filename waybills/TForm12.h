#pragma once
// The waybill-number window.
#include "Forms.h"

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* AOwner);

    int shopRecNo = 0;   // row of the current shop in Form1->ADOTable1

    void FormCreate(TObject* Sender);
};

extern TForm12* Form12;
