#pragma once
// The designed page on screen: rulers in millimetres, the page drawn by the
// report's renderer with its expressions as typed, the bands' places and the
// selection. Views are picked, moved and sized with the mouse and the arrow keys
// (Shift: size), several at once with Shift or by a frame dragged around them; a
// click on a band's free ground picks the band, a double click edits it. Fields
// dropped on it become memos.
#include "DesignDocument.h"
#include <QWidget>
#include <functional>

class DesignCanvas : public QWidget {
public:
    static constexpr int Ruler = 24;            // pixels of each ruler strip

    DesignCanvas(DesignDocument& document, QWidget* parent);
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    // The widget point of a page position and back.
    QPoint toWidget(QPoint um) const;
    QPoint toPage(QPoint widget) const;
    void refresh();
    void setShowGrid(bool value) { showGrid_ = value; update(); }

    std::function<void()> onChanged;            // the template or the selection changed
    std::function<void()> onEditBand;           // a double click on the selected band

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    double pxPerUm() const;
    QRect handleOf(const ReportView& view) const;
    void paintRulers(QPainter& p);
    void changed();

    enum class Drag { None, Move, Resize, Frame };
    DesignDocument& document_;
    int zoom_ = 100;
    bool showGrid_ = true;
    Drag drag_ = Drag::None;
    bool dragStarted_ = false;
    QPoint pressAt_;
    QRect frame_;                               // the selection frame being dragged, in widget pixels
};
