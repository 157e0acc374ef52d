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
#include "StdCtrls.h"
#include <cstdint>

class TMyThreada;
class TMyThreadb;

// The print library's two exports. Texts are GBK, copied by the library at once.
using TTaskKeysFn = int32_t (*)(int32_t kind, int32_t tplRow, const char* text1, const char* text2,
                                int32_t shopRow, int32_t dpiClass, uint32_t timeLo, uint32_t timeHi);
using TMd5BasegwFn = const char* (*)(const char* text1, const char* text2, const char* text3);

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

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
    TDBGridEh* DBGridEh1;            // the order grid

    // History page.
    TTabControl* TabControl3;        // copy of the template tabs
    TDBGridEh* DBGridEh3;            // the history grid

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
    TListBox* ListBox2;              // specification filter words

    // ---------------- State shared by the subsystems ----------------
    TMyThreada* downloadThread = nullptr;
    TMyThreadb* mergeThread = nullptr;
    QString busyText;
    QString listSql;
    QString exeDir;                  // the program folder, ending in "/"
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

    // ---------------- Shops and sender record (app/TForm1_shops.cpp) ----------------
    void DBLookupComboBox1CloseUp(TObject* Sender);

    // ---------------- Order download (download/TForm1_download.cpp) ----------------
    // Writes the filter words and the item-text options through the open iniFile.
    void setsave();

private:
    void readSettings();
    void compactOrderDatabase();
    void connectOrderDatabase();
    void connectArchiveDatabase();
    void bindPrintLibrary();
    void writeSettings();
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
extern int senderChanged;
extern int windowChanged;
extern int fullDownload;
extern int listStale;
extern int downloadModeChanged;
extern QString searchText;
extern int numberEntryMode;
extern TPicture* thumbPicture;       // reused to draw item thumbnails
extern TRect tabMarkRect;            // the mark under the selected top-bar button
