#pragma once
// The waybill-number window 获取单号: the carrier of the current thermal template,
// the branches of the shop's e-waybill subscription and their quantities, and the
// button that obtains numbers for the current order or, one per timer tick, for all
// ticked orders.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "RunOrders.h"
#include "Timers.h"
#include "WaybillMessages.h"
#include <QByteArray>
#include <QStringList>

class TADOQuery;
class WaybillAccountRow;

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* AOwner);

    TPanel* Panel1;           // the title strip: drags the window
    TSpeedButton* SpeedButton3;   // × on the title strip
    TLabel* Label1;           // 已选快递：
    TLabel* Label4;           // the template's carrier
    TLabel* Label2;           // 网点名称：
    TComboBox* ComboBox1;     // the branches
    TLabel* Label3;           // 可用数量：
    TLabel* Label6;           // quantity of the chosen branch
    TLabel* Label7;           // no e-waybill for this carrier yet: the apply link
    TSpeedButton* SpeedButton12;  // 复制链接地址
    TSpeedButton* SpeedButton1;   // 关闭
    TSpeedButton* SpeedButton5;   // 获取单号: sets Form1->numberFetchResult
    TTimer* Timer2;           // the batch run, one order list row per tick

    int shopRecNo = 0;          // row of the current shop in Form1->ADOTable1
    QString subscriptionReply;  // the last subscription answer that passed its checks
    QString printData;          // encrypted print data of the last relay or gateway number

    // The batch run's state, set up by the button and worked off by the timer. What the
    // run sends with is taken when it starts: the seller may change the template, the
    // shop or the order list between two ticks.
    struct BatchSetup {
        int channel = 0;
        WaybillSender sender;     // the e-waybill account row
        QByteArray credential;    // its sess (relay) or sesst (gateway)
        WaybillTemplate tmpl;
        QString carrierName;      // the template tab's caption, written into 快递
    };
    BatchSetup batchSetup;
    RunOrders batchOrders{this};  // the ticked orders, taken when the run starts
    QByteArray batchRequestHead;
    QString batchTotal;
    int batchObtained = 0;
    int batchFailed = 0;
    QStringList batchFailedOrders;   // tid of the orders counted in batchFailed, named at the end
    int batchFocusRecNo = 1;
    QStringList batchHeldBack;    // tids of orders the run could not send as they stand
    QStringList batchUnused;      // what names the numbers given before that no longer fit their order

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);   // waybills/NumberButton.cpp
    // The number of the order on the list query's row (its first row, grid on it) for a
    // preview or print: the click in mode 1; answers numberFetchResult.
    int requestForPrint();
    void Timer2Timer(TObject* Sender);         // waybills/BatchNumberRun.cpp
    void ComboBox1Change(TObject* Sender);
    void Label7Click(TObject* Sender);
    void SpeedButton12Click(TObject* Sender);

private:
    // NumberButton.cpp: the button's road, the request for one order, and the set-up
    // of a batch.
    void askForNumber();
    void requestOne(int mode, WaybillAccountRow* account);
    void startBatch();
    // BatchNumberRun.cpp
    void endBatch();
    void stopBatch(const QString& message);
    void stopForLackOfNumbers();
    bool requestForRow(TADOQuery* order, int recNo);
    QString applyPageAddress() const;
};

extern TForm12* Form12;
