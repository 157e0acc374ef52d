/*
 * Draws one report page with its rulers and bands and turns mouse, key and drop input into calls
 * on the DesignDocument. The document works in micrometres; toWidget and toPage convert between
 * these and pixels, so painting and hit testing share one scale. A mouse press decides what kind
 * of drag it is, the moves carry it out and the release ends it. Input that alters the template or
 * the selection ends in changed(), which resizes and repaints the canvas and then tells the owner.
 */
#include "DesignCanvas.h"
#include "ReportPainter.h"
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <cmath>

namespace {
constexpr double UmPerInch = 25400.0;
}

DesignCanvas::DesignCanvas(DesignDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(false);
    refresh();
}

// At 96 dpi and 100 % this is about 0.00378, so 10 mm (10000) come to 37.8 pixels.
double DesignCanvas::pxPerUm() const { return logicalDpiX() * zoom_ / 100.0 / UmPerInch; }

QPoint DesignCanvas::toWidget(QPoint um) const
{
    return QPoint(Ruler + int(std::lround(um.x() * pxPerUm())), Ruler + int(std::lround(um.y() * pxPerUm())));
}

// Rounding to whole pixels makes the way back inexact: at 96 dpi and 100 % page position 10000
// lands on pixel 62, and pixel 62 gives 10054.
QPoint DesignCanvas::toPage(QPoint widget) const
{
    return QPoint(int(std::lround((widget.x() - Ruler) / pxPerUm())), int(std::lround((widget.y() - Ruler) / pxPerUm())));
}

void DesignCanvas::setZoom(int percent)
{
    // The lower limit also keeps pxPerUm above zero, which toPage divides by.
    zoom_ = std::clamp(percent, 25, 400);
    refresh();
}

void DesignCanvas::refresh()
{
    const ReportPage& page = document_.page();
    const QPoint corner = toWidget(QPoint(page.width, page.height)) + QPoint(Ruler, Ruler);
    setFixedSize(corner.x(), corner.y());
    update();
}

void DesignCanvas::changed()
{
    refresh();
    if (onChanged) onChanged();
}

QRect DesignCanvas::handleOf(const ReportView& view) const
{
    // QRect::bottomRight is the last point inside, hence the added 1. The handle is 8 pixels
    // square around that corner at every zoom.
    const QRect place = document_.placeOf(view);
    return QRect(toWidget(place.bottomRight() + QPoint(1, 1)) - QPoint(4, 4), QSize(8, 8));
}

void DesignCanvas::paintRulers(QPainter& p)
{
    const ReportPage& page = document_.page();
    p.fillRect(0, 0, width(), Ruler, QColor(235, 235, 235));
    p.fillRect(0, 0, Ruler, height(), QColor(235, 235, 235));
    p.setPen(Qt::darkGray);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    for (int mm = 0; mm * 1000 <= page.width; ++mm) {
        const int x = toWidget(QPoint(mm * 1000, 0)).x();
        const int tick = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        p.drawLine(x, Ruler - tick, x, Ruler);
        if (mm % 10 == 0) p.drawText(x + 2, 10, QString::number(mm));
    }
    for (int mm = 0; mm * 1000 <= page.height; ++mm) {
        const int y = toWidget(QPoint(0, mm * 1000)).y();
        const int tick = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        p.drawLine(Ruler - tick, y, Ruler, y);
        if (mm % 10 == 0) p.drawText(1, y + 10, QString::number(mm));
    }
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 160, 160));
    paintRulers(p);
    ReportPage& page = document_.page();
    const QRect paper(toWidget(QPoint(0, 0)), toWidget(QPoint(page.width, page.height)));
    p.fillRect(paper, Qt::white);
    if (showGrid_) {
        p.setPen(QColor(190, 190, 190));
        for (int y = 0; y <= page.height; y += 5 * DesignDocument::Grid)
            for (int x = 0; x <= page.width; x += 5 * DesignDocument::Grid) p.drawPoint(toWidget(QPoint(x, y)));
    }

    // The page as the renderer draws it, expressions as typed, bands at their design places.
    PreparedPage shown;
    shown.width = page.width;
    shown.height = page.height;
    shown.background = page.background;
    shown.views = page.views;
    for (ReportBand& band : page.bands) {
        // Each view is copied, so adding the band's place does not reach the document: a view at
        // 2000 in a band at 30000 is painted at 32000.
        for (ReportView v : band.views) {
            v.top += document_.bandTop(band);
            shown.views.push_back(v);
        }
    }
    // No symbology takes an expression as it stands: bar codes show sample data.
    for (ReportView& v : shown.views)
        if (v.kind == ViewKind::BarCode && v.text.contains(QLatin1Char('['))) v.text = QStringLiteral("1234567890");
    PaintOptions options;
    // The same scale as pxPerUm, so the painted views line up with the bands, frames and handle
    // placed through toWidget.
    options.dpi = logicalDpiX() * zoom_ / 100.0;
    options.dotDpi = int(options.dpi);
    p.save();
    p.translate(Ruler, Ruler);
    paintPage(p, shown, options);
    p.restore();

    // Indexed by the band's kind, so the order must match BandKind, as in BandForm's list.
    static const char* bandNames[] = {"页眉", "主项头", "主项数据", "主项尾", "页脚"};
    for (size_t i = 0; i < page.bands.size(); ++i) {
        const ReportBand& band = page.bands[i];
        const bool picked = int(i) == document_.selectedBand();
        p.setPen(QPen(picked ? Qt::blue : Qt::darkCyan, picked ? 2 : 1, picked ? Qt::SolidLine : Qt::DashLine));
        const QRect strip(toWidget(QPoint(0, document_.bandTop(band))), toWidget(QPoint(page.width, document_.bandTop(band) + band.height)));
        p.drawRect(strip.adjusted(0, 0, -1, -1));
        p.drawText(strip.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromUtf8(bandNames[int(band.kind)]) + (band.dataSet.isEmpty() ? QString() : QStringLiteral("：") + band.dataSet));
    }
    p.setPen(QPen(Qt::blue, 1));
    const auto selected = document_.selectedViews();
    for (ReportView* v : selected) {
        const QRect place = document_.placeOf(*v);
        p.drawRect(QRect(toWidget(place.topLeft()), toWidget(place.bottomRight())));
    }
    if (selected.size() == 1) p.fillRect(handleOf(*selected.front()), Qt::blue);
    if (drag_ == Drag::Frame) {
        p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        p.drawRect(frame_);
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    pressAt_ = event->position().toPoint();
    dragStarted_ = false;
    const auto selected = document_.selectedViews();
    // Tested before viewAt because most of the handle lies outside the view, where a press could
    // otherwise begin a frame.
    if (selected.size() == 1 && handleOf(*selected.front()).contains(pressAt_)) {
        drag_ = Drag::Resize;
        return;
    }
    ReportView* hit = document_.viewAt(toPage(pressAt_));
    const bool add = event->modifiers() & Qt::ShiftModifier;
    if (!hit) {
        // Free ground: the band there is picked, and a drag frames views.
        if (!add) document_.selectBand(document_.bandAt(toPage(pressAt_)));
        frame_ = QRect(pressAt_, QSize());
        drag_ = Drag::Frame;
    } else {
        // Without Shift, a press on a view already selected keeps the whole selection, so that
        // several views can be dragged together.
        if (add || !document_.selection().contains(hit->name)) document_.select(hit->name, add);
        drag_ = Drag::Move;
    }
    changed();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None) return;
    if (drag_ == Drag::Frame) {
        frame_ = QRect(pressAt_, event->position().toPoint()).normalized();
        update();
        return;
    }
    // Measured from the press point and not from the last move, so every call passes the whole
    // distance dragged so far.
    const QPoint delta = toPage(event->position().toPoint()) - toPage(pressAt_);
    if (!dragStarted_) {
        // Below half a step the press still counts as a click: with a step of 1000, a shift of 300
        // across and 100 down (400) does nothing. Once the drag has begun the limit no longer
        // applies, and beginChange is not called again for it.
        if (delta.manhattanLength() < document_.step() / 2) return;
        document_.beginChange();
        dragStarted_ = true;
    }
    if (drag_ == Drag::Move)
        document_.moveSelection(delta.x(), delta.y());
    else
        document_.resizeSelection(delta.x(), delta.y());
    changed();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before drag_ is cleared. A frame whose width and height together come to 4 pixels
    // or less is taken as a click, and the selection made by the press stays.
    const bool framed = drag_ == Drag::Frame && frame_.width() + frame_.height() > 4;
    drag_ = Drag::None;
    if (framed)
        document_.selectWithin(QRect(toPage(frame_.topLeft()), toPage(frame_.bottomRight())),
                               event->modifiers() & Qt::ShiftModifier);
    changed();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click as this event, not as mousePressEvent, so the
    // selecting is done here too. The drag it sets up is dropped before onEditBand, which may open
    // a dialog.
    mousePressEvent(event);
    drag_ = Drag::None;
    if (document_.selectedBand() >= 0 && onEditBand) onEditBand();
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    int dx = 0, dy = 0;
    const int step = document_.step();
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
        document_.deleteSelection();
        changed();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a selection no change is begun; otherwise each arrow key press, repeats included, is
    // a change of its own.
    if (document_.selection().isEmpty()) return;
    document_.beginChange();
    if (event->modifiers() & Qt::ShiftModifier)
        document_.resizeSelection(dx, dy);
    else
        document_.moveSelection(dx, dy);
    changed();
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent* event)
{
    // The text is passed on as it came, for instance [Orders.Amount] dragged from the field tree
    // in DesignerForm.
    document_.insertView(ViewKind::Memo, toPage(event->position().toPoint()), event->mimeData()->text());
    event->acceptProposedAction();
    changed();
}
