#pragma once
// The waybill-number window.
#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* AOwner);

    int shopRecNo = 0;   // row of the current shop in Form1->ADOTable1
    TLabel* Label7;               // 您还没有申请该快递电子面单，点此申请。
    TSpeedButton* SpeedButton5;   // 获取单号: sets Form1->numberFetchResult

    void FormCreate(TObject* Sender);
};

extern TForm12* Form12;
