#pragma once
// The import window: the kind of order file, the file, and 导入, which sends the file
// down one of three roads: the report-file worker, the column mapping, or the
// extraction of an encrypted order file.
#include "Archiver.h"
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "OpenDialog.h"
#include "SourceTable.h"
#include "StdCtrls.h"
#include "Timers.h"
#include "Workers.h"
#include <atomic>
#include <future>
#include <memory>

class TMyThread;

class TForm18 : public TForm {
public:
    explicit TForm18(TComponent* AOwner);
    ~TForm18() override;

    TPanel* Panel2;                 // title bar
    TLabel* Label3;                 // 订单导入
    TSpeedButton* SpeedButton5;     // close
    TRadioButton* RadioButton1;     // 淘宝订单
    TRadioButton* RadioButton2;     // 普通订单
    TRadioButton* RadioButton3;     // 加密订单
    TRadioButton* RadioButton4;     // 京东订单
    TLabel* Label2;                 // first file row's label
    TEdit* Edit1;                   // order report file
    TSpeedButton* SpeedButton1;
    TLabel* Label1;                 // 宝贝报表文件：
    TEdit* Edit2;                   // item report file, or the one source file
    TSpeedButton* SpeedButton2;
    TLabel* Label4;                 // 点击下载报表文件
    TLabel* Label5;                 // 下载模板
    TSpeedButton* SpeedButton6;     // 导入
    TSpeedButton* SpeedButton9;     // 帮助
    TPanel* Panel4;                 // help panel
    TMemo* Memo1;
    TSpeedButton* SpeedButton7;     // 参考格式导入模板
    TSpeedButton* SpeedButton3;     // 固定格式导入模板1
    TSpeedButton* SpeedButton28;    // 固定格式导入模板2
    TSpeedButton* SpeedButton4;     // 固定格式导入模板3
    TButton* Button1;               // 关闭 the help panel
    TOpenDialog* OpenDialog1;
    TTimer* Timer1;                 // waits for the encrypted file's extraction
    TTimer* Timer2;                 // waits for the mapped import's source being opened

    QString countCaption;
    TMyThread* importThread = nullptr;   // the worker last started; it frees itself
    QString sourceChannel;          // channel of the mapped import's source

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void RadioButton4Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void Label4Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton28Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void Label5Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);

    // The mapped road: opens the source named in Edit2 on a worker, under the progress
    // box with 取消, and shows the mapping dialog once its header is read.
    void openSource();
    // The report-file and fixed-template road.
    void startImportWorker();

private:
    // The layout of the mode checked, whatever mode came before: what opening the window
    // in that mode shows; the source file's edit starts empty.
    void showMode();
    void openProgramFile(const QString& name);

    void sourceOpened();

    std::future<archive::Result> extraction_;
    std::unique_ptr<RunningWorker> extracting_;
    // The source being opened: the table, or the message for the seller. A cancelled
    // opening is let finish and its table dropped.
    struct OpenedSource {
        std::unique_ptr<SourceTable> table;
        QString failure;
        bool csv = false;
    };
    std::future<OpenedSource> opening_;
    std::shared_ptr<std::atomic<bool>> openingCancelled_;
    std::unique_ptr<RunningWorker> openingRuns_;
};

extern TForm18* Form18;

// The first line of a CSV file (GBK or UTF-8) starts with one of the fixed templates'
// headers.
bool startsWithFixedHeader(const QString& path);
