/*
 * Draws and edits the grid's cells, and lays a second table, frozen_, over the left edge so that
 * the first columns stay put while the others scroll. GridView owns the focus, the keys and the
 * current cell, and passes column widths, row heights and the vertical position on to the overlay.
 * GridDelegate draws for both tables, after the grid's drawing handler has had its chance to
 * change colours or supply a picture. Moves of the current cell go back to the grid, and rows are
 * fitted to their text only as they come into sight.
 */
#include "GridView.h"
#include "DBGridEh.h"
#include "GridModel.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

GridHeader::GridHeader(TDBGridEh* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The base class knows a single sorted section, so its mark is dropped and the column's own
    // marker decides.
    option->sortIndicator = QStyleOptionHeader::None;
    if (logicalIndex < 0 || logicalIndex >= grid_->Columns()->Count()) return;
    // Several columns may carry a mark at once.
    switch (grid_->Columns()->Items(logicalIndex)->Title()->SortMarker()) {
    case smUpEh: option->sortIndicator = QStyleOptionHeader::SortUp; break;
    case smDownEh: option->sortIndicator = QStyleOptionHeader::SortDown; break;
    case smNoneEh: break;
    }
}

GridDelegate::GridDelegate(TDBGridEh* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

QRect GridDelegate::editButtonRect(const QRect& cell)
{
    const int w = std::min(TEditButtonsEh::ButtonWidth, cell.width());
    // QRect::right() is the last pixel inside, hence the + 1: a cell from 100 to 163 gets its
    // button from 148 to 163. A cell narrower than the button is covered whole.
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    TColumnEh* column = grid_->Columns()->Items(index.column());
    const GridModel* model = grid_->model_.get();
    const int recNo = index.row() + 1;

    TCellPaintEh cell;
    cell.RecNo = recNo;
    cell.Text = model->cellText(index.row(), column);
    // Records count from 1, so the top row takes the odd colour.
    cell.BrushColor = recNo % 2 == 0 ? grid_->EvenRowColor() : grid_->OddRowColor();
    cell.FontColor = clWindowText;
    if (grid_->OnDrawColumnCell) {
        TGridDrawState state = 0;
        if (opt.state & QStyle::State_Selected) state |= gdSelected;
        if (opt.state & QStyle::State_HasFocus) state |= gdFocused;
        // QRect names the last pixel inside, while this rectangle ends one past it: 0 to 63
        // becomes 0 to 64.
        const TRect rect(opt.rect.left(), opt.rect.top(), opt.rect.right() + 1, opt.rect.bottom() + 1);
        RunHandler([&] { grid_->OnDrawColumnCell(grid_, rect, index.column(), column, state, cell); });
    }

    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    // A picture from the handler replaces background, text and tick alike; only the edit button is
    // still drawn over it.
    if (!cell.Picture.isNull()) {
        painter->drawImage(opt.rect, cell.Picture);
    } else if (column->isImage() || column->isCheckBox()) {
        // Pictures and ticks sit in the middle of the cell.
        painter->fillRect(opt.rect, selected ? opt.palette.highlight() : QBrush(colorToQColor(cell.BrushColor)));
        if (column->isImage()) {
            const QPixmap pixmap = column->ImageList()->pixmap(model->cellNumber(index.row(), column));
            // A value without a picture leaves just the background.
            if (!pixmap.isNull()) {
                QRect r(QPoint(0, 0), pixmap.size());
                r.moveCenter(opt.rect.center());
                painter->drawPixmap(r.topLeft(), pixmap);
            }
        } else {
            QStyleOptionViewItem check = opt;
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            const QRect r = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, option.widget);
            check.rect = QRect(QPoint(0, 0), r.size());
            check.rect.moveCenter(opt.rect.center());
            // Both flags are cleared first, so that the indicator never carries On and Off
            // together.
            check.state = (check.state & ~(QStyle::State_On | QStyle::State_Off))
                          | (model->cellChecked(index.row(), column) ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
        }
    } else {
        opt.backgroundBrush = QBrush(colorToQColor(cell.BrushColor));
        opt.palette.setColor(QPalette::Text, colorToQColor(cell.FontColor));
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
    // Drawn last, so that it lies over the cell's content, and in the current record's row
    // whichever cell of that row is current.
    if (column->EditButtons()->Count() > 0 && index.row() == grid_->currentRow()) {
        QStyleOptionButton button;
        button.rect = editButtonRect(opt.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) grid_->editorOpened(editor);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The program may write the row under an open cell (another field, the edit state):
    // what the user typed there stays until it is written.
    if (const auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
    QStyledItemDelegate::setEditorData(editor, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The grid sees each key before the base class, which would otherwise handle Enter, Tab and
    // Escape itself; returning true keeps the key from both the base class and the editor.
    if (event->type() == QEvent::KeyPress && grid_->editorKey(static_cast<QKeyEvent*>(event))) return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

GridView::GridView(TDBGridEh* grid) : grid_(grid), frozen_(new QTableView(this))
{
    setHorizontalHeader(new GridHeader(grid, this));
    setItemDelegate(new GridDelegate(grid, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Lets rows be set lower than the style's own minimum height.
    verticalHeader()->setMinimumSectionSize(1);
    viewport()->setMouseTracking(true);

    // The overlay shows the first columns over the scrolling ones; the view
    // under it is the one that takes the focus and the keys.
    frozen_->setHorizontalHeader(new GridHeader(grid, frozen_));
    frozen_->setItemDelegate(new GridDelegate(grid, frozen_));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setMinimumSectionSize(1);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setSelectionMode(QAbstractItemView::SingleSelection);
    frozen_->viewport()->setMouseTracking(true);
    frozen_->hide();
    // The two scroll bars drive each other. This doesn't loop, because setValue emits nothing when
    // the value is already the same.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < frozenCount_) {
            frozen_->setColumnWidth(column, size);
            placeFrozen();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    // Fitting changes row heights and with them the scroll range, so it waits for the event loop
    // instead of running inside the scroll bar's signal.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { fitVisibleRows(); }); });
}

void GridView::setFrozenColumns(int count)
{
    frozenCount_ = std::max(count, 0);
    syncFrozen();
}

void GridView::syncFrozen()
{
    if (!frozen_->model() || frozenCount_ == 0) {
        frozen_->hide();
        return;
    }
    // Only the default height is copied here; rows resized one by one reach the overlay through
    // the sectionResized connection.
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int c = 0; c < model()->columnCount(); ++c) {
        // The overlay shares the whole model, so the columns past the frozen ones must be hidden:
        // with 2 frozen, column 2 and up.
        frozen_->setColumnHidden(c, c >= frozenCount_ || isColumnHidden(c));
        frozen_->setColumnWidth(c, columnWidth(c));
    }
    // Titles of equal height keep the rows of both tables level.
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->show();
    // The titles of the scrolling columns came after the overlay and would lie over its own.
    frozen_->raise();
    placeFrozen();
}

void GridView::placeFrozen()
{
    if (frozen_->isHidden() || !model()) return;  // no model while the grid is being freed
    int width = 0;
    for (int c = 0; c < frozenCount_ && c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    // Begins right of the row numbers and ends with the viewport, which leaves the horizontal
    // scroll bar uncovered.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width + 1,
                         viewport()->height() + horizontalHeader()->height());
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
    QTimer::singleShot(0, this, [this] { fitVisibleRows(); });
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A frozen column is always in sight: only scroll up or down to its row.
    if (index.column() < frozenCount_) {
        // The base class would scroll left to reach the column's place under the overlay: from an
        // offset of 300, going to column 0 would throw the scrolling columns back to the start.
        const int across = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
        return;
    }
    QTableView::scrollTo(index, hint);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The end, or a move past the rows read so far, is where the data set ends:
    // the rows still being read behind are waited for.
    // Also called while the grid is being freed (focus leaving a hidden view), with
    // neither a grid nor a model left to ask.
    const auto atLastRow = [this] { return model() && currentIndex().row() == model()->rowCount() - 1; };
    // The wait must come before the base call, which picks its target from the rows the model has
    // by then. Down waits only on the last row; in an empty grid without a current cell both sides
    // of that test are -1, so it waits there too.
    if (grid_ && grid_->dataSet() && (action == MoveEnd || action == MovePageDown || (action == MoveDown && atLastRow())))
        grid_->dataSet()->waitForRows();
    return QTableView::moveCursor(action, modifiers);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);   // commits an open editor first
    // An invalid index gives -1 for row and column, which is how the grid learns that there was or
    // is no current cell.
    if (grid_) grid_->currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // True only during the base call, and only when a typed key opens the editor: Qt then sends
    // that same key on to the new editor.
    handingKeyOn_ = trigger == AnyKeyPressed;
    const bool opened = QTableView::edit(index, trigger, event);
    handingKeyOn_ = false;
    return opened;
}

void GridView::commitEditor()
{
    // An editor the view let go of (a reload) is hidden and holds nothing to write.
    QWidget* e = editor_;
    // Cleared before the write, so that a call coming back here while the data is stored finds no
    // editor and returns.
    editor_ = nullptr;
    if (!e || e->isHidden()) return;
    // The value is committed before closing, since closing alone writes nothing.
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_) editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

void GridView::setFitRows(bool on)
{
    fitRows_ = on;
    // Forgets which rows were measured, so calling this again with true fits every row anew as it
    // comes into sight.
    fitted_.assign(size_t(model() ? model()->rowCount() : 0), false);
    if (on) QTimer::singleShot(0, this, [this] { fitVisibleRows(); });
}

void GridView::fitVisibleRows()
{
    if (!fitRows_ || !model()) return;
    const int n = model()->rowCount();
    // Rows added since the last pass start unmeasured; the earlier marks are kept.
    fitted_.resize(size_t(n), false);
    // rowAt gives -1 when no row lies at the top, hence the lower bound of 0. The position is
    // asked anew for each row, because rows that have just grown push the later ones down and
    // perhaps out of sight.
    for (int r = std::max(rowAt(0), 0); r < n && rowViewportPosition(r) < viewport()->height(); ++r) {
        if (fitted_[size_t(r)]) continue;
        // Measured once only, so a height the user drags afterwards is not undone by the next
        // scroll.
        fitted_[size_t(r)] = true;
        resizeRowToContents(r);
    }
}
