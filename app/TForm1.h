#pragma once
// The main window: the hub of the program. Its components and its state are read
// and written by every subsystem through the global Form1. Each subsystem's
// handlers live in its own folder (orders/TForm1_orders.cpp ...); this header
// groups the members by the subsystem that owns them.
#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DB.h"
#include "DBCtrls.h"
#include "DBGridEh.h"
#include "DBLookupEh.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "IdHTTP.h"
#include "IniFiles.h"
#include "MemTableEh.h"
#include "Menus.h"
#include "StdCtrls.h"
#include <QSet>
#include <cstdint>

class TTimer;
#include <vector>

class TMyThreada;
class TMyThreadb;
class TWebBrowser;
struct GoodsItem;

// The print library's two exports. Texts are GBK, copied by the library at once.
using TTaskKeysFn = int32_t (*)(int32_t kind, int32_t tplRow, const char* text1, const char* text2,
                                int32_t shopRow, int32_t dpiClass, uint32_t timeLo, uint32_t timeHi);
using TMd5BasegwFn = const char* (*)(const char* text1, const char* text2, const char* text3);

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;
    // The surface the window's controls lie on: it scrolls inside the window when the
    // window is narrower than the orders page's rows (a small screen or a large scale).
    QWidget* ClientWidget() const override { return surface_ ? surface_ : TForm::ClientWidget(); }

    // ---------------- Components ----------------

    // Databases and the shared data components.
    TADOConnection* ADOConnection1;  // archive database backup.dba
    TADOConnection* ADOConnection2;  // order database order.dba
    TADOTable* ADOTable1;            // tuser; its current row is the current shop
    TDataSource* DataSource6;        // ADOTable1 for both shop choosers
    TADOQuery* ADOQuery1;            // the order list
    TADOQuery* ADOQuery2;            // statements on the archive
    TADOQuery* ADOQuery3;            // statements on the order database
    TADOQuery* ADOQuery4;            // the goods catalogue (archive)
    TADOQuery* ADOQuery5;            // statements on the archive
    TIdHTTP* IdHTTP1;                // relay and gateway calls

    // Frame: six pages switched by the top bar, whose tabs never show.
    TImage* Image1;                  // picture of the top bar's orders button
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;            // 0 订单管理
    TTabSheet* TabSheet5;            // 1 历史订单
    TTabSheet* TabSheet2;            // 2 基础设置
    TTabSheet* TabSheet6;            // 3 数据统计
    TTabSheet* TabSheet3;            // 4 extensions
    TTabSheet* TabSheet4;            // 5 帮助
    // Top bar (app/TForm1_frame.cpp): a picture per page under a transparent button
    // whose Tag is 1 while it is the selected one.
    TPanel* Panel2;                  // the top bar
    TImage* Image2;
    TImage* Image3;
    TImage* Image4;
    TImage* Image5;
    TImage* Image6;
    TSpeedButton* SpeedButton1;      // orders page
    TSpeedButton* SpeedButton2;      // settings page
    TSpeedButton* SpeedButton3;      // history page
    TSpeedButton* SpeedButton44;     // statistics page
    TSpeedButton* SpeedButton21;     // extensions page
    TSpeedButton* SpeedButton26;     // help page
    // Head panels laid out by FormResize.
    TPanel* Panel1;                  // orders page head
    TScrollBox* ScrollBox1;          // holds the template strip TabControl1
    TPanel* Panel4;                  // actions
    TPanel* Panel61;                 // Panel4 stays within its right edge
    TPanel* Panel62;                 // right of Panel4
    TPanel* Panel22;                 // history page actions, in line with Panel4
    TScrollBox* ScrollBox2;          // holds TabControl3
    // Goods grid's rows on the settings page, opened when the page is first shown.
    TDataSetDriverEh* DataSetDriverEh2;
    TMemTableEh* MemTableEh2;
    TSpeedButton* SpeedButton18;     // 保存 (goods; its handler belongs to the order download)
    TSpeedButton* SpeedButton35;     // 软件升级 (extensions page)

    // Hidden labels holding the relay base addresses.
    TLabel* Label61;                 // the relay base
    TLabel* Label65;                 // the second relay base

    // Orders page.
    TDBLookupComboboxEh* DBLookupComboboxEh1;  // shop chooser
    TTabControl* TabControl1;        // templates in frequent use
    TTabControl* TabControl5;        // delivery-note templates
    TComboBox* ComboBox10;           // saved province selections
    TComboBox* ComboBox22;           // saved district selections
    TCheckBox* CheckBox47;           // 订单自动合并
    TCheckBox* CheckBox48;           // 打印后提示发货
    TSpeedButton* SpeedButton7;      // 电子面单授权
    TSpeedButton* SpeedButton58;     // 订单录入 (editor/TForm1_editor.cpp)
    TDBGridEh* DBGridEh1;            // the order grid
    // The order list: ADOQuery1 -> DataSetDriverEh1 -> MemTableEh1 -> DataSource1 -> DBGridEh1.
    TDataSetDriverEh* DataSetDriverEh1;
    TMemTableEh* MemTableEh1;        // cached updates: the grid's rows
    TDataSource* DataSource1;
    // List condition controls (orders/TForm1_list.cpp).
    TDateTimePicker* DateTimePicker1;  // window: from date
    TComboBox* ComboBox1;            // from hour
    TComboBox* ComboBox2;            // from minute
    TDateTimePicker* DateTimePicker2;  // window: to date
    TComboBox* ComboBox3;            // to hour
    TComboBox* ComboBox4;            // to minute
    TComboBox* ComboBox5;            // order status
    TComboBox* ComboBox16;           // how many orders the select-all box ticks
    TTabControl* TabControl2;        // status tabs
    // Search bar (orders/TForm1_search.cpp).
    TComboBox* ComboBox6;            // search field
    TComboBox* ComboBox7;            // search value; "全部" = no search
    TSpeedButton* SpeedButton22;     // 查询
    TEdit* Edit22;                   // all-field search text
    TSpeedButton* SpeedButton67;     // all-field search
    // Panels of the search bar's value box (orders/TForm1_panels.cpp).
    TPanel* Panel16;                 // province panel
    TRadioGroup* RadioGroup3;        // 包含 / 不含
    TCheckBox *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8, *CheckBox9, *CheckBox10, *CheckBox11, *CheckBox12,
        *CheckBox13, *CheckBox14, *CheckBox15, *CheckBox16, *CheckBox17, *CheckBox18, *CheckBox19, *CheckBox20,
        *CheckBox21, *CheckBox22, *CheckBox23, *CheckBox24, *CheckBox25, *CheckBox26, *CheckBox27, *CheckBox28,
        *CheckBox29, *CheckBox30, *CheckBox31, *CheckBox32, *CheckBox33, *CheckBox34, *CheckBox35, *CheckBox36,
        *CheckBox37, *CheckBox38;    // the 34 provinces, 北京 ... 澳门
    TCheckBox* CheckBox50;           // 其它 (district field only)
    TEdit* Edit24;                   // the other place
    TGroupBox* GroupBox3;            // 已添加选项: holds ComboBox10 and ComboBox22
    TBitBtn* BitBtn1;                // 确定
    TBitBtn* BitBtn2;                // 删除 a saved selection
    TSpeedButton* SpeedButton24;     // ×
    TPanel* Panel17;                 // number panel
    TComboBox* ComboBox8;            // first operator
    TEdit* Edit13;                   // first number
    TCheckBox* CheckBox39;           // a second comparison
    TComboBox* ComboBox9;            // second operator
    TEdit* Edit14;                   // second number
    TButton* Button4;                // 确定
    TSpeedButton* SpeedButton25;     // ×
    TPanel* Panel20;                 // carrier list of 买家留言
    TListBox* ListBox1;
    TSpeedButton* SpeedButton41;     // × of Panel20
    TSpeedButton* SpeedButton17;     // 详单 (orders/TForm1_details.cpp)
    // Order grid, selection and row actions (orders/TForm1_grid.cpp, TForm1_rowactions.cpp).
    TPanel* Panel8;                  // left side panel, folded to a strip by SpeedButton11
    TSpeedButton* SpeedButton11;
    TPanel* Panel10;                 // the orders area: tool row and grid
    TImageList* ImageList1;          // the tick column's marks, one per gid 0 to 3
    TCheckBox* CheckBox1;            // 选择/取消: over the tick column's title
    TPanel* Panel24;
    TSpeedButton* SpeedButton33;     // 排序方式
    TPanel* Panel33;
    TSpeedButton* SpeedButton29;     // 更多
    TCheckBox* CheckBox2;            // 斑马纹
    TCheckBox* CheckBox4;            // 图片
    TSpeedButton* SpeedButton61;     // 自适应行高
    TSpeedButton* SpeedButton65;     // 发送短信
    TSpeedButton* SpeedButton74;     // to the first row
    TSpeedButton* SpeedButton75;     // to the last row; lies on SpeedButton74
    TPanel* Panel63;                 // batch memo or weight
    TLabel* Label69;                 // its prompt, which also tells the two actions apart
    TEdit* Edit25;
    TButton* Button6;                // 确定
    TButton* Button7;                // 取消
    TSpeedButton* SpeedButton72;     // ×
    QVariant batchOrderId;           // id of the grid row current when the panel opened
    TPopupMenu* PopupMenu1;          // waybill-number column's edit button
    TMenuItem *N4, *N5, *N1, *N2, *N26, *N6;
    TPopupMenu* PopupMenu2;          // the order menu: 更多 and the grid's right button
    TMenuItem *N13, *N3, *N10, *N12, *N11, *MenuItem3, *N40, *N42, *N9, *N27, *N30, *N22, *N7, *N25, *N36, *N16,
        *N18, *N19, *N20, *N28, *N21, *N38, *N41, *N29;
    TPopupMenu* PopupMenu4;          // sort menu
    TMenuItem *MenuItem1, *MenuItem4, *MenuItem2;

    // History page.
    TTabControl* TabControl3;        // copy of the template tabs
    TDBGridEh* DBGridEh3;            // the history grid
    TDateTimePicker* DateTimePicker3;  // history window: from date (app/TForm1_frame.cpp)
    TDateTimePicker* DateTimePicker4;  // history window: to date
    // Its filter panel and grid chain ADOQuery2 -> DataSetDriverEh3 -> MemTableEh3 -> DataSource2
    // -> DBGridEh3 (history/TForm1_history.cpp, TForm1_historyrows.cpp).
    TPanel* Panel21;
    TComboBox *ComboBox11, *ComboBox13;  // from hour, minute
    TComboBox *ComboBox14, *ComboBox15;  // to hour, minute
    TComboBox* ComboBox19;           // 按打印时间 / 按发货时间
    TComboBox* ComboBox17;           // field
    TComboBox* ComboBox18;           // value
    TRadioGroup* RadioGroup2;        // 精确查询 / 模糊查询
    TSpeedButton* SpeedButton31;     // 查询
    TEdit* Edit23;                   // 综合查询
    TSpeedButton* SpeedButton68;
    TCheckBox* CheckBox46;           // 斑马纹
    TSpeedButton* SpeedButton34;     // 更多
    TSpeedButton* SpeedButton38;     // 复制生成新订单
    TSpeedButton* SpeedButton73;     // 数据优化
    TPanel* Panel31;                 // number range
    TComboBox *ComboBox20, *ComboBox21;
    TEdit *Edit16, *Edit17;
    TCheckBox* CheckBox82;           // second condition
    TButton* Button10;               // 确定
    TSpeedButton* SpeedButton40;     // ×
    TPanel* Panel32;                 // carriers for 买家留言
    TListBox* ListBox3;
    TDataSetDriverEh* DataSetDriverEh3;
    TMemTableEh* MemTableEh3;
    TDataSource* DataSource2;
    TPopupMenu* PopupMenu3;          // 更多 and the grid's right button
    TMenuItem *xls1, *N34, *N35, *xls2, *N32, *N31, *N33;

    // Statistics page (history/TForm1_statistics.cpp).
    TPanel* Panel43;
    TDateTimePicker *DateTimePicker5, *DateTimePicker6;
    TSpeedButton *SpeedButton47, *SpeedButton50, *SpeedButton51, *SpeedButton52;  // 今日 ... 最近30天
    TSpeedButton* SpeedButton48;     // 查询
    TSpeedButton *SpeedButton46, *SpeedButton49, *SpeedButton53, *SpeedButton54;  // the sub-page buttons
    TPageControl* PageControl2;
    TLabel *Label46, *Label47, *Label48, *Label49;  // 交易分析
    TLabel *Label53, *Label54, *Label55, *Label56, *Label57, *Label58;  // 订单来源: PC row, then mobile row
    TDataSetDriverEh* DataSetDriverEh4;
    TMemTableEh* MemTableEh4;        // the ranking and buyers results, from ADOQuery5
    TDataSource* DataSource5;
    TDBGridEh *DBGridEh4, *DBGridEh5;

    // Settings page.
    TDBLookupComboBox* DBLookupComboBox1;  // 店铺切换
    TEdit* Edit20;                   // retention of printed orders, days
    TUpDown* UpDown1;
    TEdit* Edit21;                   // LAN server name; empty = local
    TSpeedButton* SpeedButton62;     // 保存 (LAN server)
    TRadioGroup* RadioGroup1;        // 订单下载模式
    TCheckBox* CheckBox40;           // item text: 品名
    TCheckBox* CheckBox41;           // 规格属性
    TCheckBox* CheckBox42;           // 商家编码
    TCheckBox* CheckBox43;           // *数量
    TCheckBox* CheckBox44;           // 多项时前面加序号
    TCheckBox* CheckBox45;           // 多项
    TComboBox* ComboBox12;           // item separator
    TCheckBox* CheckBox84;           // 使用简称
    TCheckBox* CheckBox49;           // 合并已打印快递单: the merge takes printed orders too
    TListBox* ListBox2;              // variant filter words
    TSpeedButton* SpeedButton55;     // 权限设置: opens the users window (app/TForm1_users.cpp)
    // Settings page, group 寄件信息: the current shop's sender record (app/TForm1_shops.cpp).
    TEdit* Edit1;                    // 寄件人 -> 姓名
    TEdit* Edit11;                   // 始发地
    TEdit* Edit2;                    // 网店/公司名称 -> 单位名称
    TEdit* Edit3;                    // 具体地址 -> 地址
    TEdit* Edit26;                   // 省份 -> prov
    TEdit* Edit27;                   // 城市 -> city
    TEdit* Edit28;                   // 区县 -> area
    TEdit* Edit29;                   // 街道乡镇 -> town
    TEdit* Edit4;                    // 固定电话 -> 固话
    TEdit* Edit10;                   // 手机
    TEdit* Edit5;                    // 邮编
    TEdit* Edit6;                    // 签名
    TEdit* Edit7;                    // 店铺/公司网址 -> 网址
    TEdit* Edit8;                    // 自定义1
    TEdit* Edit9;                    // 自定义2
    TEdit* Edit12;                   // 自定义内容3 -> 备注
    TEdit* Edit19;                   // 店标 (hidden)
    TSpeedButton* SpeedButton9;      // 保存 (sender record)
    TSpeedButton* SpeedButton19;     // 生成二维码
    TSpeedButton* SpeedButton32;     // 多店铺管理
    TCheckBox* CheckBox83;           // 已申请电子面单 (hidden): the shop's 密码 is "1"
    // Settings page: explanation of the retention days (app/TForm1_notices.cpp).
    TSpeedButton* SpeedButton39;     // ?
    TPanel* Panel56;
    TButton* Button1;                // 关闭

    // Notice button on the top bar, extensions page (feedback) and help page (app/TForm1_notices.cpp).
    TImage* Image7;                  // loudspeaker with the new-notice dot
    TSpeedButton* SpeedButton56;     // opens the notices
    TSpeedButton* SpeedButton36;     // 意见建议
    TPanel* Panel38;                 // feedback panel
    TMemo* Memo1;                    // feedback message
    TEdit* Edit18;                   // feedback contact
    TSpeedButton* SpeedButton42;     // 提交
    TWebBrowser* CppWebBrowser2;     // the local help pages

    // ---------------- State shared by the subsystems ----------------
    TMyThreada* downloadThread = nullptr;
    TMyThreadb* mergeThread = nullptr;
    QString busyText;
    QString listSql;
    QString exeDir;                  // the program folder, ending in "/"
    // The LAN server whose shared order database could not be opened at start, so that
    // this run works on the program folder's own files; empty when it works where set.
    QString localDataServer;
    QString templateFile;
    QString shopSess;
    QString listTimeCond;
    QString listStatusCond;
    QString listSearchCond;
    QString listPrefix;
    QString listOrderBy;
    QString listTabCond;
    int mergePending = 0;
    int mergeBoxUserSet = 0;
    int downloadCount = 0;
    int dpiClass = 0;
    int printKind = 0;
    int previewFromList = 0;
    int importKind = 0;
    int pasteFormat = 0;
    int exportFormat = 0;
    int previewFetchNumber = 0;
    int numberFetchMode = 0;
    int numberFetchResult = 0;
    int editRecNo = 0;
    int shipSyncPending = 0;
    int waybillChannel = 0;
    int editorMore = 0;
    int clearItemAfterAdd = 0;
    int clearPasteAfterAdd = 0;
    int sortAscending = 0;
    int shipPromptOff = 0;
    int form29Linked = 0;
    int archivePending = 0;
    // The archive opened but a statement found it damaged: it stays shut for this run.
    bool archiveDamaged = false;
    int editOrderId = 0;
    int appliedSyncing = 0;
    qint64 serverTimeBase = 0;
    TLocateOptions locateOpts;
    TTaskKeysFn taskKeysFn = nullptr;
    TMd5BasegwFn md5BasegwFn = nullptr;

    // ---------------- Application shell (app/) ----------------
    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void UpDown1ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void SpeedButton62Click(TObject* Sender);

    // Calls the bound print library (taskKeysFn set) with the texts as GBK and the
    // time base split into its low and high halves.
    int taskKeys(int kind, int tplRow, const QString& text1, const QString& text2, int shopRow, int dpi,
                 qint64 timeBase);

    // ---------------- Order list condition and status tabs (orders/TForm1_list.cpp) ----------------
    void TabControl2Change(TObject* Sender);
    void TabControl5Change(TObject* Sender);
    // Selects the delivery-note tab 未打印 and applies it.
    void TabControlc5();
    // Puts listSql + listOrderBy into ADOQuery1, opens it and reloads the grid's rows; a
    // file that cannot be read now is told (rereadList) and leaves the list as it was.
    void reopenList();
    // The same, untold: what fails goes on to the caller, the list perhaps closed.
    void readList();
    // Runs `reread` of the order list once the order database lets a read through; when it
    // does not (false), the list stays as the seller saw it, and the seller is told that
    // `done` (what the road did, a sentence, may be empty) stands and the list was not
    // refreshed. Told so too when the reread itself fails (the list then closed).
    bool rereadList(const std::function<void()>& reread, const QString& done);
    // Runs `writes` in one transaction of the order database: all of them stay, or none
    // does. On failure the order list, which showed rows the file no longer holds, is
    // read again once the road has returned and its notice was answered. A file held or damaged is told to the seller
    // in words of the program's own, `doneElsewhere` (what the caller did outside the
    // databases before) standing before the notice, and EAbort stops the caller; any other
    // error goes on to the caller.
    void writeOrders(const std::function<void()>& writes, const QString& doneElsewhere = QString());
    // The order list read again once the road at work has returned (writeOrders).
    void reopenListAfterRoad();
    // Sets listPrefix from the time and status members in the current form, then listSql.
    void rebuildList();
    void DateTimePicker1Change(TObject* Sender);
    void DateTimePicker2Change(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void ComboBox3Change(TObject* Sender);
    void ComboBox4Change(TObject* Sender);
    void ComboBox5Change(TObject* Sender);

    // ---------------- Search and filter (orders/TForm1_search.cpp) ----------------
    void SpeedButton22Click(TObject* Sender);
    void ComboBox7DropDown(TObject* Sender);
    void ComboBox7KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void SpeedButton67Click(TObject* Sender);
    void Edit22KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormShow(TObject* Sender);

    // ---------------- Province, number and carrier panels (orders/TForm1_panels.cpp) ----------------
    void ComboBox7CloseUp(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void SpeedButton24Click(TObject* Sender);
    void CheckBox39Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void SpeedButton25Click(TObject* Sender);
    void ListBox1Click(TObject* Sender);

    // ---------------- Order details window (orders/TForm1_details.cpp) ----------------
    void SpeedButton17Click(TObject* Sender);
    // Fills Form7 from the order of the grid's current row.
    void fm7show();
    // Asks the IM status service whether the buyer in Form7's Edit4 is online.
    void fm7onlne();

    // ---------------- Order grid and selection (orders/TForm1_grid, _selection, _sorting, _menus.cpp) ----------------
    void CheckBox1Click(TObject* Sender);
    void DBGridEh1CellClick(TColumnEh* Column);
    void DBGridEh1DblClick(TObject* Sender);
    void DBGridEh1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column,
                                 TGridDrawState State, TCellPaintEh& Paint);
    // Pictures that could not be fetched in this run: every repaint would wait for the
    // shop platform again.
    QSet<QString> unfetchablePictures;
    void CheckBox2Click(TObject* Sender);
    void CheckBox4Click(TObject* Sender);
    void DBGridEh1TitleClick(TColumnEh* Column);
    void SpeedButton33Click(TObject* Sender);
    void MenuItem1Click(TObject* Sender);
    void MenuItem4Click(TObject* Sender);
    void MenuItem2Click(TObject* Sender);
    void SpeedButton29Click(TObject* Sender);
    void DBGridEh1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DBGridEh1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void SpeedButton61Click(TObject* Sender);
    void SpeedButton74Click(TObject* Sender);
    void SpeedButton75Click(TObject* Sender);
    void SpeedButton11Click(TObject* Sender);
    void SpeedButton41Click(TObject* Sender);
    void DBGridEh1ColEnter(TObject* Sender);
    void DBGridEh1Columns8EditButtons0Click(TObject* Sender);
    // Reads the list's rows again, the statement in ADOQuery1 unchanged, after a
    // statement changed them in the database; the grid stays on record number recNo
    // (the last row when fewer are left). Through rereadList, `done` naming what the road
    // stored before.
    void reloadListRows(int recNo, const QString& done = QString());

    // ---------------- Row actions (orders/TForm1_rowactions.cpp) ----------------
    void N9Click(TObject* Sender);
    void N40Click(TObject* Sender);
    void N42Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void Button7Click(TObject* Sender);
    void SpeedButton72Click(TObject* Sender);
    void SpeedButton65Click(TObject* Sender);

    // ---------------- Printing (printing/TForm1_printing.cpp) ----------------
    // Posts the grid's current row and writes the list row behind it back.
    void SetPrinterA();
    TSpeedButton* SpeedButton15;     // 编辑添加: the waybill template manager
    TSpeedButton* SpeedButton5;      // 快递单打印
    TSpeedButton* SpeedButton8;      // 快递单预览
    TSpeedButton* SpeedButton6;      // 快递单设置 (settings page): as SpeedButton15
    void createPrintButtons();
    void TabControl1Change(TObject* Sender);
    // Makes the chosen tab's template current; false (the seller told) when no template
    // bears the tab's name or a change is open in the template window, so that nothing
    // runs with the template current before.
    bool takeTabTemplate();
    bool chooseTabTemplate();   // the same, untold
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton15Click(TObject* Sender);
    // One order through the print dialog, or the ticked orders of the list as a batch.
    void print();
    // Reads the list again and keeps the grid on its row (the one before, when the
    // list shrank under it).
    void keepRowReload();
    // What the print library appends to "select * from shou where gid=1 and " to take
    // the ticked orders of the list, in list order.
    QString batchTail() const;

    // ---------------- Print jobs after the call (printing/TForm1_printjobs.cpp) ----------------
    // Settles the recorded prints whose jobs have ended (PrintRecord.h), at start and after
    // each print, then on a timer while some stay open, naming the orders set back or to
    // check; not while a print library call runs, nor under a window or box open over the list.
    TTimer* printJobTimer = nullptr;
    TADOQuery* printJobQuery = nullptr;   // its own statements: a tick may come inside any handler
    int printCallDepth = 0;               // taskKeys calls under way
    bool printRecordTroubleTold = false;  // the record met damaged or refused: told once, until it reads again
    void createPrintJobWatch();
    // Settles now, and goes on watching while prints stay open: at start and after a print.
    void watchPrintJobs();
    void settlePrintJobs();

    // ---------------- Delivery notes (printing/TForm1_notes.cpp) ----------------
    TSpeedButton* SpeedButton13;     // 发货单打印
    TSpeedButton* SpeedButton14;     // 发货单预览: left click previews, right click designs
    TSpeedButton* SpeedButton20;     // 发货单设置 (settings page)
    void createNoteButtons();
    void SpeedButton13Click(TObject* Sender);
    void SpeedButton14Click(TObject* Sender);
    void SpeedButton14MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SpeedButton20Click(TObject* Sender);

    // ---------------- Waybill numbers (waybills/TForm1_waybills.cpp) ----------------
    // 更新电子面单信息: sends the grid's current order to the issuer of its waybill.
    void N12Click(TObject* Sender);
    // 获取电子面单号: the subscription for the current thermal template, in the number window.
    void N3Click(TObject* Sender);
    // 一单多包: the parcels window for the grid's current order.
    void N30Click(TObject* Sender);
    // Reads the shop's e-waybill subscription for the current template's carrier into
    // the waybill account row and the number window: 1 done, 0 failed (already told).
    int waybserch();
    // The LINK gateway (waybills/WaybillChannel.cpp): the content signed by the print
    // library's md5Basegw; the answer trimmed, also left in answerText; empty when the
    // gateway could not be reached (the seller has been told).
    QString waybget(const QString& providerId, const QString& logisticsInterface, const QString& msgType);
    // The KDNiao e-order service: the answer trimmed and in GBK, or "err" when two
    // posts failed (the seller has been told).
    QString waybgetk(const QString& requestData, const QString& requestType);

    // ---------------- Shipment (waybills/TForm1_shipping.cpp) ----------------
    TSpeedButton* SpeedButton12;     // 发货
    void createShipButton();
    void SpeedButton12Click(TObject* Sender);
    void N29Click(TObject* Sender);        // 设为已发货
    void CheckBox48Click(TObject* Sender); // 打印后提示发货, mirrored by the ship-now prompt's box

    // ---------------- Hand-entered numbers and series (waybills/TForm1_numbers.cpp) ----------------
    int numberEdited = 0;  // a number typed or proposed in the grid waits to be written back
    void bindNumberEntry();
    void N4Click(TObject* Sender);   // 获取单号
    void N5Click(TObject* Sender);   // 录入单号
    void N1Click(TObject* Sender);   // 单号向下递增
    void N2Click(TObject* Sender);   // 单号向下递减
    void N6Click(TObject* Sender);   // 禁止修改
    void N18Click(TObject* Sender);  // 录入快递单号
    void DBGridEh1KeyPress(TObject* Sender, char16_t& Key);
    void DBGridEh1ColExit(TObject* Sender);
    void MemTableEh1AfterPost(TDataSet* DataSet);
    void MemTableEh1AfterScroll(TDataSet* DataSet);
    // Numbers the ticked orders below the grid's row on from its number, `step` 1 or -1.
    void numberSeries(int step);

    // ---------------- Sorting marks, reachability, tracking, proof page (waybills/TForm1_routing.cpp) ----------------
    void bindRouting();
    // Sets 目的地 of the order query's current row, which the caller has in edit state.
    void getdtb();
    void N26Click(TObject* Sender);  // 获取大头笔
    void N13Click(TObject* Sender);  // 判断快递是否可达
    void N41Click(TObject* Sender);  // 快递详情-三方凭证
    void N38Click(TObject* Sender);  // 快递追踪

    // ---------------- Cancel of waybill numbers (waybills/TForm1_cancel.cpp; N12Click above) ----------------
    void N10Click(TObject* Sender);  // 取消电子面单号

    // ---------------- Frame and navigation (app/TForm1_frame.cpp) ----------------
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton44Click(TObject* Sender);
    void FormResize(TObject* Sender);
    // What every top-bar button does after its own checks: moves the white mark from
    // the button selected so far to `button` and shows its page.
    void selectPageButton(TSpeedButton* button);

    // ---------------- Self-update (app/TForm1_update.cpp) ----------------
    void SpeedButton35Click(TObject* Sender);

    // ---------------- Shops and sender record (app/TForm1_shops.cpp) ----------------
    void DBLookupComboBox1CloseUp(TObject* Sender);
    void DBLookupComboboxEh1CloseUp(TObject* Sender, bool& Accept);
    void SpeedButton9Click(TObject* Sender);
    void SpeedButton32Click(TObject* Sender);
    void CheckBox83Click(TObject* Sender);
    // Typing into a sender edit marks the record changed (senderChanged).
    void Edit1KeyPress(TObject* Sender, char16_t& Key);
    void Edit11KeyPress(TObject* Sender, char16_t& Key);
    void Edit2KeyPress(TObject* Sender, char16_t& Key);
    void Edit3KeyPress(TObject* Sender, char16_t& Key);
    void Edit4KeyPress(TObject* Sender, char16_t& Key);
    void Edit10KeyPress(TObject* Sender, char16_t& Key);
    void Edit5KeyPress(TObject* Sender, char16_t& Key);
    void Edit7KeyPress(TObject* Sender, char16_t& Key);
    void Edit6KeyPress(TObject* Sender, char16_t& Key);
    void Edit8KeyPress(TObject* Sender, char16_t& Key);
    void Edit9KeyPress(TObject* Sender, char16_t& Key);
    void Edit12KeyPress(TObject* Sender, char16_t& Key);
    void Edit19KeyPress(TObject* Sender, char16_t& Key);
    // The shop row (RecNo of ADOTable1) the sender edits were loaded from: the save
    // writes there, wherever a click in the shop window has moved the table since.
    int senderRecNo = 0;

    // ---------------- Notices, help and feedback (app/TForm1_notices.cpp) ----------------
    void SpeedButton56Click(TObject* Sender);
    void SpeedButton26Click(TObject* Sender);
    void SpeedButton21Click(TObject* Sender);
    void SpeedButton36Click(TObject* Sender);
    void SpeedButton42Click(TObject* Sender);
    void SpeedButton39Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void SpeedButton19Click(TObject* Sender);
    // After a successful login: prompts once per login while a newer notice waits
    // (hiding the login window first), else removes the new-notice mark.
    void loginNoticeCheck(TForm* loginWindow);
    // Paints the red dot of the notice button's picture over; it stays off for the run.
    void removeNoticeMark();

    // ---------------- Users and rights (app/TForm1_users.cpp) ----------------
    void SpeedButton55Click(TObject* Sender);
    // The order-handling right as a function: refuses with the message when it is off.
    bool odedit();

    // ---------------- Order editor openers (editor/TForm1_editor.cpp) ----------------
    void N11Click(TObject* Sender);        // 添加自由订单: a new order
    void SpeedButton58Click(TObject* Sender);  // 订单录入: the same as N11Click
    void MenuItem3Click(TObject* Sender);  // 修改订单: the order at the grid's current row
    void N22Click(TObject* Sender);        // 拆分订单: the item area expanded, then MenuItem3Click
    void SpeedButton38Click(TObject* Sender);  // 复制生成新订单: the history grid's row as a new order

    // ---------------- Merging and item texts (orders/TForm1_merge.cpp) ----------------
    // The merge and item-description pass, synchronously; callers set mergePending first.
    void jont();
    void N27Click(TObject* Sender);  // 自动合并订单

    // ---------------- Order download (download/TForm1_download.cpp) ----------------
    // Writes the filter words and the item-text options through the open iniFile.
    void setsave();
    // A click of an item-text option (CheckBox40 to CheckBox45, CheckBox84; also when
    // code ticks one) and the seller's choice of a separator mark the options changed,
    // so that the close writes them back.
    void CheckBox40Click(TObject* Sender);
    void ComboBox12Select(TObject* Sender);
    // The download button, its menu and the download mode (download/TForm1_orderdownload.cpp).
    TSpeedButton* SpeedButton10;     // 下载 / 刷新
    TSpeedButton* SpeedButton70;     // the arrow beside it: PopupMenu5
    TPopupMenu* PopupMenu5;
    TMenuItem *MenuItem5, *N39;      // 全量下载, 增量下载
    void createDownloadButtons();
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton70Click(TObject* Sender);
    void MenuItem5Click(TObject* Sender);
    void N39Click(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    // The web road: the platform's sold-items pages in the reader window.
    void openSoldItemsPages();

    // ---------------- Authorisation (accounts/TForm1_accounts.cpp) ----------------
    void SpeedButton7Click(TObject* Sender);  // 电子面单授权

    // ---------------- Goods catalogue and item text (download/TForm1_goods.cpp, TForm1_itemtext.cpp) ----------------
    TGroupBox* GroupBox8;            // 商品设置: the goods grid and its buttons
    TRadioButton* RadioButton1;      // 在售商品; its Tag is the kind listed: 0 on sale, 1 off shelf
    TRadioButton* RadioButton2;      // 下架商品
    TSpeedButton* SpeedButton16;     // 刷新: downloads the goods of the kind listed
    TSpeedButton* SpeedButton64;     // 添加商品
    TSpeedButton* SpeedButton71;     // 插入
    TSpeedButton* SpeedButton66;     // 删除
    TSpeedButton* SpeedButton69;     // 统一简称
    TDataSource* DataSource3;        // MemTableEh2 for the goods grid
    TDBGridEh* DBGridEh2;            // the goods grid: 商品名称 and 简称
    TEdit* Edit15;                   // the filter word being added
    TSpeedButton* SpeedButton27;     // 添加 a filter word
    TSpeedButton* SpeedButton28;     // 删除 the selected filter word
    void createGoodsBox();
    void createItemTextControls();
    // Stores downloaded goods of a kind (0 on sale, 1 off shelf) in one transaction.
    void storeGoods(int kind, const std::vector<GoodsItem>& goods);
    // Describes the listed orders again under the options: titles from the catalogue,
    // variants without the filter words when the words changed, and the item texts,
    // also when only the words changed (the text printed holds the variant).
    void rebuildListedItemTexts();
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void SpeedButton16Click(TObject* Sender);
    void SpeedButton64Click(TObject* Sender);
    void SpeedButton71Click(TObject* Sender);
    void SpeedButton66Click(TObject* Sender);
    void SpeedButton69Click(TObject* Sender);
    void DBGridEh2KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void MemTableEh2AfterEdit(TDataSet* DataSet);
    void DataSource3DataChange(TObject* Sender, TField* Field);
    // Posts the grid's pending edit and its first row, so that the catalogue holds
    // what the grid shows; through writeGoods.
    void writeGoodsBack();
    // Runs `writes` on the goods grid's catalogue in one transaction: all stored or none,
    // and on failure the grid shows the catalogue again; a held or damaged archive is
    // told to the seller and stops the caller (EAbort).
    void writeGoods(const std::function<void()>& writes);
    // Runs `change` on every goods grid row, all stored together or none (writeGoods).
    void eachGoodsRow(const std::function<void()>& change);
    // The goods step of the save: rows added by hand completed and stored, the
    // order editor's goods names filled again.
    void saveGoods();
    void SpeedButton18Click(TObject* Sender);
    void SpeedButton27Click(TObject* Sender);
    void SpeedButton28Click(TObject* Sender);
    void ListBox2Click(TObject* Sender);
    void CheckBox41Click(TObject* Sender);
    void CheckBox42Click(TObject* Sender);
    void CheckBox43Click(TObject* Sender);
    void CheckBox44Click(TObject* Sender);
    void CheckBox45Click(TObject* Sender);
    void CheckBox84Click(TObject* Sender);

    // ---------------- History and statistics pages (history/) ----------------
    void createHistoryControls();
    void createHistoryRowActions();
    void createStatisticsControls();
    void SpeedButton31Click(TObject* Sender);
    void SpeedButton68Click(TObject* Sender);
    void ComboBox18KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit23KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void ComboBox18DropDown(TObject* Sender);
    void ComboBox18CloseUp(TObject* Sender);
    void addCarrierNames(TControlStrings* items);
    void ListBox3Click(TObject* Sender);
    void CheckBox82Click(TObject* Sender);
    void Button10Click(TObject* Sender);
    void SpeedButton40Click(TObject* Sender);
    void CheckBox46Click(TObject* Sender);
    void DBGridEh3CellClick(TColumnEh* Column);
    void DBGridEh3MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SpeedButton34Click(TObject* Sender);
    void N32Click(TObject* Sender);  // 删除订单
    void N33Click(TObject* Sender);  // 撤回至订单处理
    void SpeedButton48Click(TObject* Sender);
    void SpeedButton73Click(TObject* Sender);  // 数据优化: compacts the archive
    // Exports (history/TForm1_exports.cpp, the carrier export window TForm20).
    void createExportCommands();
    void N7Click(TObject* Sender);    // 订单导出--简化
    void N16Click(TObject* Sender);   // 订单导出-拼多多批量发货
    void N25Click(TObject* Sender);   // 订单导出--定制: the carrier export window
    void xls1Click(TObject* Sender);  // 单号导出-标准xls
    void N34Click(TObject* Sender);   // 单号导出-独立xls
    void N35Click(TObject* Sender);   // 淘外订单导出-标准xls
    void xls2Click(TObject* Sender);  // 淘外订单导出-独立xls
    // Backup, restore and the encrypted order file (history/TForm1_archive.cpp, TForm24).
    TSpeedButton *SpeedButton43, *SpeedButton45;  // 数据备份, 数据恢复
    void createArchiveButtons();
    void SpeedButton43Click(TObject* Sender);
    void SpeedButton45Click(TObject* Sender);
    void N36Click(TObject* Sender);   // 订单导出--加密

    // ---------------- Picking list (printing/TForm1_picking.cpp) ----------------
    TSpeedButton* SpeedButton23;     // 备货单
    void createPickingButton();
    void SpeedButton23Click(TObject* Sender);

private:
    QWidget* surface_ = nullptr;
    void createFrame();
    // Stops the layout on resizes: the window is being freed.
    void releaseFrame();
    void createListControls();
    void createSearchBar();
    void createValuePanels();
    void createDetailsButton();
    void createOrderGrid();
    void createGridMenus();
    void createBatchPanel();
    // Shows the batch panel for one of its two actions, on the order now current.
    void openBatchPanel(const QString& prompt);
    // The id of the grid's current row; null when the list is empty.
    QVariant currentRowId() const;
    // Stores a tick (1) or its removal (0) on the order row `id`, in the database and in
    // the list's row; false, storing nothing, when the row is no longer a head row.
    bool storeTick(const QVariant& id, int ticked);
    void placeFoldButton();
    // Commits a pending edit of the grid's current row; returns its record number.
    int postGridRow();
    // The sort handlers' common end: the new ordering, the list reopened in it.
    void sortList(const QString& orderBy);
    std::vector<TCheckBox*> provinceBoxes() const;
    void resetSearch();
    // 查询 from its time column on: the list condition from the controls and the search
    // `field` and `value`, the list reopened.
    void searchList(const QString& field, const QString& value);
    void addCarrierValues(TControlStrings* items);
    void createSenderControls();
    void createNoticeControls();
    void createUsersButton();
    void createEditorButton();
    void readSettings();
    void compactOrderDatabase();
    bool openOrderDatabase();
    QString connectOrderDatabase();
    void workOnLocalFilesInsteadOf(const QString& server);
    void readShopTableAndClearTicks();
    bool connectArchiveDatabase();
    void bindPrintLibrary();
    void writeSettings();

    // ---------------- Order import (import/TForm1_import.cpp) ----------------
public:
    TSpeedButton* SpeedButton57 = nullptr;   // 订单导入
    void SpeedButton57Click(TObject* Sender);
    // After an import: the list ordered by time ascending, so the new orders come last;
    // the list is reloaded by the merge pass that follows.
    void sortImportedAscending();

private:
    void createImportButton();
};

extern TForm1* Form1;

// Module state of the main window shared by the subsystems.
extern TStringStream* httpRequest;   // request body of the relay and gateway calls
extern TStringStream* httpAnswer;    // answer body of those calls
extern QString answerText;           // trimmed text of the last answer
extern TIniFile* iniFile;            // settings object opened by one handler at a time
extern int filterWordsChanged;
extern int itemFormatChanged;
extern int goodsChanged;
extern int goodsAddState;            // 添加商品's entry aid: 0 idle, 2 row appended, 1 title being typed
extern int senderChanged;
extern int windowChanged;
extern int fullDownload;
extern int listStale;
extern int downloadModeChanged;
extern QString searchText;
extern int numberEntryMode;
extern TPicture* thumbPicture;       // reused to draw item thumbnails
extern TRect tabMarkRect;            // the mark under the selected top-bar button
extern int detailsRecNo;             // record number of the row the details window last showed
extern int gridMouseX;               // last mouse position over the order grid
extern int gridMouseY;
