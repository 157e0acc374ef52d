// The report's way to paper: its own PDF handed to the print queue as one job.
#include "BarCode.h"
#include "Printers.h"
#include "Report.h"
#include "ReportPainter.h"
#include <QFileInfo>

// Stops at the first bar code, in page and then view order, that encodeBarCode refuses and returns
// its message. A bar code with an empty text is passed over, so a blank field does not hold back
// the job.
QString Report::RefusedContent(const std::vector<PreparedPage>& pages)
{
    for (const PreparedPage& page : pages)
        for (const ReportView& view : page.views)
            if (view.kind == ViewKind::BarCode && !view.text.isEmpty())
                if (const QString error = encodeBarCode(view.symbology, view.text).error; !error.isEmpty()) return error;
    return QString();
}

QString Report::ResolvedPrinter() const
{
    if (const QString printer = resolvePrinter(printerName_); !printer.isEmpty()) return printer;
    return printerName_.isEmpty() ? QStringLiteral("默认打印机") : printerName_;
}

QString Report::Print(const std::vector<PreparedPage>& pages, const QString& printer)
{
    if (pages.empty()) return QStringLiteral("没有可打印的模板，请重新选择模板。");
    if (const QString refused = RefusedContent(pages); !refused.isEmpty()) return refused;
    // The whole job asks for the first page's paper size, whatever the later pages measure;
    // front() relies on the empty check above.
    const PrintJobResult result = submitPdf(printer, PdfOf(pages), QFileInfo(fileName_).completeBaseName(),
                                                  pdfPageSizeUm(pages.front()));
    // A failed submission leaves lastJobId_ at the previous job's number.
    if (result.jobId > 0) lastJobId_ = result.jobId;
    return result.jobId > 0 ? QString() : result.error;
}
