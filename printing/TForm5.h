#pragma once
// The print dialog 打印: printer, offsets and logo of one print, and the print of one
// order through the print library (waybill, delivery note) or of the picking list.
// The callers fill it (printer list, offsets, tickedCount, parcelNumber, the main
// window's templateFile and printKind) and show it modally.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* AOwner);

    TPanel* Panel1;          // the title strip
    TLabel* Label7;          // progress of a run
    TSpeedButton* SpeedButton4;   // the close cross
    TComboBox* ComboBox1;    // 打印机名称
    TGroupBox* GroupBox1;    // 打印偏移
    TEdit* Edit1;            // 上下偏移（厘米）
    TUpDown* UpDown1;
    TEdit* Edit2;            // 左右偏移（厘米）
    TUpDown* UpDown2;
    TCheckBox* CheckBox1;    // 打印快递LOGO
    TLabel* Label6;          // the speed's caption
    TEdit* Edit3;            // seconds per page; never shown
    TUpDown* UpDown3;
    TPanel* panel86;
    TBitBtn* BitBtn2;        // 确定 / 暂停 / 继续
    TPanel* Panel2;
    TBitBtn* BitBtn3;        // 取消
    TPanel* Panel3;
    TBitBtn* BitBtn1;        // 应用 / 完成

    int tickedCount = 0;
    QString parcelNumber;    // "" or "nall": every number of the order
    int componentMode = 0;   // 0: a preview through the print component

    void UpDown1ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void UpDown2ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void UpDown3ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);

private:
    // Writes the printer and the offsets of the template; false (the seller told
    // which box is wrong) when an offset is not a number of centimetres in range.
    bool storeOffsets();
    // The shop's e-waybill subscription for the template's carrier; false when the
    // print must stop (the dialog is then closed).
    bool accountChecked();
    // Asks the number window for a number for the order the list stands on; false
    // when none was obtained (the dialog is then closed).
    bool numberObtained();
    bool needsNumber() const;
    void printNote();
    void printPickingList();
    void printWaybill();
    void offerShipping();
    // False (the seller told) when the print library is not there.
    bool libraryBound();
    // Marks the order the list stands on printed: `column` on its row, or on every row
    // of a merged order; a waybill also moves it to the printed orders with its time.
    void markOrder(const QString& column, bool waybill);
};

extern TForm5* Form5;
