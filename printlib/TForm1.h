#pragma once
// The print library's never-shown window: it holds the library's state between
// calls, its own connection to the order database, the queries, the report and
// the four buttons whose click handlers are the jobs TaskKeys runs.
#include "ADODB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "IdHTTP.h"
#include "Report.h"
#include "StdCtrls.h"
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <cstdint>
#include <memory>

class TForm2;
struct ParcelPage;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

    // ---------------- Components ----------------
    TADOConnection* ADOConnection1;
    TADOQuery* ADOQuery1;   // the job's order rows ("收方")
    TADOQuery* ADOQuery2;   // the waybill-template list
    TADOQuery* ADOQuery3;   // the shop list, natural order
    TADOQuery* ADOQuery4;   // the delivery-note list, read once per library life
    TADOQuery* ADOQuery5;   // a delivery note's goods ("发货明细")
    TADOQuery* ADOQuery6;   // the picking list's rows ("备货单")
    TADOQuery* ADOQuery7;   // updates over a merged order's rows
    TADOQuery* ADOQuery8;   // postcode lookup in the region table
    Report* RMReport1;
    TIdHTTP* IdHTTP1;
    TButton* Button1;       // 设计
    TButton* Button2;       // 预览
    TButton* Button3;       // 打印
    TButton* Button4;       // 备货单

    // ---------------- State kept between calls ----------------
    int32_t taskKind = 0;
    int32_t templateRecNo = 0;
    QString taskText1;
    QString taskText2;
    int32_t senderRecNo = 0;
    int32_t dpiClass = 0;
    int64_t serverTimeBase = 0;
    int32_t taskResult = 0;         // what TaskKeys returns: 0, 1 or 2
    int32_t fillPending = 0;        // 1: fill the report variables at the next report event
    int32_t parcelCounter = 0;      // the place among the order's parcels of the page set printed
    int32_t watermarkMode = 0;      // destination-code block: 0 none, 1 bitmap, 2 grey memo
    QString relayWaybillUrl;        // waybgeta1.jsp on the shop's relay base
    QString templateSection;        // "<id>.rmf": the file in rept/ and the section in rm.dba
    QString printWaybillNo;         // the number the page set being prepared carries
    int32_t requestOutcome = 0;     // of the last number request: 0 failed, 1 obtained, 6 refunded
    int32_t jobKind = 0;            // taskKind as the running job saw it (the batch dialog reads it)
    int32_t codeDepth = 3;          // destination-code depth 0-9 of the template in use

    // The destination-code picture of templates in watermark mode 1, and its font.
    QImage codePicture;
    QFont codePictureFont;
    QColor codePictureColour;
    QString codeText;               // the destination code as last drawn
    // The waybill template as adapted for the job: each page set starts from it, so
    // nothing one order set on a view carries over to the next order of a batch.
    ReportTemplate adaptedTemplate;

    // ---------------- The call ----------------
    // Stores one call's arguments; texts are GBK and copied at once.
    void storeCall(int32_t kind, int32_t tplRow, const char* text1, const char* text2, int32_t shopRow, int32_t dpi,
                   uint32_t timeLo, uint32_t timeHi);
    // Re-reads the shop list, positions it and picks the relay base by the shop's ver.
    void prepareJob();
    // Moves to a 1-based row; a row the set lacks is an error naming `what`.
    static void moveToRow(TADOQuery* query, int recNo, const QString& what);
    // "Now" as the main program counts it: the time base plus the tick count.
    QDateTime now() const;

    // ---------------- Handlers ----------------
    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);   // design
    void Button2Click(TObject* Sender);   // preview
    void Button3Click(TObject* Sender);   // print
    void Button4Click(TObject* Sender);   // picking list
    void design();                        // the designer with the library's title bar
    void bfpr();                          // adapt a loaded waybill template before preview and print
    void RMReport1BeforePrint(ReportView& view);
    void RMReport1AfterPrint(ReportView& view);

    // ---------------- Waybill numbers (TForm1_waybill.cpp) ----------------
    // Each requests a number for the order current in ADOQuery1, writes it and
    // marks the order; 1 obtained, 0 failed (message shown), 6 refunded order.
    int getwayb();    // the channel by the template's numbo and the shop's type

    // ---------------- Batch print dialog (TForm2.cpp) ----------------
    // Creates Form2 beside this window.
    void createBatchDialog();
    // Runs the batch over ADOQuery1 in Form2, modally; sets taskResult.
    void printBatch();

    // ---------------- Helpers of the jobs ----------------
    QString programDir() const;           // the folder that holds the library, ending in "/"
    QString reptPath(const QString& file) const { return programDir() + QStringLiteral("rept/") + file; }
    QString settingsPath() const { return programDir() + QStringLiteral("rm.dba"); }
    // Loads rept/<file>; a missing or broken file is shown and answers false, so the
    // job ends instead of printing whatever the report held before.
    bool loadTemplate(const QString& file);
    // The template row of a waybill or delivery-note job, positioned.
    bool openWaybillTemplate();
    bool openNoteTemplate();
    // One page set sent to the report's printer (or to exactly `printer`): accepted by
    // the print queue (with its job id), refused for the order's own data (a bar code
    // its symbology cannot encode: no other order is concerned), or refused by the printer.
    struct PageSetSent {
        enum Outcome { Accepted, OrderRefused, PrinterFailed } outcome = Accepted;
        QString message;
        int jobId = 0;
    };
    PageSetSent sendPageSet(const QString& printer = QString());
    // The same for a single job: any refusal raises its message; an accepted one
    // joins sentJobs.
    void printPageSet();
    QList<int> sentJobs;
    // Every page set of the single order in ADOQuery1, one per waybill number it prints.
    void printOrder();
    // The next page set carries this parcel's number and place.
    void takeParcel(const ParcelPage& parcel);
    // The current order as the seller knows it, for messages.
    QString orderName() const;
    // id and group of the waybill template in use (ADOQuery2).
    QString templateId() const;
    QString templateGroup() const;
};

extern TForm1* Form1;
extern TForm2* Form2;
