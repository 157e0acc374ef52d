/*
 * Turns the template's pages into prepared pages by moving a cursor down from the top margin.
 * run() lays out the template pages in turn; each starts with its own views and the page header,
 * takes the flowing bands in order, and ends with the page footer. When a band no longer fits
 * above footerTop_, the page is finished and another begun from the same template page. Views are
 * copied as they are placed, so expanded texts and shifted positions stay out of the template.
 */
#include "PageSetBuilder.h"
#include "Report.h"
#include "TDataSet.h"

namespace {
// Print order within a page: page views, page header, the flowing bands, page footer.
ReportView* firstView(ReportPage& page)
{
    if (!page.views.empty()) return &page.views.front();
    // MasterHeader stands here for all flowing bands, which are searched in their own order.
    for (BandKind kind : {BandKind::PageHeader, BandKind::MasterHeader, BandKind::PageFooter}) {
        for (ReportBand& band : page.bands) {
            const bool flowing = band.kind != BandKind::PageHeader && band.kind != BandKind::PageFooter;
            const bool wanted = kind == BandKind::MasterHeader ? flowing : band.kind == kind;
            if (wanted && !band.views.empty()) return &band.views.front();
        }
    }
    return nullptr;
}
}

std::vector<PreparedPage> PageSetBuilder::run()
{
    ReportTemplate& t = report_.template_;
    for (ReportPage& page : t.pages) {
        firstPending_ = firstView(page);
        if (firstPending_) break;
    }
    // Fires before any page is measured, so sizes and margins the handler changes still count in
    // the layout.
    if (firstPending_ && report_.OnBeforePrint) report_.OnBeforePrint(*firstPending_);
    for (size_t i = 0; i < t.pages.size(); ++i) layOutPage(i);
    // The pages are moved out, so a builder serves for one run.
    return std::move(pages_);
}

ReportBand* PageSetBuilder::pageBand(int kind)
{
    for (ReportBand& band : report_.template_.pages[pageIndex_].bands)
        if (int(band.kind) == kind) return &band;
    return nullptr;
}

void PageSetBuilder::startPage()
{
    ReportPage& page = report_.template_.pages[pageIndex_];
    const PageSettings* set = report_.settings_.page(pageIndex_);
    PreparedPage out;
    out.width = page.width;
    out.height = page.height;
    out.landscape = page.landscape;
    // A value in the settings wins over the template's; the margins below follow the same rule.
    out.paperBin = set && set->paperBin ? *set->paperBin : page.paperBin;
    out.background = page.background;
    pages_.push_back(std::move(out));

    const int marginTop = set && set->marginTop ? *set->marginTop : page.marginTop;
    const int marginBottom = set && set->marginBottom ? *set->marginBottom : page.marginBottom;
    ReportBand* footer = pageBand(int(BandKind::PageFooter));
    // Where the body must end: a height of 297000 with a bottom margin of 10000 and a footer of
    // 15000 gives 272000.
    footerTop_ = page.height - marginBottom - (footer ? footer->height : 0);
    cursor_ = marginTop;
    for (ReportView& view : page.views) placeView(view, 0, nullptr);
    if (ReportBand* header = pageBand(int(BandKind::PageHeader))) placeBand(*header, nullptr);
    // Set after the header is placed, so that cursor_ == bodyTop_ means that no flowing band is on
    // this page yet.
    bodyTop_ = cursor_;
}

void PageSetBuilder::finishPage()
{
    if (ReportBand* footer = pageBand(int(BandKind::PageFooter))) {
        cursor_ = footerTop_;
        placeBand(*footer, nullptr);
    }
}

void PageSetBuilder::ensureRoom(int height)
{
    // A band too tall for any page is placed at the top of the body all the same; a new page would
    // have no more room.
    if (cursor_ + height <= footerTop_ || cursor_ == bodyTop_) return;
    finishPage();
    startPage();
}

void PageSetBuilder::layOutPage(size_t index)
{
    pageIndex_ = index;
    startPage();
    auto& bands = report_.template_.pages[index].bands;
    for (size_t i = 0; i < bands.size(); ++i) {
        ReportBand& band = bands[i];
        switch (band.kind) {
        case BandKind::PageHeader:
        case BandKind::PageFooter:
            break;
        case BandKind::MasterHeader:
            // A header directly before its data is left to placeMaster(), which repeats it on each
            // page the records run on to.
            if (i + 1 < bands.size() && bands[i + 1].kind == BandKind::MasterData) break;
            [[fallthrough]];
        case BandKind::MasterFooter:
            ensureRoom(band.height);
            placeBand(band, nullptr);
            break;
        case BandKind::MasterData:
            placeMaster(band, i > 0 && bands[i - 1].kind == BandKind::MasterHeader ? &bands[i - 1] : nullptr);
            break;
        }
    }
    finishPage();
}

void PageSetBuilder::placeMaster(ReportBand& data, ReportBand* header)
{
    if (header) {
        // Room is asked for both together, so the header does not stand alone at the foot of a
        // page.
        ensureRoom(header->height + data.height);
        placeBand(*header, nullptr);
    }
    TDataSet* set = report_.DataSet(data.dataSet);
    // Without an open data set the band is printed once, with no record behind it.
    if (!set || !set->Active()) {
        ensureRoom(data.height);
        placeBand(data, nullptr);
        return;
    }
    // The data set's cursor is the caller's: it is put back where it was.
    const int recNo = set->RecNo();
    for (set->First(); !set->Eof(); set->Next()) {
        if (cursor_ + data.height > footerTop_ && cursor_ != bodyTop_) {
            finishPage();
            startPage();
            if (header) placeBand(*header, nullptr);
        }
        placeBand(data, set);
    }
    // A record number of 0 or less names no record to return to.
    if (recNo > 0) set->SetRecNo(recNo);
}

void PageSetBuilder::placeBand(ReportBand& band, TDataSet* dataSet)
{
    for (ReportView& view : band.views) placeView(view, cursor_, dataSet);
    cursor_ += band.height;
}

void PageSetBuilder::placeView(ReportView& view, int bandTop, TDataSet* dataSet)
{
    // The event has already fired for this view in run(). Clearing the pointer lets it fire again
    // if the view is placed on later pages.
    if (&view == firstPending_)
        firstPending_ = nullptr;
    else if (report_.OnBeforePrint)
        report_.OnBeforePrint(view);
    // Copied after the event, so what the handler changes in the view shows in this placing.
    ReportView placed = view;
    placed.top += bandTop;
    if (view.kind == ViewKind::Memo || view.kind == ViewKind::BarCode) {
        placed.text = report_.expand(view.text, dataSet);
    } else if (view.kind == ViewKind::Picture && view.picture.isNull() && !view.text.isEmpty()) {
        // A picture view without an image uses its text, once expanded, as the path of the file to
        // load.
        placed.text = report_.expand(view.text, dataSet);
        placed.picture = QImage(placed.text);   // a missing file leaves the view empty
    }
    pages_.back().views.push_back(std::move(placed));
    // The handler gets the template's view, not the placed copy, so its changes show only from the
    // next placing on.
    if (report_.OnAfterPrint) report_.OnAfterPrint(view);
}
