#pragma once
// The delivery-note template window 发货单模版: the list of delivery notes with the
// default one ticked, design, preview and restore of their files. Its list's position
// is the template row the print library opens for delivery notes.
#include "ADODB.h"
#include "Buttons.h"
#include "DBGridEh.h"
#include "ExtCtrls.h"
#include "Forms.h"

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* AOwner);

    TADOQuery* ADOQuery1;      // the delivery notes, in sort order
    TDataSource* DataSource1;
    TDBGridEh* DBGridEh2;
    TSpeedButton* SpeedButton6;    // 编辑
    TSpeedButton* SpeedButton1;    // 预览
    TSpeedButton* SpeedButton2;    // 恢复
    TSpeedButton* SpeedButton3;    // 设为默认
    TSpeedButton* SpeedButton4;    // 确定
    TSpeedButton* SpeedButton5;    // 关闭
    TSpeedButton* SpeedButton11;   // the close cross

    void SpeedButton6Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void DBGridEh2CellClick(TColumnEh* Column);

    // Opens the list when it is closed and goes to the default note; without one
    // the list stays where it stands.
    void goToDefault();
    QString currentId() const;
};

extern TForm4* Form4;
