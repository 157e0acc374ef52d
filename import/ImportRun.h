#pragma once
// One run of the file import worker: reading and checking the files, the passes that
// write the orders, and the hand-over at the end. Runs on the worker's thread and
// reaches the windows only through TThread::Synchronize.
#include "ItemText.h"
#include "TMyThread.h"
#include "UnfinishedPass.h"

#include "SysUtils.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class FileChunks;
class OrderWriter;
struct ReportItem;

class ImportRun {
public:
    ImportRun(TMyThread& thread, const ImportFiles& files);
    ~ImportRun();
    void execute();

private:
    // The list's time window as its controls set it.
    struct ListDays {
        TDateTime from, to;
        QString fromHour, fromMinute, toHour, toMinute;
        bool byCreation = false;
    };
    static ListDays readListDays();   // on the window thread
    // The days the merge pass works on after a report import: they reach back to the day
    // before the last order stored was paid (`paidAt`), where that lies before them.
    static ListDays passDays(ListDays days, const QString& paidAt);
    static QString windowOf(const ListDays& days);

    // What the run needs of the windows, read once at its start.
    struct Settings {
        QString connectionString;
        QString shopType;        // the current shop's type: the channel of report orders
        bool useShortNames = false;
        GoodsNames shortNames;
        QStringList filterWords; // removed from an item's variant text
        qint64 timeBase = 0;
        QString programFolder;   // where a stop the seller could not be told is noted
        // The list's time window, that the merge pass works on: on the report road as the
        // run widens it, on the others as it is.
        ListDays listDays;
        QString listWindow;
    };

    void readSettings();

    // The passes (ReportImport.cpp, TemplateImport.cpp). Each stops between two orders
    // when the run is cancelled.
    void orderPass();
    void itemPass();
    void fillOrder(const std::vector<ReportItem>& items);   // the item rows of one order
    void templatePass();
    void widenTimeWindow();

    void counted();                   // one more row read: the progress line
    // Between two whole orders: waits there while the program asks whether to end, with
    // what was written stored; true when the run is to stop (取消, or the program's end).
    bool stopRequested();
    // An order of `lines` lines written, standing for `rows` of the pass's count;
    // commits a full batch.
    void orderWritten(int lines, int rows = 1);
    void commitAll();
    // A row whose values no column takes: what came before it is kept, and the run
    // stops with `what` naming the row.
    [[noreturn]] void refuseRow(const QString& what, const Exception& e);
    // `e`, met writing the order `what`, stops the run naming that order; a failure of the
    // order database itself passes on as it is, to be told in the program's words. Both
    // are called in the handler of `e`.
    [[noreturn]] static void stopAt(const QString& what, const Exception& e);
    // The next row of a pass's file by `next`; a row its reader refuses (one too long to
    // be a row) stops the run as refuseRow does.
    bool readRow(const std::function<bool()>& next);
    void message(const QString& text);
    // The run stopped before the end of its file: what it says, in a box or, when the
    // program is ending, in the note for the next start.
    // `trouble`, where the order database stopped it, is told through the program's
    // rule for its databases.
    void tellStop(const QString& why, const std::exception_ptr& trouble);
    void handOver();
    // The item pass: the first item row of an order read but not filled, or the row
    // after the last one read.
    void itemRead(const ReportItem& item, bool firstOfOrder);
    void orderFilled(int firstRow);

    TMyThread& thread_;
    ImportFiles files_;
    Settings settings_;
    std::unique_ptr<OrderWriter> writer_;
    // The merge pass owed to the orders stored, until the run has handed them to it.
    std::unique_ptr<PendingPass> pendingPass_;
    std::unique_ptr<FileChunks> orderFile_;    // the order report
    std::unique_ptr<FileChunks> sourceFile_;   // the item report or the fixed-layout file
    int counter_ = 0;                // rows read in this pass
    int stored_ = 0;                 // of them, written
    int committed_ = 0;              // of them, stored for good
    int ordersStored_ = 0;           // orders of the order or template pass stored for good
    int linesInBatch_ = 0;
    qint64 batchStartMs_ = 0;
    qint64 lastProgressMs_ = -1;
    QString lastPayTime_, committedPayTime_;
    bool inItemPass_ = false;
    int unreadRow_ = 1;              // the first record of the pass's file not yet written
    int committedUnread_ = 1;        // that record as of the last commit
    std::set<int> openOrders_;       // the item pass's orders read and not filled: first rows
    int lastReadRow_ = 0;
    // Item rows that found no line: the first item row of their order, and its number.
    std::vector<std::pair<int, QString>> unmatchedItems_;
};
