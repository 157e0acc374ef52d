#pragma once
// The waybill-number chooser: an order with several parcels printed alone prints all
// its numbers or the one chosen here.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm28 : public TForm {
public:
    explicit TForm28(TComponent* AOwner);

    TPanel* Panel1;         // the title: 一单多包, dragged
    TSpeedButton* SpeedButton4;  // × on the title
    TComboBox* ComboBox1;   // 快递单号: "全部" or one number
    TBitBtn* BitBtn2;       // 确认
    TBitBtn* BitBtn3;       // 取消

    // Fills the list with "全部" and each blank-separated number of `waybills`.
    void offer(const QString& waybills);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);

private:
    QStringList numbers_;   // the numbers offered, in the list's order
};

extern TForm28* Form28;
