// The four jobs: design, preview and print of waybills and delivery notes, and the
// picking list.
#include "TForm1.h"
#include "IniFiles.h"
#include "NumberWanted.h"
#include "OrderDatabaseTrouble.h"
#include "Parcels.h"
#include "PrintRecord.h"
#include "PrintedMarks.h"
#include <optional>

namespace {
const QString defaultPrinter = QStringLiteral("默认打印机");

// The order id of a single-order job, as the main program passes it: digits only,
// since it goes into the statement.
QString orderIdText(const QString& text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok) throw Exception(QStringLiteral("订单编号无效：") + text);
    return QString::number(id);
}

bool isWaybillKind(int kind) { return kind >= 21 && kind <= 23; }
}

void TForm1::Button1Click(TObject*)
{
    jobKind = taskKind;
    const bool waybill = isWaybillKind(taskKind);
    if (!(waybill ? openWaybillTemplate() : openNoteTemplate())) return;
    ADOQuery1->Close();
    if (waybill) {
        ADOQuery1->SQL()->SetText(QStringLiteral("select * from shou"));
        ADOQuery1->Open();
        if (!taskText1.isEmpty()) ADOQuery1->Locate(QStringLiteral("id"), taskText1);
    } else {
        const QString id = taskText1.isEmpty() ? QStringLiteral("0") : orderIdText(taskText1);
        ADOQuery1->SQL()->SetText(QStringLiteral("select * from shou where id=") + id);
        ADOQuery1->Open();
    }
    design();
}

void TForm1::Button2Click(TObject*)
{
    jobKind = taskKind;
    const bool waybill = isWaybillKind(taskKind);
    if (!(waybill ? openWaybillTemplate() : openNoteTemplate())) return;
    if (waybill) bfpr();
    ADOQuery1->Close();
    ADOQuery1->SQL()->SetText(QStringLiteral("select * from shou where id=") + orderIdText(taskText1));
    ADOQuery1->Open();
    // An order of several parcels is previewed with its first.
    takeParcel(parcelPages(orderParcels(ADOQuery1), QString()).first());
    RMReport1->ShowPreview();
}

void TForm1::Button3Click(TObject*)
{
    jobKind = taskKind;
    const bool waybill = isWaybillKind(taskKind);
    if (!(waybill ? openWaybillTemplate() : openNoteTemplate())) return;
    if (waybill) bfpr();
    ADOQuery1->Close();
    if (taskText1 == QStringLiteral("0")) {
        ADOQuery1->SQL()->SetText(QStringLiteral("select * from shou where gid=1 and ") + taskText2);
        ADOQuery1->Open();
        printBatch();
        return;
    }
    ADOQuery1->SQL()->SetText(QStringLiteral("select * from shou where id=") + orderIdText(taskText1));
    ADOQuery1->Open();
    if (ADOQuery1->IsEmpty()) throw Exception(QStringLiteral("订单不存在：") + taskText1);

    // The number request marks the order printed: that stands only once its pages are out.
    std::optional<PrintedMarks> unnumbered;
    if (waybill && electronicNumberWanted(templateGroup(), ADOQuery2->FieldByName(QStringLiteral("name"))->AsString(),
                                          numberMarksOf(ADOQuery1), OtherTemplate::SeveralParcelsKeep)) {
        unnumbered = PrintedMarks::of(ADOQuery1, ADOQuery7, false);
        requestOutcome = getwayb();
        if (requestOutcome == 0) return;
        if (requestOutcome == 6) {
            ShowMessage(QStringLiteral("已申请退款订单！"));
            return;
        }
    }

    const PrintedMarks before = unnumbered ? *unnumbered : PrintedMarks::of(ADOQuery1, ADOQuery7, !waybill);
    sentJobs.clear();
    try {
        printOrder();
    } catch (...) {
        if (unnumbered) unnumbered->restore(ADOQuery1, ADOQuery7);
        throw;
    }
    // The main program marks a single order printed only on this: every page set of
    // it reached the printer. A refused page set threw before here. Its jobs are on
    // record first, so that one the printer aborts or cancels later sets it back. The
    // number request's marks are on the row already: until the main program stamps its
    // own (a kill may come first), they are the ones a failed job sets back.
    std::optional<TDateTime> requestMarks;
    if (unnumbered) requestMarks = ADOQuery1->FieldByName(QStringLiteral("printime"))->AsDateTime();
    try {
        recordPrint(ADOQuery7, {RMReport1->ResolvedPrinter(), sentJobs, before, orderName()}, requestMarks);
    } catch (const DatabaseTrouble& trouble) {
        // The pages are out: unmarked, the order must not look as if it never printed;
        // marked by its number's write, it stays so without the record that would set it
        // back should the printer drop the pages.
        throw OrderDatabaseStop(orderDatabaseNotice(trouble, ADOConnection1, unmarkedPrintText(orderName(), unnumbered.has_value())));
    }
    taskResult = 1;
}

void TForm1::printOrder()
{
    RMReport1->SetPrinterName(TIniFile(settingsPath()).ReadString(templateSection, QStringLiteral("PrinterName"), defaultPrinter));
    // One page set per parcel asked for, in the order asked.
    for (const ParcelPage& parcel : parcelPages(orderParcels(ADOQuery1), taskText2)) {
        takeParcel(parcel);
        printPageSet();
    }
}

void TForm1::takeParcel(const ParcelPage& parcel)
{
    printWaybillNo = parcel.number;
    parcelCounter = parcel.place;
    fillPending = 1;
}

void TForm1::Button4Click(TObject*)
{
    jobKind = taskKind;
    ADOQuery6->Close();
    ADOQuery6->SQL()->SetText(QStringLiteral("select 品名,商家编码,规格,sum(数量) as 数量 from shou where ") + taskText1 +
                              QStringLiteral(" group by 品名,商家编码,规格"));
    ADOQuery6->Open();
    templateSection = QStringLiteral("A4b.rmf");
    if (!loadTemplate(templateSection)) return;
    if (taskKind == 27) {
        design();
    } else if (taskKind == 28) {
        RMReport1->ShowPreview();
    } else {
        RMReport1->SetPrinterName(TIniFile(settingsPath()).ReadString(templateSection, QStringLiteral("PrinterName"), defaultPrinter));
        fillPending = 1;
        printPageSet();
    }
}

TForm1::PageSetSent TForm1::sendPageSet(const QString& printer)
{
    const std::vector<PreparedPage> pages = RMReport1->Prepare();
    if (const QString refused = Report::RefusedContent(pages); !refused.isEmpty())
        return {PageSetSent::OrderRefused, QStringLiteral("订单%1没有打印：%2").arg(orderName(), refused), 0};
    const QString error = printer.isEmpty() ? RMReport1->Print(pages) : RMReport1->Print(pages, printer);
    if (!error.isEmpty()) return {PageSetSent::PrinterFailed, error, 0};
    return {PageSetSent::Accepted, QString(), RMReport1->LastJobId()};
}

void TForm1::printPageSet()
{
    const PageSetSent sent = sendPageSet();
    if (sent.outcome != PageSetSent::Accepted) throw Exception(sent.message);
    sentJobs << sent.jobId;
}

QString TForm1::orderName() const
{
    auto text = [this](const char* column) {
        const TField* field = ADOQuery1->FindField(QString::fromUtf8(column));
        return field ? field->AsString() : QString();
    };
    return noticeOrderName(text("tid"), text("姓名"));
}
