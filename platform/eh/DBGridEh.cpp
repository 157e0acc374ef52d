/*
 * Keeps a grid's current cell and a data set's current record in step, and turns clicks and keys
 * into handler calls and edits. Changes from the data set arrive through the data source in
 * dataChanged, which refreshes or resets the model and ends in showCurrentRecord for a moved
 * record. Moves by the user arrive in currentCellChanged, which sets the record number. The
 * counter syncing_ tells the two apart: while it is above zero, moves and widths are the grid's
 * own and are not sent back. After a model reset, applyLayout must put the column widths and
 * visibility on the view again.
 */
#include "DBGridEh.h"
#include "GridModel.h"
#include "GridView.h"
#include "TField.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

TDBGridEh::TDBGridEh(TComponent* AOwner)
    : TWinControl(AOwner, new GridView(this)), model_(std::make_unique<GridModel>(this)), columns_(this)
{
    GridView* v = gridView();
    QTableView* frozen = v->frozenView();
    // The view gets its selection model along with its model, so this comes before the frozen view
    // takes that selection model over. Sharing it gives both views one current cell.
    v->setModel(model_.get());
    frozen->setModel(model_.get());
    frozen->setSelectionModel(v->selectionModel());
    for (QTableView* view : {static_cast<QTableView*>(v), frozen}) {
        watch(view->viewport());
        QObject::connect(view, &QAbstractItemView::clicked, receiver(),
                         [this, view](const QModelIndex& i) { cellClicked(view, i); });
        QObject::connect(view, &QAbstractItemView::doubleClicked, receiver(),
                         [this](const QModelIndex& i) { cellDoubleClicked(i.row(), i.column()); });
        QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, receiver(),
                         [this](int column) { titleClicked(column); });
    }
    // Hiding a column reports its size as 0, which must not replace the width it comes back with.
    // The grid's own resizing is kept out by syncing_.
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionResized, receiver(), [this](int column, int, int size) {
        // The user's widths are the columns' widths (the settings keep them).
        if (!syncing_ && size > 0 && column < columns_.Count()) columns_.Items(column)->width_ = size;
    });
}

TDBGridEh::~TDBGridEh()
{
    if (dataSource_) dataSource_->removeListener(listenerId_);
    if (GridView* v = gridView()) {  // gone already when Qt freed a parent widget first
        v->detach();
        // The model is a member and is freed before the base class lets go of the widget, so both
        // views drop it here first.
        v->frozenView()->setModel(nullptr);
        v->setModel(nullptr);
    }
}

GridView* TDBGridEh::gridView() const { return static_cast<GridView*>(widget_.data()); }
QTableView* TDBGridEh::view() const { return gridView(); }

void TDBGridEh::SetDataSource(TDataSource* value)
{
    if (value == dataSource_) return;
    if (dataSource_) dataSource_->removeListener(listenerId_);
    dataSource_ = value;
    if (dataSource_) {
        // When the source goes first, the grid drops it through the same setter, so the destructor
        // finds no source to unregister from.
        listenerId_ = dataSource_->addListener([this](TDataChange change) { dataChanged(change); },
                                               [this] { SetDataSource(nullptr); });
    }
    model_->reset();
    applyLayout();
    showCurrentRecord();
}

void TDBGridEh::dataChanged(TDataChange change)
{
    switch (change) {
    case TDataChange::Reloaded:
    case TDataChange::Destroyed:
        // The model is reset only when the number of rows differs; otherwise the cells are
        // refreshed in place. The layout turns row fitting off, so the fitting option has to be
        // applied after it.
        if (model_->rowCountChanged()) {
            model_->reset();
            applyLayout();
        } else {
            model_->refresh();
        }
        // Rows fitted to their text stay so until the rows are laid out anew.
        if (OptionEh(dghAutoFitRowHeight)) gridView()->setFitRows(true);
        showCurrentRecord();
        break;
    case TDataChange::StateChanged:
        // Starting or dropping a new record can add or remove a row, and then refreshing the
        // current row alone would not do.
        if (model_->rowCountChanged()) {
            model_->reset();
            applyLayout();
        } else {
            model_->refreshRow(currentRow());
        }
        showCurrentRecord();
        break;
    case TDataChange::RowsAdded: model_->rowsAdded(); break;
    case TDataChange::RecordChanged: model_->refreshRow(currentRow()); break;
    case TDataChange::Scrolled: showCurrentRecord(); break;
    case TDataChange::UpdateRecord: gridView()->commitEditor(); break;
    }
}

int TDBGridEh::currentRow() const { return gridView()->currentIndex().row(); }

// The view's current cell goes to the data set's current record.
void TDBGridEh::showCurrentRecord()
{
    const TDataSet* ds = dataSet();
    // Records count from 1 and rows from 0: record 5 is row 4. With no active data set the row is
    // -1 and the current cell stays as it is.
    const int row = ds && ds->Active() ? ds->RecNo() - 1 : -1;
    if (row < 0 || row >= model_->rowCount() || columns_.Count() == 0) return;
    GridView* v = gridView();
    // The cursor keeps its column when the record moves; with no current cell the column is -1 and
    // becomes 0.
    const int column = std::clamp(v->currentIndex().column(), 0, columns_.Count() - 1);
    const QModelIndex index = model_->index(row, column);
    if (v->currentIndex() != index) {
        // Without the counter this move would come back through currentCellChanged as the user's
        // and set the record number again.
        ++syncing_;
        v->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        --syncing_;
    }
    // One scroll for a run of moves (a loop over the records scrolls once).
    if (!scrollPending_) {
        scrollPending_ = true;
        QTimer::singleShot(0, receiver(), [this] {
            scrollPending_ = false;
            const QModelIndex current = gridView()->currentIndex();
            if (current.isValid()) gridView()->scrollTo(current);
        });
    }
}

void TDBGridEh::currentCellChanged(int row, int column, int previousRow, int previousColumn)
{
    if (syncing_) return;
    // A previous column of -1 means there was no current cell, so there is none to leave. The exit
    // handler runs before the record moves and the enter handler after it.
    const bool columnMoved = column != previousColumn && previousColumn >= 0;
    if (columnMoved && OnColExit) RunHandler([this] { OnColExit(this); });
    TDataSet* ds = dataSet();
    if (row >= 0 && row != previousRow && ds && ds->Active()) {
        int target = row + 1;
        // With an untouched new record at 3, a move to row 6 means record 7, which becomes 6 once
        // the new row is gone. A move to row 0 stays record 1, as rows above the new one do not
        // shift.
        if (ds->State() == TDataSetState::dsInsert) {
            const int at = ds->RecNo();
            // Leaving an untouched new row takes it away: the rows below move up.
            if (target > at && !ds->Modified()) --target;
        }
        // Set only after SetRecNo has returned. If an exception cuts the move short, it stays
        // false and the cursor goes back to the record the data set is on.
        bool moved = false;
        RunHandler([&] {
            ds->SetRecNo(target);
            moved = true;
        });
        if (!moved) showCurrentRecord();
    }
    if (column != previousColumn && column >= 0 && OnColEnter) RunHandler([this] { OnColEnter(this); });
}

void TDBGridEh::cellClicked(QTableView* from, const QModelIndex& index)
{
    if (!index.isValid() || index.column() >= columns_.Count()) return;
    TColumnEh* column = columns_.Items(index.column());
    // The place of the mouse press, noted in widgetEvent, decides whether the button was meant. A
    // press on it runs only the button's handler: OnCellClick and the tick are skipped.
    if (column->EditButtons()->Count() > 0 && GridDelegate::editButtonRect(from->visualRect(index)).contains(pressPos_)) {
        TEditButtonEh* button = column->EditButtons()->Items(0);
        if (button->OnClick) RunHandler([&] { button->OnClick(this); });
        return;
    }
    if (OnCellClick) RunHandler([&] { OnCellClick(column); });
    // The grid's own tick comes after the handler, which sees the value before it.
    TDataSet* ds = dataSet();
    if (column->isCheckBox() && canEdit(column) && ds->RecordCount() > 0) {
        RunHandler([&] {
            ds->Edit();
            TField* field = column->Field();
            field->SetAsBoolean(!field->AsBoolean());
        });
    }
}

void TDBGridEh::cellDoubleClicked(int row, int column)
{
    if (column < 0 || column >= columns_.Count()) return;
    TColumnEh* c = columns_.Items(column);
    if (!c->isImage() || !c->DblClickNextVal() || !canEdit(c) || c->ImageList()->Count() == 0) return;
    // Steps to the next image and wraps round: with 3 images, 0 gives 1 and 2 gives 0. A number
    // below -1 counts as -1 and so gives image 0. An empty image list has already returned above,
    // so the remainder never divides by zero.
    const int next = (std::max(model_->cellNumber(row, c), -1) + 1) % c->ImageList()->Count();
    RunHandler([&] {
        dataSet()->Edit();
        c->Field()->SetAsInteger(next);
    });
}

void TDBGridEh::titleClicked(int column)
{
    if (column < 0 || column >= columns_.Count() || !OnTitleClick) return;
    RunHandler([&] { OnTitleClick(columns_.Items(column)); });
}

bool TDBGridEh::canEdit(const TColumnEh* column) const
{
    return !readOnly_ && !column->ReadOnly() && column->Field() != nullptr;
}

void TDBGridEh::editorOpened(QWidget* editor) { gridView()->editorOpened(editor); }

bool TDBGridEh::widgetEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) pressPos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (event->type() == QEvent::KeyPress && watched == widget_) {
        // The base class sees the key first; only a key it does not take reaches the grid's own
        // handling. Returning true keeps the key from the view.
        if (TWinControl::widgetEvent(watched, event)) return true;
        return gridKey(static_cast<QKeyEvent*>(event)->key());
    }
    return TWinControl::widgetEvent(watched, event);
}

// Keys typed into a cell editor reach the grid's key handlers first, as keys
// typed into the grid do.
bool TDBGridEh::editorKey(QKeyEvent* event)
{
    if (gridView()->handingKeyOn()) return false;
    if (TWinControl::widgetEvent(widget_, event)) return true;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    enterPressed();
    return true;
}

bool TDBGridEh::gridKey(int key)
{
    TDataSet* ds = dataSet();
    const bool editable = !readOnly_ && ds && ds->Active();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: enterPressed(); return true;
    case Qt::Key_Insert:
        if (!editable) return false;
        RunHandler([ds] { ds->Insert(); });
        return true;
    case Qt::Key_Down:
        // Moving below the last row starts a new one (an untouched new row stays alone).
        if (ds) ds->waitForRows();
        // False leaves the key to the view, which then moves down as usual. Rows can still be
        // arriving, so the wait comes before this test for the last row; a short count would start
        // a new record too early.
        if (!editable || currentRow() != model_->rowCount() - 1) return false;
        if (ds->State() == TDataSetState::dsInsert && !ds->Modified()) return true;
        RunHandler([ds] { ds->Append(); });
        return true;
    default: return false;
    }
}

void TDBGridEh::enterPressed()
{
    GridView* v = gridView();
    // Noted before the commit, which may close the editor; asking afterwards could make the Enter
    // that ends an edit open the editor again.
    const bool editing = v->editor() != nullptr;
    if (editing) v->commitEditor();
    if (OptionEh(dghEnterMovesToNextCell)) moveToNextCell();
    else if (!editing) v->openEditor();
}

void TDBGridEh::moveToNextCell()
{
    GridView* v = gridView();
    const QModelIndex current = v->currentIndex();
    if (!current.isValid()) return;
    int row = current.row(), column = current.column();
    // With 4 columns, column 3 of row 1 is followed by column 0 of row 2, and hidden columns are
    // passed over. The end of the last row leaves the cursor where it was, which also ends the
    // loop when no visible column follows.
    do {
        if (++column >= columns_.Count()) {
            if (row + 1 >= model_->rowCount()) return;
            ++row;
            column = 0;
        }
    } while (v->isColumnHidden(column));
    // Made without raising syncing_, so a step to the next row moves the data set and runs the
    // column handlers like a move by the user.
    v->setCurrentIndex(model_->index(row, column));
}

int TDBGridEh::SelectedIndex() const
{
    const QModelIndex current = gridView()->currentIndex();
    return current.isValid() ? current.column() : 0;
}

void TDBGridEh::SetSelectedIndex(int value)
{
    if (value < 0 || value >= columns_.Count()) return;
    GridView* v = gridView();
    const QModelIndex current = v->currentIndex();
    if (!current.isValid() || current.column() == value) return;
    // Counts as a user's move too, so OnColExit and OnColEnter run; the row stays the same, so the
    // record does not move.
    v->selectionModel()->setCurrentIndex(model_->index(current.row(), value), QItemSelectionModel::ClearAndSelect);
}

void TDBGridEh::SetFrozenCols(int value)
{
    frozenCols_ = std::max(value, 0);
    gridView()->setFrozenColumns(frozenCols_);
}

int TDBGridEh::RowHeight() const { return gridView()->verticalHeader()->defaultSectionSize(); }

void TDBGridEh::SetRowHeight(int value)
{
    GridView* v = gridView();
    // A fixed height ends fitting rows to their text. Both views get the same height, at least 1,
    // or the frozen columns would no longer line up with the rest.
    v->setFitRows(false);
    v->verticalHeader()->setDefaultSectionSize(std::max(value, 1));
    v->frozenView()->verticalHeader()->setDefaultSectionSize(std::max(value, 1));
}

void TDBGridEh::SetReadOnly(bool value) { readOnly_ = value; }

void TDBGridEh::SetEvenRowColor(TColor value)
{
    evenRowColor_ = value;
    gridView()->viewport()->update();
}

void TDBGridEh::SetOddRowColor(TColor value)
{
    oddRowColor_ = value;
    gridView()->viewport()->update();
}

void TDBGridEh::SetFixedColor(TColor value)
{
    fixedColor_ = value;
    GridView* v = gridView();
    for (QHeaderView* h : {v->horizontalHeader(), v->verticalHeader(), v->frozenView()->horizontalHeader()}) {
        QPalette p = h->palette();
        p.setColor(QPalette::Button, colorToQColor(value));
        p.setColor(QPalette::Window, colorToQColor(value));
        h->setPalette(p);
    }
}

void TDBGridEh::SetOptionEh(TDBGridEhOption option, bool on)
{
    // Only the flag changes here. Enter looks at its option on the next key press, while row
    // fitting waits for the next reload.
    optionsEh_ = on ? optionsEh_ | option : optionsEh_ & ~option;
}

void TDBGridEh::columnsChanged()
{
    model_->reset();
    applyLayout();
    showCurrentRecord();
}

void TDBGridEh::columnChanged(const TColumnEh* column)
{
    const int index = columns_.IndexOf(column);
    // A column that is not in this grid's list has no section in the view to update.
    if (index < 0) return;
    GridView* v = gridView();
    ++syncing_;
    v->setColumnWidth(index, column->width_);
    v->setColumnHidden(index, !column->visible_);
    --syncing_;
    // The frozen view is brought into line after the main view has its new width and visibility.
    v->syncFrozen();
    emit model_->headerDataChanged(Qt::Horizontal, index, index);
    model_->refresh();
}

void TDBGridEh::applyLayout()
{
    GridView* v = gridView();
    if (!v) return;  // the view went with a parent widget freed before this grid
    // These widths come from the columns, so the resize signal must not write them back.
    ++syncing_;
    for (int c = 0; c < columns_.Count(); ++c) {
        v->setColumnWidth(c, columns_.Items(c)->width_);
        v->setColumnHidden(c, !columns_.Items(c)->visible_);
    }
    --syncing_;
    v->setFitRows(false);
    v->syncFrozen();
}
