#pragma once
// The shops window 店铺管理: the shop list over the main window's shop table (one
// current row for both windows), adding a shop through the authorisation window,
// deleting one, the shop name and the e-waybill tick.
#include "Buttons.h"
#include "DBGridEh.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm31 : public TForm {
public:
    explicit TForm31(TComponent* AOwner);

    TSpeedButton* SpeedButton3;    // close, on the title strip
    TDataSource* DataSource1;      // Form1->ADOTable1
    TDBGridEh* DBGridEh1;          // lb, 用户名, shop, cp (tick)
    TSpeedButton* SpeedButton1;    // 添加店铺
    TSpeedButton* SpeedButton2;    // 删除
    TPanel* Panel1;                // the add-shop panel, hidden until 添加店铺
    TComboBox* ComboBox1;          // category
    TEdit* Edit1;                  // shop name of the shop being added
    TSpeedButton* SpeedButton4;    // 确定
    TSpeedButton* SpeedButton25;   // ×

    void SpeedButton1Click(TObject* Sender);
    void SpeedButton25Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void DBGridEh1CellClick(TColumnEh* Column);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void SpeedButton3Click(TObject* Sender);
};

extern TForm31* Form31;
