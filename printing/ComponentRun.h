#pragma once
// What the print component's notifications do to a print run: a rendered waybill
// marks its order printed and a batch goes on to the next ticked order; a preview
// names its picture; a printer-settings reply fills the dialog. The print dialog
// owns the run and supplies what the run asks of it.
#include "ComponentNotice.h"
#include "SysUtils.h"
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

class TADOQuery;
class TDataSet;

class ComponentRun {
public:
    // What the next notification is read for.
    enum Mode { SettingsAsked = -2, SettingsSent = -1, Preview = 0, OneOrder = 1, Batch = 2 };
    // How a number request made while the batch advances ended (the number window's result).
    enum NumberResult { NumberObtained = 0, NumberHalts = 1, NumberSkipsOrder = 2 };

    struct Dialog {
        std::function<void(const PrinterSettingsReply&)> settingsRead;
        std::function<void(const QString& address)> showPreview;
        std::function<bool()> advancing;           // the dialog is shown and not paused
        std::function<NumberResult()> requestNumber;   // for the current order
        std::function<void()> numberHalted;        // the shop row goes back
        std::function<void(const QString& printer)> sendOrder;   // the task for the current order
        std::function<QString()> printer;
        std::function<void(const QString&)> progress;   // the progress label
        std::function<void()> ended;               // only "完成" left
        std::function<TDateTime()> now;
    };

    // `orders` is the order list (on the current order's head row), `scratch` a query
    // free for statements; `group` and `carrier` are the template's group and name.
    ComponentRun(TDataSet* orders, TADOQuery* scratch, Dialog dialog);

    // Handles one notification (UTF-8, as the component sent it); a text that is no
    // notification at all is reported to the seller and changes nothing.
    void recvcn(const QByteArray& utf8);
    // Goes on with a paused batch. The order sent last goes again while it has not been
    // reported rendered, whether its send failed or not; one that was goes on to the
    // next ticked order, so that nothing prints twice; an order whose number request
    // halted the run asks for its number again.
    void resume();
    // The id of the next task: `proposed` (the program's time plus sentCount) unless an
    // earlier task of this run of the program had it or a later one, then the one after
    // the last. A late notice of a cancelled print can then never pass for a new task's.
    qint64 newTaskId(qint64 proposed);
    // The print task of the current order went out (or was tried) under this id, with
    // this document: its rendered notification marks this order, wherever the list
    // stands by then, and whenever it comes.
    void taskSent(const QString& taskId, const QString& documentId);
    // The run is over (cancelled or finished): notices of its orders still mark them,
    // but move no run any more.
    void closeRun();
    // Goes on with the next ticked order after the current one.
    void advance();

    QString group;
    QString carrier;
    int componentMode = Preview;
    int tickedCount = 0;
    int sentCount = 0;
    int renderedSeen = 0;
    QString noticeText;     // the last notification
    QString parcelNumber;   // the number(s) of the order sent next
    bool awaitingRender = false;   // the order sent last has not been reported rendered
    bool halted = false;           // the current order's number request halted the run

private:
    struct SentOrder {
        int id = 0;
        QString tid;
        int orderCount = 1;
        QString document;
        int run = 0;
    };
    void rendered();
    void markPrinted(const SentOrder& order);
    void sendFromCurrent();
    bool needsNumber() const;

    TDataSet* orders_;
    TADOQuery* scratch_;
    Dialog dialog_;
    QMap<QString, SentOrder> sent_;   // by task id, until rendered
    QString lastTask_;                // the task of the order the run sent last
    qint64 lastTaskId_ = 0;
    int run_ = 0;                     // which run the tasks sent now belong to
};
