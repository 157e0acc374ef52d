#pragma once
// The batch print dialog: prints the orders of a batch one at a time or in a run
// paced by the printer's queue, marking each order printed once the queue has taken
// its pages.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PrintedMarks.h"
#include "Printers.h"
#include "TForm1.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Timers.h"
#include <QHash>
#include <QList>
#include <QMap>
#include <optional>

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
    // The printer this dialog's pages go to, resolved when the dialog opens and again
    // only when the seller chooses another: one that goes away mid-run stops the run
    // and is named, rather than pages moving on to whatever printer is the default by then.
    QString runPrinter();
    // False when an offset box is refused: nothing is stored.
    bool saveSettings();
    void stepOffset(TEdit* edit, int by);
    // The thermal template's rule: the order has no usable number or routing marks yet.
    bool needsNumber() const;
    // Marks the current order printed once the queue has taken its pages (`jobs`);
    // `before` are its marks before its number request marked it, when it had one.
    void markPrinted(bool untick, const QList<int>& jobs, const std::optional<PrintedMarks>& before);
    // markPrinted, or, when the order database will not take the marks, the run stopped
    // naming the order whose pages went out unmarked: false.
    bool marked(bool untick, const QList<int>& jobs, const std::optional<PrintedMarks>& before);
    // The current order's number request (Form1->getwayb()); none when the order database
    // would not take the number and the run was stopped.
    std::optional<int> requestNumber();
    // The page sets of the current order, up to the first one not accepted; `jobs`
    // gets the accepted ones.
    TForm1::PageSetSent printWaybill(QList<int>& jobs);
    TForm1::PageSetSent printNote(QList<int>& jobs);
    // Handles a page set that was not accepted; false when the run must stop.
    bool refused(const TForm1::PageSetSent& sent);
    void showFinished();
    void cancelRun();
    // What one read of the queue tells of the marked orders' pages.
    void watch(const QueueState& queue);
    // The jobs of the marked orders whose end is not known yet.
    QList<int> watchedJobs() const;
    bool unsettledMarks() const;
    // Some marked order has pages in the queue still.
    bool waitingMarks() const;
    // The message naming the orders whose pages the printer aborted or cancelled; "" when none.
    QString failedOrders() const;
    // The batch row `row` was marked by this run and its pages came out, or may have:
    // 继续 does not send it again.
    bool printedByRun(int row) const;
    bool allSent() const;
    // The batch row printed next, and going there.
    int nextRow() const;
    void goToRow(int row);
    // The printer has gone, or aborted or cancelled an order's pages: the run stops
    // where it stands. Orders whose pages completed stay printed; the others are set
    // back to unprinted, and those whose pages may have come out (not held, not failed)
    // are named for the seller to check. 继续 starts again at the first order set back.
    void stopRun(const QString& problem);

    // An order marked printed by this run, as it was before, so that an order whose
    // pages never came out can be set back.
    struct MarkedOrder {
        PrintedMarks before;
        QString name;              // as the seller knows it, for messages
        int recNo = 0;             // its row in the batch
        QList<int> jobs;           // the print jobs of its pages
        QString printKey;          // its lasting record (PrintRecord.h), until this run settles it
        bool printed = false;      // the queue says every job of it completed
        bool failed = false;       // it says one was aborted or cancelled
        QList<int> completed;      // the jobs it says completed
        bool forgotten = false;    // every job ended, but the server forgot one (it keeps
                                   // no job history): whether it printed cannot be told
        bool waiting = false;      // some job was in the queue at the last read
        bool held = false;         // none had, and none could start: at the last read,
                                   // or sent to a printer that read stopped
    };
    void restore(const PrintedMarks& marks);
    // Sets an order of this run back and takes its print off the record.
    void restore(const MarkedOrder& order);
    // restore, unless the order database will not take it: then the order stays as this
    // run marked it, with its record, `trouble` says why, and false.
    bool setBack(const MarkedOrder& order, QString& trouble);
    void dropSettledPrint(const QString& printKey);
    QString pinnedName_;           // the report's printer as the seller chose it
    QString runPrinter_;
    bool printerStopped_ = false;  // at the last read of its queue
    QList<MarkedOrder> marked_;    // this run's marks, oldest first
    QList<MarkedOrder> purged_;    // marked, but their pages were cancelled at a pause
    QList<int> unsure_;            // rows set back whose pages may have come out (forgotten)
    QHash<int, int> jobParcel_;    // a waybill job: the place of its number in its order
    QMap<int, QList<int>> parcelsOut_;   // rows set back after a failed page: the places of
                                         // their numbers already out, not sent again
};
