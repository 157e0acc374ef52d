/*
 * Carries out the designer's edits on a report template: finding what lies under a point,
 * selecting, moving, inserting, pasting and undoing. Positions are in micrometres; a view inside a
 * band is stored relative to the band, and placeOf turns that into a place on the page. Undo keeps
 * whole templates, which beginChange saves before an edit. The edits call it themselves except
 * moveSelection and resizeSelection, whose caller must do so first. Views are selected by name,
 * and either views or one band are selected, not both.
 */
#include "DesignDocument.h"
#include <QRegularExpression>
#include <cmath>

void DesignDocument::setPageIndex(int index)
{
    // Needs at least one page, or the upper bound falls below 0. Undo and redo rely on the clamp
    // when the page shown no longer exists.
    pageIndex_ = std::clamp(index, 0, int(report_.Template().pages.size()) - 1);
    clearSelection();
}

int DesignDocument::bandTop(const ReportBand& band)
{
    int top = page().marginTop;
    for (const ReportBand& b : page().bands) {
        // Compares addresses, so pass the page's own band; a copy would yield the end of all
        // bands. With a margin of 10000 and bands of 8000 and 6000, a third band starts at 24000.
        if (&b == &band) break;
        top += b.height;
    }
    return top;
}

QRect DesignDocument::placeOf(const ReportView& view)
{
    int top = view.top;
    // Only a view found inside a band is shifted; a page view keeps its own top.
    for (const ReportBand& band : page().bands)
        for (const ReportView& v : band.views)
            if (&v == &view) top += bandTop(band);
    return QRect(view.left, top, view.width, view.height);
}

ReportView* DesignDocument::viewAt(QPoint um)
{
    ReportView* found = nullptr;
    // A later match replaces an earlier one, so of overlapping views the last in the list wins.
    const auto consider = [&](ReportView& v) {
        // A line of no height still takes a click within half a millimetre of it.
        if (placeOf(v).adjusted(-500, -500, 500, 500).contains(um)) found = &v;
    };
    for (ReportBand& band : page().bands)
        for (ReportView& v : band.views) consider(v);
    for (ReportView& v : page().views) consider(v);   // page views lie on top
    return found;
}

int DesignDocument::bandAt(QPoint um)
{
    const auto& bands = page().bands;
    for (size_t i = 0; i < bands.size(); ++i) {
        // The lower edge is excluded, so a point on the border of two bands belongs to the lower
        // one.
        const int top = bandTop(bands[i]);
        if (um.y() >= top && um.y() < top + bands[i].height && um.x() >= 0 && um.x() <= page().width) return int(i);
    }
    return -1;
}

void DesignDocument::select(const QString& name, bool add)
{
    if (!add) selection_.clear();
    selectedBand_ = -1;
    if (!selection_.contains(name)) selection_ << name;
}

void DesignDocument::selectWithin(const QRect& um, bool add)
{
    if (!add) clearSelection();
    const auto consider = [&](const ReportView& v) {
        // A line has no height or no width: it counts by the ground it covers.
        if (um.intersects(placeOf(v).adjusted(0, 0, 1, 1)) && !selection_.contains(v.name)) selection_ << v.name;
    };
    for (const ReportView& v : page().views) consider(v);
    for (const ReportBand& band : page().bands)
        for (const ReportView& v : band.views) consider(v);
    // When adding with nothing caught and no view selected, a selected band stays selected.
    if (!selection_.isEmpty()) selectedBand_ = -1;
}

void DesignDocument::clearSelection()
{
    selection_.clear();
    selectedBand_ = -1;
}

void DesignDocument::selectBand(int index)
{
    selection_.clear();
    selectedBand_ = index >= 0 && index < int(page().bands.size()) ? index : -1;
}

std::vector<ReportView*> DesignDocument::selectedViews()
{
    std::vector<ReportView*> views;
    for (const QString& name : selection_)
        if (ReportView* v = report_.FindView(name)) views.push_back(v);
    return views;
}

// Takes the template as it was before the edit. Undone states no longer follow from the new one,
// so redo is emptied.
void DesignDocument::recordChange(ReportTemplate before)
{
    undo_.push_back(std::move(before));
    redo_.clear();
    modified_ = true;
}

void DesignDocument::beginChange()
{
    recordChange(report_.Template());
    start_.clear();
    // moveSelection and resizeSelection work from these copies, so the selection must be set
    // before beginChange.
    for (ReportView* v : selectedViews()) start_.push_back(*v);
}

QString DesignDocument::freeName(const QString& stem) const
{
    const QStringList names = report_.Template().viewNames();
    // Takes the lowest free number: with memo1 and memo3 in use, "memo" gives memo2.
    for (int n = 1;; ++n)
        if (!names.contains(stem + QString::number(n))) return stem + QString::number(n);
}

ReportView& DesignDocument::insertView(ViewKind kind, QPoint at, const QString& text)
{
    // Both tables are indexed by the value of ViewKind, so their order must follow the enum. Sizes
    // are in micrometres; a line starts 30 mm long with no height.
    static const char* stems[] = {"memo", "Picture", "bar", "line", "rect"};
    static const QSize sizes[] = {{30000, 6000}, {20000, 20000}, {60000, 15000}, {30000, 0}, {30000, 20000}};
    clearSelection();
    beginChange();
    ReportView v;
    v.kind = kind;
    v.name = freeName(QLatin1String(stems[int(kind)]));
    v.left = snap(at.x());
    v.top = snap(at.y());
    v.width = sizes[int(kind)].width();
    v.height = sizes[int(kind)].height();
    v.text = text;
    page().views.push_back(v);
    selection_ = {v.name};
    return page().views.back();
}

void DesignDocument::moveSelection(int dx, int dy)
{
    for (const ReportView& was : start_) {
        if (ReportView* v = report_.FindView(was.name)) {
            // dx and dy count from beginChange, not from the previous call. Calls with 300 and
            // then 600 end at the start plus 600, so snapping errors do not add up during a drag.
            v->left = snap(was.left + dx);
            v->top = snap(was.top + dy);
        }
    }
}

void DesignDocument::resizeSelection(int dw, int dh)
{
    for (const ReportView& was : start_) {
        if (ReportView* v = report_.FindView(was.name)) {
            // Shrinking stops at 0; the left and top edges stay where they are.
            v->width = std::max(0, snap(was.width + dw));
            v->height = std::max(0, snap(was.height + dh));
        }
    }
}

void DesignDocument::deleteSelection()
{
    // A selected band goes together with the views in it.
    if (selectedBand_ >= 0) {
        beginChange();
        page().bands.erase(page().bands.begin() + selectedBand_);
        selectedBand_ = -1;
        return;
    }
    // Checked before beginChange, so deleting nothing leaves no undo step.
    if (selection_.isEmpty()) return;
    beginChange();
    auto drop = [this](std::vector<ReportView>& views) {
        std::erase_if(views, [this](const ReportView& v) { return selection_.contains(v.name); });
    };
    drop(page().views);
    for (ReportBand& band : page().bands) drop(band.views);
    selection_.clear();
}

void DesignDocument::placeBand(ReportBand band)
{
    auto& bands = page().bands;
    const BandKind kind = band.kind;
    // A page header goes behind the headers already there, other kinds before the first page
    // footer, and a footer last. In header, master data, footer, a new header lands at index 1,
    // new master data at 2 and a new footer at 3.
    auto at = std::find_if(bands.begin(), bands.end(), [kind](const ReportBand& b) {
        return b.kind == BandKind::PageFooter || (kind == BandKind::PageHeader && b.kind != BandKind::PageHeader);
    });
    if (kind == BandKind::PageFooter) at = bands.end();
    selectBand(int(bands.insert(at, std::move(band)) - bands.begin()));
}

void DesignDocument::addBand(BandKind kind, const QString& dataSet, int height)
{
    beginChange();
    placeBand(ReportBand{kind, height, dataSet, {}});
}

void DesignDocument::changeBand(BandKind kind, const QString& dataSet, int height)
{
    if (selectedBand_ < 0) return;
    beginChange();
    auto& bands = page().bands;
    ReportBand band = std::move(bands[size_t(selectedBand_)]);
    bands.erase(bands.begin() + selectedBand_);
    // A band of unchanged kind returns to its old index, while a new kind moves it where placeBand
    // wants it. Either way selectedBand_ then points at it, which the lines below depend on.
    if (band.kind != kind) {
        band.kind = kind;
        placeBand(std::move(band));
    } else {
        bands.insert(bands.begin() + selectedBand_, std::move(band));
    }
    ReportBand& changed = bands[size_t(selectedBand_)];
    changed.dataSet = dataSet;
    changed.height = height;
}

void DesignDocument::addPage()
{
    beginChange();
    ReportPage added;
    // Only size and orientation are taken over; the new page starts without the current one's
    // bands and views.
    added.width = page().width;
    added.height = page().height;
    added.landscape = page().landscape;
    report_.Template().pages.push_back(added);
    setPageIndex(int(report_.Template().pages.size()) - 1);
}

void DesignDocument::copySelection()
{
    copied_.clear();
    // Copies of the views, not names, so they can be pasted after the originals are deleted.
    for (ReportView* v : selectedViews()) copied_.push_back(*v);
}

void DesignDocument::paste()
{
    if (copied_.empty()) return;
    clearSelection();
    beginChange();
    for (ReportView v : copied_) {
        // Drops the trailing digits, so memo12 looks for a free "memo" number. Each view is added
        // before the next name is sought, which keeps the pasted names distinct.
        v.name = freeName(QString(v.name).remove(QRegularExpression(QStringLiteral("\\d+$"))));
        v.left += 2 * Grid;
        v.top += 2 * Grid;
        page().views.push_back(v);
        selection_ << v.name;
    }
}

void DesignDocument::undo()
{
    if (undo_.empty()) return;
    redo_.push_back(report_.Template());
    report_.Template() = std::move(undo_.back());
    undo_.pop_back();
    modified_ = true;
    // Clears the selection, whose names may not exist in the restored template.
    setPageIndex(pageIndex_);
}

void DesignDocument::redo()
{
    if (redo_.empty()) return;
    // Pushed directly, since recordChange would empty the redo list being worked through.
    undo_.push_back(report_.Template());
    report_.Template() = std::move(redo_.back());
    redo_.pop_back();
    modified_ = true;
    setPageIndex(pageIndex_);
}
