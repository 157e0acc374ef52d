#pragma once
// The order editor: a borderless window in which the seller types an order, pastes a
// buyer's address for recognition, or edits an order of the list. The item rows of
// the order live in MemTableEh1 (cached, never applied) over the table itemp.
#include "ADODB.h"
#include "Buttons.h"
#include "DB.h"
#include "DBGridEh.h"
#include "DataDriverEh.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "MemTableEh.h"
#include "StdCtrls.h"
#include <functional>

struct SplitPart;

class TForm10 : public TForm {
public:
    explicit TForm10(TComponent* AOwner);

    // ---------------- Components ----------------
    // Title strip.
    TImage* Image10;
    TLabel* Label10;               // 自由订单
    TSpeedButton* SpeedButton3;    // close
    // Fields, row by row.
    TEdit* Edit1;                  // 订单编号 (never typed)
    TSpeedButton* SpeedButton9;    // 帮 助
    TEdit* Edit2;                  // 创建时间
    TEdit* Edit10;                 // 买家ID
    TEdit* Edit5;                  // 收件人
    TEdit* Edit13;                 // 手机
    TEdit* Edit14;                 // 固话
    TComboBox* ComboBox1;          // 省份
    TComboBox* ComboBox2;          // 城市
    TComboBox* ComboBox3;          // 区县
    TEdit* Edit11;                 // 街道乡镇
    TEdit* Edit9;                  // 具体地址
    TComboBox* ComboBox5;          // 品名: the goods' short names
    TEdit* Edit15;                 // 规格
    TEdit* Edit17;                 // 单价
    TEdit* Edit18;                 // 折扣 %
    TEdit* Edit6;                  // 编码
    TEdit* Edit3;                  // 数量
    TEdit* Edit16;                 // 运费
    TCheckBox* CheckBox4;          // 到付
    TLabel* Label8;                // 保价 (hidden with its edit)
    TEdit* Edit8;                  // 保价
    TEdit* Edit4;                  // 实收总额
    TEdit* Edit19;                 // 备注
    TComboBox* ComboBox4;          // 发件人: the sender list
    TSpeedButton* SpeedButton16;   // 删除 a sender
    TSpeedButton* SpeedButton15;   // 添加 a sender
    TEdit* Edit7;                  // 发件人电话
    TSpeedButton* SpeedButton12;   // 更多︾ / 收起︽
    TSpeedButton* SpeedButton1;    // 添加 an item row
    TSpeedButton* SpeedButton11;   // 分单
    TSpeedButton* SpeedButton2;    // 删除 an item row
    TCheckBox* CheckBox1;          // 代收货款
    // Item area: DBGridEh1 -> DataSource1 -> MemTableEh1 -> DataSetDriverEh1 -> ADOTable1 (itemp).
    TDBGridEh* DBGridEh1;
    TDataSource* DataSource1;
    TMemTableEh* MemTableEh1;
    TDataSetDriverEh* DataSetDriverEh1;
    TADOTable* ADOTable1;
    TADOQuery* ADOQuery2;          // the sender list, open for the window's life
    TLabel* Label73;               // 订单信息：
    TMemo* Memo1;                  // the paste box
    // Bottom panel.
    TPanel* Panel2;
    TLabel* Label13;
    TSpeedButton* SpeedButton4;    // 识别
    TSpeedButton* SpeedButton5;    // 粘贴
    TSpeedButton* SpeedButton6;    // 增单
    TSpeedButton* SpeedButton7;    // 清空
    TSpeedButton* SpeedButton13;   // auto-clear options
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TRadioButton* RadioButton3;
    TSpeedButton* SpeedButton8;    // 确定
    TSpeedButton* SpeedButton10;   // 取消
    // Auto-clear options panel.
    TPanel* Panel9;
    TCheckBox* CheckBox2;          // 品名规格
    TCheckBox* CheckBox3;          // 识别信息
    TButton* Button3;              // 确定
    TSpeedButton* SpeedButton14;   // ×
    // Help panel.
    TPanel* Panel5;
    TMemo* Memo2;
    TButton* Button1;              // 关闭

    // ---------------- State ----------------
    QString editTid;               // the tid saving gives the order's rows
    int editDirty = 0;
    // editDirty after 分单 or 拆分数量 wrote the order as shown: any edit after it sets 1 again.
    static constexpr int splitWritten = 2;
    int itemDeleted = 0;
    int orderAdded = 0;
    int saveOnClose = 0;
    int splitDone = 0;
    int itemSyncing = 0;           // the editor itself is writing an item field into the row
    int totalArmed = 0;            // a key was pressed in an amount field
    int senderBusy = 0;            // the sender list is writing Edit7 itself

    // ---------------- Window (editor/TForm10.cpp) ----------------
    void FormCreate(TObject* Sender);
    // The goods-name box: one name per goods row of the goods query, its short name
    // when it has one; the first selected.
    void fillGoodsNames();
    void FormShow(TObject* Sender);
    void SpeedButton12Click(TObject* Sender);
    void SpeedButton13Click(TObject* Sender);
    void SpeedButton14Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void Edit2Change(TObject* Sender);
    // Puts a fresh creation time into Edit2 and a fresh order number into Edit1;
    // `extraSeconds` is added to now.
    void newOrderNumber(int extraSeconds = 0);
    // Empties itemp and the item rows; the table is opened first when closed.
    void clearItemTable();
    // The recipient fields every opener and every save empties.
    void clearRecipient();

    // ---------------- Saving (editor/TForm10_save.cpp) ----------------
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    // 增单: false when a check refused the order or a database file could not be used
    // (the message shown).
    bool addOrder();
    // Stores Edit7 / ComboBox4 (trimmed) in the sender list: renames the sender of a
    // stored phone, else appends one. True when the phone was stored already.
    bool storeSender();
    // Speed buttons take no focus: a cell of the item grid still being typed in is
    // written into its own row, and that row loaded into the item fields, as leaving
    // the cell does.
    void commitItemCell();
    // The mobile rule: empty passes; several numbers may be joined by "/" or blanks.
    static bool mobileValid(const QString& mobile);
    // A money field holding text that is no number ("12,5"): the field named and
    // focused, true. Read as nothing, it would save the order without its amount.
    bool refuseUnreadableMoney();
    // The district as the region table code knows it (the column 国家 of an order).
    static QString districtKey(const QString& district, const QString& city);

    // ---------------- Item rows and amounts (editor/TForm10_items.cpp) ----------------
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void odel();
    void DBGridEh1CellClick(TColumnEh* Column);
    void DBGridEh1ColExit(TObject* Sender);
    void MemTableEh1AfterInsert(TDataSet* DataSet);
    void MemTableEh1AfterEdit(TDataSet* DataSet);
    void ComboBox5Change(TObject* Sender);
    void Edit6Change(TObject* Sender);
    void Edit15Change(TObject* Sender);
    void Edit3Change(TObject* Sender);
    void Edit17Change(TObject* Sender);
    void Edit16Change(TObject* Sender);
    void Edit17KeyPress(TObject* Sender, char16_t& Key);
    void Edit3KeyPress(TObject* Sender, char16_t& Key);
    void Edit16KeyPress(TObject* Sender, char16_t& Key);
    void Edit18KeyPress(TObject* Sender, char16_t& Key);
    void Edit5Change(TObject* Sender);
    void Edit13Change(TObject* Sender);
    void Edit14Change(TObject* Sender);
    void Edit9Change(TObject* Sender);
    void Edit11Change(TObject* Sender);
    void Edit10Change(TObject* Sender);
    void Edit4Change(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Edit7Change(TObject* Sender);
    // 实收总额 from the item rows, the discount and the freight.
    void recomputeTotal();
    // Loads the current item row into the item fields.
    void loadItemFields();
    // Appends an item row to `rows` (itemp or the item rows), the shape every opener and
    // 添加 share: gid 0; a null price or quantity leaves the column's default.
    // The money columns of one row of an order: the amount paid and the freight stand on
    // the lead row only; a row is either collected on delivery or prepaid of `prepaidType`.
    using ColumnSetter = std::function<void(const char*, const QVariant&)>;
    static void setPayment(const ColumnSetter& set, bool lead, bool collect, const QString& paidText, double freight,
                           const QString& prepaidType);
    static void appendItem(TDataSet* rows, const QString& code, const QString& name, const QString& variant,
                           const QVariant& price, const QVariant& quantity, const QString& id);

    // ---------------- Province picker and region lists (editor/TForm10_regions.cpp) ----------------
    TPanel* Panel8;                // the picker: one label per province-level region (Label22 ... Label68)
    TSpeedButton* SpeedButton25;   // × of the picker
    QString pickerProvince;        // the province text when the picker was last opened
    // Creates the picker and binds the region boxes; runs after the boxes exist.
    void createProvincePicker();
    void ComboBox1DropDown(TObject* Sender);
    void ComboBox1CloseUp(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void regionLabelClick(TObject* Sender);  // the click of every region label
    void SpeedButton25Click(TObject* Sender);
    void Panel8Exit(TObject* Sender);
    void ComboBox2DropDown(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void ComboBox3DropDown(TObject* Sender);
    void ComboBox3Change(TObject* Sender);
    // The city (unless a municipality) and the district texts, and both lists.
    void clearDependentsOfProvince();

    // ---------------- Sender list (editor/TForm10_senders.cpp) ----------------
    // Binds the sender box and its two buttons; runs after they exist.
    void bindSenderHandlers();
    void ComboBox4CloseUp(TObject* Sender);
    void ComboBox4Change(TObject* Sender);
    void SpeedButton15Click(TObject* Sender);
    void SpeedButton16Click(TObject* Sender);

    // ---------------- Order split and quantity split (editor/TForm10_split.cpp) ----------------
    TPanel* Panel20;               // 拆分数量
    TEdit* Edit20;
    TButton* Button2;              // 确定
    TSpeedButton* SpeedButton41;   // ×
    // Creates the quantity panel and binds 分单; runs after the item area exists.
    void createSplitPanel();
    void SpeedButton11Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void SpeedButton41Click(TObject* Sender);

    // ---------------- Address recognition (editor/TForm10_parse.cpp) ----------------
    TADOQuery* ADOQuery5;          // the province list (sheng), open once used
    TADOQuery* ADOQuery1;          // the city names of code, open once used
    int pastePending = 0;          // the next change of Memo1 comes from a paste
    // Binds the paste box, 识别, 粘贴 and the format buttons; runs after they exist.
    void bindParseHandlers();
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void Memo1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Memo1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Memo1Change(TObject* Sender);

private:
    // addOrder's checks and writes, on databases it may find held or damaged.
    bool storeOrder();
    // The order row of `id`: in the list, else in the table (opened in `table`); null when none.
    TDataSet* orderRow(TADOQuery* table, const QString& id);
    // The order split's checks and its fill of the item fields; false when refused.
    bool prepareSplit();
    QString splitOrderNumber();
    // The row an item row of the split is written to, in edit or insert mode.
    TDataSet* splitTarget(TADOQuery* table, const QString& id, bool& appended);
    // Writes the rows of one pass, `money` on the part's first row; the ids of the rows it
    // appended, by position ("" where none).
    QStringList writeSplitPass(bool staying, const SplitPart& money, const QString& district, double insured,
                               QString* partTid = nullptr);
    void createComponents();
    void bindHandlers();
    void createTables();
    // Puts the paste box at `top`, its label beside it and the bottom panel below it.
    void placePasteBox(int top);
    // Sets one column of the current item row from an item field.
    void writeItemField(const QString& column, const QVariant& value);
};

extern TForm10* Form10;
