#pragma once
// The import window.
#include "Forms.h"
#include "StdCtrls.h"

class TForm18 : public TForm {
public:
    explicit TForm18(TComponent* AOwner);

    TRadioButton* RadioButton1;   // 淘宝订单
    TRadioButton* RadioButton2;   // 普通订单
    TRadioButton* RadioButton3;   // 加密订单
    TRadioButton* RadioButton4;   // 京东订单

    void FormCreate(TObject* Sender);
};

extern TForm18* Form18;
