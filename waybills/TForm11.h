#pragma once
// The ship window 发货: reports the ticked orders (or the current one) to the shop
// through the relay, up to 20 orders of one shop per request, one request per tick of
// its timer. The orders of a request are marked shipped once the shop has answered,
// in one write with the setting back of what it did not confirm: a program ended
// while the shop is silent leaves no order marked that the shop never confirmed.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "RunOrders.h"
#include "StdCtrls.h"
#include "Timers.h"
#include <QSet>
#include <vector>

class TForm11 : public TForm {
public:
    explicit TForm11(TComponent* AOwner);

    TPanel* Panel1;              // the top strip: caption 发货, dragged
    TSpeedButton* SpeedButton4;  // × on the strip
    TComboBox* ComboBox1;        // 发货方式
    TLabel* Label3;              // 已选快递：
    TLabel* Label4;              // the current template's carrier (hidden)
    TSpeedButton* SpeedButton5;  // 开始
    TSpeedButton* SpeedButton1;  // 取消
    TTimer* Timer1;

    void SpeedButton5Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);

    // The run's report so far, for the progress and the closing message.
    bool shipBatch = false;
    int shipSubmitted = 0;

private:
    // What the tick writes into one row once the shop has answered.
    struct RowWrite {
        qint64 id;
        bool shipped;       // 已发货, sendtime, outb 2 to 3
        bool untick;        // gid 0
        bool clearRefund;   // a refunding order shipped all the same
    };

    int mode() const { return shipMode; }
    // The row of that id as the current row of the run; false when it is gone.
    bool openRow(qint64 id);
    QString rowText(const char* name) const;
    int rowInt(const char* name) const;
    void takeBatch();
    bool takeSingle();
    // Adds one record of the current order row to its order's: carrier code, number,
    // 订单号 and, with `subOrder`, its oid.
    void addRecord(bool subOrder);
    void markRow(bool shipped, bool untick);
    // An order's records and row writes are gathered apart and join the tick's only
    // when every field of them reaches the relay as it stands; otherwise the order is
    // neither sent nor marked, and the closing box names it. closeOrder says which.
    void openOrder();
    bool closeOrder(const QString& tid);
    QString untravelledReport() const;
    // Writes the tick's rows and sets back the orders the shop refused and the
    // refunding ones the tick took, all or nothing.
    void writeTick(const QStringList& refused);
    // Sends the tick's records; false when the run stopped.
    bool sendTick();
    void stop(const QString& message, const QString& caption = QString());
    void endRun();

    // The orders of the run and its mode, taken when it starts: the seller may move the
    // order list or pick another mode in this window between ticks.
    RunOrders shipOrders{this};
    TADOQuery* row = nullptr;
    int shipMode = 0;
    int startRecNo = 0;
    QStringList refundTids;
    QString unshippedTids;
    QStringList untravelledTids;
    // The tick: its records, the session they go with, the tids they name, its writes
    // and where its refunding orders start in refundTids.
    QString shipRecords;
    QString tickSession;
    QString orderCode;
    QString orderNumber;
    QSet<QString> sentTids;
    std::vector<RowWrite> tickWrites;
    // The order being taken.
    QString orderRecords;
    std::vector<RowWrite> orderWrites;
    bool orderTravels = true;
    qsizetype tickRefundsFrom = 0;
    bool tickFull = false;
};

extern TForm11* Form11;
