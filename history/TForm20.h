#pragma once
// The carrier export window: the ticked orders from outside Taobao and Tmall, with
// the current shop as sender, in the 24 columns of a carrier's bulk waybill import,
// as a workbook, an HTML-table sheet or a CSV file.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "SaveDialog.h"
#include "StdCtrls.h"

class TForm20 : public TForm {
public:
    explicit TForm20(TComponent* AOwner);

    TPanel* Panel2;             // title strip, by which the window is dragged
    TLabel* Label3;             // 订单导出
    TSpeedButton* SpeedButton5;  // ×
    TRadioGroup* RadioGroup1;   // 保存格式
    TSpeedButton* SpeedButton6;  // 确定
    TSaveDialog* SaveDialog1;   // lent to the order exports, which set it before each use

    void FormCreate(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
};

extern TForm20* Form20;
