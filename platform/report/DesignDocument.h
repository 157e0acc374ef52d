#pragma once
// What the designer edits: the report's template, the page on show, the views
// selected on it, the grid every move and size snaps to, undo and redo, and the
// views copied for pasting. Positions are those of the template (micrometres);
// a view in a band is shown at the band's place in the design.
#include "Report.h"
#include <QPoint>
#include <QRect>

class DesignDocument {
public:
    static constexpr int Grid = 1000;          // 1 mm
    static constexpr int FineStep = 100;       // 0.1 mm, the step without the grid

    explicit DesignDocument(Report& report) : report_(report) {}
    Report& report() { return report_; }
    ReportPage& page() { return report_.Template().pages.at(size_t(pageIndex_)); }
    int pageIndex() const { return pageIndex_; }
    void setPageIndex(int index);

    // Where a view stands on the designed page (its band's place added).
    QRect placeOf(const ReportView& view);
    // The band's top on the designed page: the bands stack from the top margin.
    int bandTop(const ReportBand& band);
    // The topmost view at a point of the page; nullptr when none.
    ReportView* viewAt(QPoint um);

    // The band whose strip holds a point of the page; -1 when none.
    int bandAt(QPoint um);

    // Views are selected, or one band (never both at once).
    QStringList selection() const { return selection_; }
    void select(const QString& name, bool add);
    // The views that the rectangle touches, added to the selection with `add`.
    void selectWithin(const QRect& um, bool add);
    void clearSelection();
    std::vector<ReportView*> selectedViews();
    void selectBand(int index);
    int selectedBand() const { return selectedBand_; }

    // Each change below is one step of undo. A new view goes on the page at `at`
    // (snapped), named after its kind with the lowest number free (memo1, bar2...),
    // and becomes the selection.
    ReportView& insertView(ViewKind kind, QPoint at, const QString& text = {});
    // A change of the selection's places or sizes: beginChange() once (the undo
    // step), then any number of moves or resizes, each measured from where the
    // selection stood at beginChange() and snapped to the grid.
    void beginChange();
    // A change made elsewhere (page set-up) to the template as it stood `before`.
    void recordChange(ReportTemplate before);
    void moveSelection(int dx, int dy);
    void resizeSelection(int dw, int dh);
    // The selected views, or the selected band with its views.
    void deleteSelection();
    // A band of that kind on the page, placed among the others in print order (page
    // header first, page footer last), and selected; a page after the last, of the
    // same paper.
    void addBand(BandKind kind, const QString& dataSet, int height);
    // The selected band takes another kind, data set or height, and moves to its
    // place in print order with its views.
    void changeBand(BandKind kind, const QString& dataSet, int height);
    void addPage();
    void copySelection();
    void paste();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    bool modified() const { return modified_; }
    void setModified(bool value) { modified_ = value; }

    // Moves and sizes snap to the grid, or to tenths of a millimetre without it.
    bool gridAlign() const { return gridAlign_; }
    void setGridAlign(bool value) { gridAlign_ = value; }
    int step() const { return gridAlign_ ? Grid : FineStep; }
    int snap(int um) const { return int(std::lround(double(um) / step())) * step(); }

private:
    QString freeName(const QString& stem) const;
    void placeBand(ReportBand band);

    Report& report_;
    int pageIndex_ = 0;
    QStringList selection_;
    int selectedBand_ = -1;
    std::vector<ReportTemplate> undo_;
    std::vector<ReportTemplate> redo_;
    std::vector<ReportView> start_;       // the selection as it stood at beginChange()
    std::vector<ReportView> copied_;
    bool modified_ = false;
    bool gridAlign_ = true;
};
