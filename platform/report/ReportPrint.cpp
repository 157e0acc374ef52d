// The report's way to paper: its own PDF handed to the print queue as one job.
#include "PreviewForm.h"
#include "Printers.h"
#include "Report.h"
#include <QFileInfo>

QString Report::Print(const std::vector<PreparedPage>& pages)
{
    if (pages.empty()) return QStringLiteral("没有可打印的模板，请重新选择模板。");
    const QSize pageSize(pages.front().width, pages.front().height);
    const PrintJobResult result =
        submitPdf(resolvePrinter(printerName_), PdfOf(pages), QFileInfo(fileName_).completeBaseName(), pageSize);
    return result.jobId > 0 ? QString() : result.error;
}

void Report::ShowPreview()
{
    std::vector<PreparedPage> pages = Prepare();
    PreviewForm form(nullptr, pages, [this, &pages] { return Print(pages); });
    form.ShowModal();
}
