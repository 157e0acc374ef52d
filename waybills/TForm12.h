#pragma once
// The waybill-number window 获取单号: the carrier of the current thermal template,
// the branches of the shop's e-waybill subscription and their quantities.
#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* AOwner);

    TLabel* Label1;           // 已选快递：
    TLabel* Label4;           // the template's carrier
    TLabel* Label2;           // 网点名称：
    TComboBox* ComboBox1;     // the branches
    TLabel* Label3;           // 可用数量：
    TLabel* Label6;           // quantity of the chosen branch
    TLabel* Label7;           // no e-waybill for this carrier yet: the apply link
    TSpeedButton* SpeedButton12;  // 复制链接地址
    TSpeedButton* SpeedButton1;   // 关闭
    TSpeedButton* SpeedButton5;   // 获取单号: sets Form1->numberFetchResult

    int shopRecNo = 0;          // row of the current shop in Form1->ADOTable1
    QString subscriptionReply;  // the last subscription answer that passed its checks

    void FormCreate(TObject* Sender);
};

extern TForm12* Form12;
