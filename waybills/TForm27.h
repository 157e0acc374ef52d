#pragma once
// The parcels window: an order that leaves as several parcels gets one electronic
// waybill number per parcel, kept blank-separated in its 快递单号.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm27 : public TForm {
public:
    explicit TForm27(TComponent* AOwner);

    TPanel* Panel1;              // the title: 一单多包, dragged
    TSpeedButton* SpeedButton3;  // × on the title
    TEdit* Edit1;                // the count of parcels
    TBitBtn* BitBtn1;            // 确定

    // The parcel run: one number request per parcel, the count into 重量 with the first
    // number. A database that stops it is named, with the number it kept out.
    void BitBtn1Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);

private:
    void runParcels();
};

extern TForm27* Form27;
