// The report's way to paper: its own PDF handed to the print queue as one job.
#include "PreviewForm.h"
#include "Printers.h"
#include "Report.h"
#include "ReportPainter.h"
#include <QFileInfo>

QString Report::Print(const std::vector<PreparedPage>& pages)
{
    if (pages.empty()) return QStringLiteral("没有可打印的模板，请重新选择模板。");
    // With no printer to fall back on, the job goes to the one chosen, so the
    // seller is told which printer is missing.
    QString printer = resolvePrinter(printerName_);
    if (printer.isEmpty()) printer = printerName_;
    const PrintJobResult result = submitPdf(printer, PdfOf(pages), QFileInfo(fileName_).completeBaseName(),
                                                  pdfPageSizeUm(pages.front()));
    return result.jobId > 0 ? QString() : result.error;
}

void Report::ShowPreview()
{
    std::vector<PreparedPage> pages = Prepare();
    PreviewForm form(nullptr, pages, [this, &pages] { return Print(pages); });
    form.ShowModal();
}
