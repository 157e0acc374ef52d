#pragma once
// The batch print dialog: prints the orders of a batch one at a time or in a run
// paced by the printer's queue, marking each order printed once the queue has taken
// its pages.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Printers.h"
#include "TForm1.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Timers.h"
#include <QList>

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* AOwner);

    TPanel* Panel1;              // title strip
    TLabel* Label6;              // progress "n / total"
    TSpeedButton* SpeedButton2;  // close
    TComboBox* ComboBox1;        // printer
    TGroupBox* GroupBox1;        // 打印偏移
    TEdit* Edit1;                // vertical offset, cm
    TUpDown* UpDown1;
    TEdit* Edit2;                // horizontal offset, cm
    TUpDown* UpDown2;
    TPanel* Panel3;
    TBitBtn* BitBtn1;            // 单张 / 下一张
    TPanel* panel86;
    TBitBtn* BitBtn2;            // 全部 / 暂停 / 继续
    TPanel* Panel2;
    TBitBtn* BitBtn3;            // 取消 / 完成
    TTimer* Timer1;

    int runPosition = 0;
    int batchTotal = 0;
    int queuedPages = 0;
    int shownPosition = 0;
    int noteIndex = 0;
    int noteCount = 0;
    int offsetsChanged = 0;
    int printerChanged = 0;

    void FormShow(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);

private:
    bool isNoteBatch() const;
    QString printerName() const;
    // The printer this run watches, resolved when the seller names it: one that goes
    // away mid-run stops the run rather than the watch moving on to another printer.
    QString runPrinter();
    void saveSettings();
    void stepOffset(TEdit* edit, double by);
    // The thermal template's rule: the order has no usable number or routing marks yet.
    bool needsNumber() const;
    void markWaybill(bool untick, const QList<int>& jobs);
    TForm1::PageSetSent printWaybill(QList<int>& jobs);
    // Handles a page set that was not accepted; false when the run must stop.
    bool refused(const TForm1::PageSetSent& sent);
    void showFinished();
    void cancelRun();
    // Marks of orders whose pages have left a queue that is still there are sure.
    void confirmPrinted(const QueueState& queue);
    bool unconfirmedMarks() const;
    // The printer has gone: the run stops where it stands, orders whose pages had not
    // left its queue are set back to unprinted, and 继续 starts again at the first
    // order not printed.
    void stopRun(const QString& problem);

    // An order marked printed by this run, as it was before, so that an order whose
    // pages were taken off the queue unprinted can be set back on cancel.
    struct MarkedOrder {
        qint64 rowKey = 0;
        QString tid;
        bool merged = false;
        bool wasPrinted = false;
        int outb = 0;
        QString printime;
        int gid = 0;
        int recNo = 0;             // its row in the batch
        QList<int> jobs;           // the print jobs of its pages
        bool confirmed = false;    // its jobs left the printer's queue
    };
    void restore(const MarkedOrder& order);
    QString pinnedName_;           // the printer's name as the seller chose it
    QString runPrinter_;
    QList<MarkedOrder> marked_;    // this run's marks, oldest first
    QList<MarkedOrder> purged_;    // marked, but their pages were cancelled
};
