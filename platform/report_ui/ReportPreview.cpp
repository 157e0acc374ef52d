// The preview is a window: it lives with the report's windows, not with the renderer.
#include "PreviewForm.h"
#include "Report.h"

void Report::ShowPreview()
{
    std::vector<PreparedPage> pages = Prepare();
    PreviewForm form(nullptr, pages, [this, &pages] { return Print(pages); });
    form.ShowModal();
}
