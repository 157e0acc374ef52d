#pragma once
// The picking list: the goods of the listed orders summed per item name, merchant
// code and variant, to be designed, previewed, printed or exported.
#include "ADODB.h"
#include "Buttons.h"
#include "DBGridEh.h"
#include "DataDriverEh.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "CellText.h"
#include "HtmlTable.h"
#include "MemTableEh.h"

class TForm13 : public TForm {
public:
    explicit TForm13(TComponent* AOwner);
    ~TForm13() override;

    TADOQuery* ADOQuery1;
    TDataSetDriverEh* DataSetDriverEh1;
    TMemTableEh* MemTableEh1;
    TDataSource* DataSource1;
    TPanel* Panel1;                  // top panel: the commands, and moves the window
    TSpeedButton* SpeedButton3;      // 模板编辑
    TSpeedButton* SpeedButton1;      // 打印预览
    TSpeedButton* SpeedButton2;      // 打印
    TSpeedButton* SpeedButton7;      // 导出
    TSpeedButton* SpeedButton4;      // close
    TDBGridEh* DBGridEh1;

    // The list conditions the shown picking list was summed over: design, preview and
    // print pass these, so that the paper holds what the window shows.
    QString conditions;

    // Sums the goods of the orders the conditions select and shows the window.
    void build(const QString& listConditions);

    void SpeedButton3Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void FormShow(TObject* Sender);
    void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    bool isEmpty() const { return MemTableEh1->Eof(); }
    // Calls the print library with this list; says so when the library is not bound.
    void callLibrary(int kind);
    // The written sheets give the goods rows whose values were cut to a cell.
    CellChanges exportWorkbook(const QString& path);
    HtmlTable htmlBook(CellChanges& changes);
};

extern TForm13* Form13;
