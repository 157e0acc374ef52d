/*
 * Keeps its own set of prepared pages and draws one at a time as an image inside a scroll box. The
 * buttons change only the page index or the zoom and then call showPage(), which refreshes button
 * states and label, renders the page and leaves its horizontal position to placePage(). Resizing
 * calls placePage() alone, so the page is moved but not rendered again.
 */
#include "PreviewForm.h"
#include "Dialogs.h"
#include "ReportPainter.h"
#include <QFileInfo>

namespace {
// Must stay in ascending order and contain the starting zoom, since zoomBy() looks up the current
// value here and moves by position.
const int ZoomSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};
constexpr int ToolBarHeight = 36;

// Picture views whose file could not be read print blank: the seller is told which.
QString missingPictures(const std::vector<PreparedPage>& pages)
{
    QStringList names;
    for (const PreparedPage& page : pages)
        for (const ReportView& view : page.views)
            if (view.kind == ViewKind::Picture && view.picture.isNull() && !view.text.isEmpty())
                names << QFileInfo(view.text).fileName();
    // A picture repeated on many pages is named once; names are compared without their folders.
    names.removeDuplicates();
    if (names.isEmpty()) return QString();
    return QStringLiteral("图片文件%1不存在或无法读取，打印时为空白").arg(names.join(QStringLiteral("、")));
}

// Moves left on by 78, the button's 72 and a gap of 6, so calls in sequence line up: 6, 84, 162
// and so on.
TButton* toolButton(PreviewForm* form, TWinControl* bar, const QString& caption, int& left)
{
    auto* b = new TButton(form);
    b->SetParent(bar);
    b->SetCaption(caption);
    b->SetBounds(left, 5, 72, 26);
    left += 78;
    return b;
}
}

PreviewForm::PreviewForm(TComponent* AOwner, std::vector<PreparedPage> pages, std::function<QString()> print)
    : TForm(AOwner), pages_(std::move(pages)), print_(std::move(print))
{
    SetCaption(QStringLiteral("打印预览"));
    SetBounds(0, 0, 960, 760);
    SetPosition(poScreenCenter);
    ToolBar = new TPanel(this);
    ToolBar->SetParent(this);
    int left = 6;
    PrintButton = toolButton(this, ToolBar, QStringLiteral("打印"), left);
    ZoomInButton = toolButton(this, ToolBar, QStringLiteral("放大"), left);
    ZoomOutButton = toolButton(this, ToolBar, QStringLiteral("缩小"), left);
    PriorButton = toolButton(this, ToolBar, QStringLiteral("上一页"), left);
    NextButton = toolButton(this, ToolBar, QStringLiteral("下一页"), left);
    CloseButton = toolButton(this, ToolBar, QStringLiteral("关闭"), left);
    PageLabel = new TLabel(this);
    PageLabel->SetParent(ToolBar);
    PageLabel->SetBounds(left + 10, 10, 150, 20);
    NoticeLabel = new TLabel(this);
    NoticeLabel->SetParent(ToolBar);
    NoticeLabel->SetBounds(left + 160, 10, 400, 20);
    NoticeLabel->Font()->SetColor(clRed);
    // Reads the member, because the parameter pages has already been moved from.
    NoticeLabel->SetCaption(missingPictures(pages_));
    PageArea = new TScrollBox(this);
    PageArea->SetParent(this);
    PageArea->SetColor(clGray);   // the white paper stands out
    PageImage = new TImage(this);
    PageImage->SetParent(PageArea);

    PrintButton->OnClick = [this](TObject*) {
        const QString error = print_();
        if (!error.isEmpty()) Application->MessageBox(error, QStringLiteral("打印"), MB_OK | MB_ICONERROR);
    };
    ZoomInButton->OnClick = [this](TObject*) { zoomBy(1); };
    ZoomOutButton->OnClick = [this](TObject*) { zoomBy(-1); };
    PriorButton->OnClick = [this](TObject*) {
        if (pageIndex_ > 0) --pageIndex_;
        showPage();
    };
    NextButton->OnClick = [this](TObject*) {
        if (pageIndex_ + 1 < int(pages_.size())) ++pageIndex_;
        showPage();
    };
    CloseButton->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    OnResize = [this](TObject*) {
        ToolBar->SetBounds(0, 0, Width(), ToolBarHeight);
        PageArea->SetBounds(0, ToolBarHeight, Width(), std::max(0, Height() - ToolBarHeight));
        placePage();
    };
    // Lays out the bar and the scroll box once by hand, so that showPage() centres the first page
    // in an area of the right width.
    OnResize(this);
    showPage();
}

// From 100, at position 3, a step of 1 gives 150; at 400 the clamp holds the last position, so
// zooming in further changes nothing.
void PreviewForm::zoomBy(int step)
{
    const auto at = std::find(std::begin(ZoomSteps), std::end(ZoomSteps), zoom_) - std::begin(ZoomSteps);
    zoom_ = ZoomSteps[std::clamp<long>(at + step, 0, std::size(ZoomSteps) - 1)];
    showPage();
}

void PreviewForm::showPage()
{
    PrintButton->SetEnabled(!pages_.empty());
    PriorButton->SetEnabled(pageIndex_ > 0);
    NextButton->SetEnabled(pageIndex_ + 1 < int(pages_.size()));
    // Without pages the buttons above are already disabled, and returning here keeps pages_ from
    // being indexed.
    if (pages_.empty()) {
        PageLabel->SetCaption(QStringLiteral("没有页面"));
        return;
    }
    PageLabel->SetCaption(QStringLiteral("第 %1 / %2 页    %3%").arg(pageIndex_ + 1).arg(pages_.size()).arg(zoom_));
    PaintOptions options;
    // On a 96 dpi screen, a zoom of 150 renders at 144 dpi.
    options.dpi = Screen->PixelsPerInch() * zoom_ / 100.0;
    const QImage page = pageImage(pages_[size_t(pageIndex_)], options);
    PageImage->Picture()->Bitmap()->setImage(page);
    // The new size must be set before placePage(), which centres by the image's width.
    PageImage->SetBounds(PageImage->Left(), 10, page.width(), page.height());
    placePage();
}

void PreviewForm::placePage()
{
    // Centred across the window; a page wider than it starts at the left edge.
    const int scrollBar = 20;
    // With a client width of 960, a page 800 wide goes to (960 - 20 - 800) / 2 = 70; one 1200 wide
    // would come out negative and is put at 10.
    PageImage->SetLeft(std::max(10, (PageArea->ClientWidth() - scrollBar - PageImage->Width()) / 2));
}
