#pragma once
// The print task for the local print component: the "print" command for one order,
// printing or previewing its waybill with the seller's custom area. Every value put
// into the task is escaped after the component's own replacement of quotes, so that
// any text an order holds gives a valid command.
#include <QString>
#include <functional>
#include <optional>

class TDataSet;

// The current row's values by column name, as text (an order of shou, a shop of tuser).
using RowValues = std::function<QString(const QString& column)>;
RowValues rowValues(const TDataSet* dataSet);

// What the task needs of the template row (report).
struct TaskTemplate {
    QString code;    // carrier code
    QString did;     // the standard cloud template
    QString cmid;    // the seller's custom area, empty for the default one
    QString numbo;   // number channel: "" relay, "OT" gateway, "KT" the carrier's own account
};

// The issuer's encrypted print data of one waybill number of one order. It is used
// only for the order and number it came with, never for the next order printed.
struct PrintData {
    QString orderId;   // shou.id of the order's head row
    QString number;
    QString data;      // the members cut from the issuer's answer, from encryptedData on

    bool belongsTo(const QString& id, const QString& waybill) const
    {
        return !data.isEmpty() && orderId == id && number == waybill;
    }
};

// The print data an issuer's answer carries (members from encryptedData up to its
// first closing brace, backslashes removed), empty when it carries none.
QString cutPrintData(const QString& answer);

// Asks the issuer for one number's print data: its answer, or nothing when the
// request failed on the line.
using PrintDataFetch = std::function<std::optional<QString>(const QString& number)>;

struct PrintTaskInput {
    RowValues order;          // the order's head row
    RowValues shop;
    TaskTemplate tmpl;
    QString parcelNumber;     // the number of an order of one parcel; of several: the parcels asked for (Parcels.h)
    QString printer;          // empty for a preview
    qint64 taskId = 0;        // program time in seconds plus the order's place in the run
    PrintData* printData = nullptr;   // the last print data obtained; fetches replace it
    PrintDataFetch fetch;     // how print data is fetched; none: it cannot be
};

struct PrintTask {
    enum Status {
        Ready,          // `text` is the task
        NetworkFailed,  // a print-data request failed on the line: nothing to send
        NoPrintData,    // the order needs print data and none is to be had for it
    };
    Status status = Ready;
    QString text;
    QString documentId;   // the document the task prints, as its notices name it
};

PrintTask composePrintTask(const PrintTaskInput& input);

// Where the print component finds its templates: the standard one and the custom area.
QString standardTemplateAddress();
QString customAreaAddress();
