#pragma once
// The column-mapping dialog of the mapped import: which order column each source
// column fills, the saved mappings (table itemlt), and the import itself, which runs
// on a worker thread in batches while the dialog's timer shows its progress.
#include "ADODB.h"
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "SourceTable.h"
#include "StdCtrls.h"
#include "Timers.h"
#include "UnfinishedPass.h"
#include "Workers.h"
#include <atomic>
#include <future>
#include <memory>

class TForm21 : public TForm {
public:
    explicit TForm21(TComponent* AOwner);
    ~TForm21() override;

    TPanel* Panel2;                 // title bar
    TSpeedButton* SpeedButton5;     // close
    TComboBox* ComboBox1;           // the source columns' header texts
    TComboBox* ComboBox2;           // the targets' display names
    TComboBox* ComboBox3;           // hidden: the targets' shou columns
    TListBox* ListBox1;             // the mapping as the seller reads it
    TListBox* ListBox2;             // hidden: each source column's shou column
    TSpeedButton* SpeedButton1;     // 加入
    TSpeedButton* SpeedButton2;     // 取消 (the selected column's mapping)
    TSpeedButton* SpeedButton3;     // 确定: import
    TSpeedButton* SpeedButton4;     // 保存
    TSpeedButton* SpeedButton6;     // 取消: close
    TSpeedButton* SpeedButton7;     // 删除 the current saved mapping
    TListBox* DBLookupListBox1;     // the saved mappings' names
    TPanel* Panel5;                 // name panel
    TEdit* Edit1;                   // the name to save under
    TButton* Button1;               // 确定 on the name panel
    TSpeedButton* SpeedButton25;    // × on the name panel
    TADOTable* ADOTable1;           // itemlt
    TTimer* Timer1;                 // follows the mapped import

    // The source, set by the import window's source reader.
    int csvSource = 1;              // 1 CSV, 0 workbook
    std::unique_ptr<SourceTable> source;
    int columnCount = 0;
    int mappingApplied = -1;

    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void ListBox1Click(TObject* Sender);
    void ComboBox2CloseUp(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void SpeedButton25Click(TObject* Sender);
    void DBLookupListBox1Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);

    // Fills the lists from the source's header with the proposed mapping and shows
    // the dialog; `channel` may be changed by the proposal (a 京东价 column).
    void showMapping(QString& channel);
    // Asks a running import to stop after the rows it has written.
    void stopImport();

private:
    void setMapping(int index, const QString& display, const QString& column);
    void reloadSavedNames();
    void endImport();

    // What the import's worker and the dialog share.
    struct ImportProgress {
        std::atomic<int> imported{0};   // rows written for good
        std::atomic<bool> stop{false};
    };
    std::shared_ptr<ImportProgress> progress_;
    std::future<QString> worker_;       // its end: empty, or why it ended early
    std::unique_ptr<RunningWorker> running_;
    // The merge pass owed to the rows stored, until the import has handed them to it.
    std::unique_ptr<PendingPass> pendingPass_;
};

extern TForm21* Form21;
