#pragma once
// The waybill-template window 快递模版: the list of waybill templates, the strip of
// templates in frequent use that the main window shows as tabs, renaming, the print
// path of thermal templates, design, preview, restore and update of template files,
// and the shop's custom areas of component templates. Its current row is the current
// waybill template of the whole program. Its creation also takes the main window's
// saved lists and options from the settings file.
#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBGridEh.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "IdHTTP.h"
#include "MemTableEh.h"
#include "StdCtrls.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* AOwner);

    TADOQuery* ADOQuery1;               // the waybill templates, in sort order
    TADOQuery* ADOQuery2;               // cngra
    TDataSetDriverEh* DataSetDriverEh1;
    TMemTableEh* MemTableEh1;           // the list; edits held until saved
    TDataSource* DataSource1;
    TDBGridEh* DBGridEh1;
    TIdHTTP* IdHTTP1;                   // template downloads
    TEdit* Edit1;                       // name of the current template
    TEdit* Edit2;                       // search text
    TSpeedButton* SpeedButton22;        // 查找
    TTabControl* TabControl1;           // templates in frequent use
    TSpeedButton* SpeedButton1;         // 添加
    TSpeedButton* SpeedButton2;         // 插入
    TSpeedButton* SpeedButton3;         // 移出
    TSpeedButton* SpeedButton9;         // 更改
    TRadioButton* RadioButton1;         // 使用菜鸟组件
    TRadioButton* RadioButton2;         // 使用自有组件
    TSpeedButton* SpeedButton6;         // 编辑
    TSpeedButton* SpeedButton7;         // 预览
    TSpeedButton* SpeedButton8;         // 恢复
    TSpeedButton* SpeedButton10;        // 更新
    TSpeedButton* SpeedButton12;        // 帮助
    TSpeedButton* SpeedButton4;         // 确定
    TSpeedButton* SpeedButton5;         // 取消
    TSpeedButton* SpeedButton11;        // the close cross
    TCheckBox* CheckBox1;               // hidden
    TCheckBox* CheckBox2;               // hidden: fetch numbers when previewing thermal waybills
    TLabel* Label5;                     // hidden: 水印深度
    TEdit* Edit3;                       // hidden
    TUpDown* UpDown1;                   // hidden: 水印深度
    TPanel* Panel1;                     // help
    TButton* Button1;                   // 关闭 (help)
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;

    int listModified = 0;
    // The seller went into the cloud template editor: the custom areas must be asked for again.
    int customAreaEdited = 0;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void SpeedButton22Click(TObject* Sender);
    void RadioButton1Enter(TObject* Sender);
    void RadioButton2Enter(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton12Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void DBGridEh1CellClick(TColumnEh* Column);
    void DBGridEh1ColExit(TObject* Sender);
    void TabControl1Change(TObject* Sender);
    void MemTableEh1AfterPost(TDataSet* DataSet);
    void CheckBox2Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // Refreshes the shop's custom-area template ids from the relay. requireSession 1:
    // a shop without authorisation is told so. False when nothing was refreshed.
    bool mystd(int requireSession);

    // The current template (the list's current row).
    QString currentId() const;
    bool currentIsComponent() const;
    // Moves the list to the first template of that name; false when there is none.
    bool takeTemplate(const QString& name);
    // Puts ADOQuery1 on the list's position.
    void syncQuery();
    // Reads the list again from the database after a statement changed the templates,
    // staying on the same row number.
    void reloadKeepingRow();
    // Writes the strip's names to the settings file, once the list's places that follow
    // the strip are stored.
    void storeStripNames();
    // True while the window shows a change the seller has not yet confirmed or cancelled.
    bool holdsUnconfirmedChange() const { return Visible() && listModified == 1; }
    // False, the seller told to confirm or cancel it first, while such a change is shown:
    // the list then names and sets the templates otherwise than the strips and the
    // database, so a command taking a template from it would take another one.
    bool settledOrTold();
    // Fetches a missing template file under the progress window, which then takes
    // `idleTitle`; raises when the download fails.
    void fetchOnFirstUse(const QString& id, const QString& idleTitle);

    // A column of the current template, as text.
    QString field(const char* name) const;

private:
    void setRadios();
    void sizeStrip();
    void renumber();
    void setPrintPath(int zjid);
    bool takesCustomArea() const;
    void applyStrip(bool historyToo);
    void openLink(const QString& page);
    QString currentOrderHeadId() const;
};

extern TForm2* Form2;
