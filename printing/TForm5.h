#pragma once
// The print dialog 打印: printer, offsets and logo of one print, and the print of one
// order through the print library (waybill, delivery note) or of the picking list,
// or of one order or every ticked order through the local print component.
// The callers fill it (printer list, offsets, tickedCount, parcelNumber, the main
// window's templateFile and printKind) and show it modally.
#include "Buttons.h"
#include "ComponentRun.h"
#include "PrintComponent.h"
#include "PrinterConfig.h"
#include "PrintTask.h"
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

private:
    // The run through the print component; it holds the counters the print commands,
    // the number chooser and the component's notifications share with the dialog.
    std::unique_ptr<ComponentRun> run_;
    std::unique_ptr<PrintComponent> component_;

public:
    int& tickedCount;
    QString& parcelNumber;   // "" or "nall": every number of the order
    int& componentMode;      // what the component's next notification is read for

    // The print component: true when it runs and the link is open (the seller has
    // been told why not). `skipBrowserTest` is kept for the callers' sake: pictures
    // always open in the desktop's viewer here.
    bool initcn(int skipBrowserTest);
    // Sends the print task of the order the list stands on: to `printer`, or as a
    // preview when it is empty.
    void prewcn(const QString& printer);
    PrintComponent& printComponent() { return *component_; }

    void UpDown1ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void UpDown2ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void UpDown3ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void FormShow(TObject* Sender);

private:
    // Writes the printer and the offsets of the template (and the logo box when given);
    // false (the seller told which box is wrong) when an offset is not a number of
    // centimetres in range.
    bool storeOffsets(std::optional<int> logo = {});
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
    // The run through the print component: one order, or every ticked order in turn.
    void startComponentRun();
    bool componentTemplate() const;
    ComponentRun::Dialog runDialog();
    PrinterConfigValues configValues() const;
    // A printer-settings reply: the logo box and the offsets the component keeps.
    void settingsRead(const PrinterSettingsReply& reply);
    ComponentRun::NumberResult requestNumber();
    void runEnded();
    void restoreButtons();
    void offerShipping();
    // False (the seller told) when the print library is not there.
    bool libraryBound();
    // Marks the order the list stands on printed: `column` on its row, or on every row
    // of a merged order; a waybill also moves it to the printed orders with its time.
    // False, the seller told, when the order database would not take the marks.
    bool markOrder(const QString& column, bool waybill);
    void writeMarks(const QString& column, bool waybill);

    int logoCount_ = 0;     // logo flags the last settings reply had on
    QString runSettings_;   // the printer settings the run started with
    PrintData printData_;   // the last print data fetched for an order's number
};

extern TForm5* Form5;
