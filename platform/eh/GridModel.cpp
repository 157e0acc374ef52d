/*
 * Answers the view by reading the data set at the moment of asking; the only thing remembered is
 * rows_, the row count last announced to the view. That count changes only in reset and rowsAdded,
 * between Qt's begin and end calls. A cell read first finds the field's cell with cellOf, then the
 * record with rowAt. Edits take the opposite way, through setData into the bound field.
 */
#include "GridModel.h"
#include "DBGridEh.h"
#include "DataSetRows.h"
#include "TField.h"

GridModel::GridModel(TDBGridEh* grid) : grid_(grid) {}

int GridModel::dataSetRows() const
{
    const TDataSet* ds = grid_->dataSet();
    return ds ? loadedRowCount(*ds) : 0;
}

void GridModel::reset()
{
    beginResetModel();
    rows_ = dataSetRows();
    endResetModel();
}

void GridModel::refresh()
{
    if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, std::max(rows_ - 1, 0));
}

void GridModel::refreshRow(int row)
{
    if (row < 0 || row >= rows_ || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::rowsAdded()
{
    const int rows = dataSetRows();
    // Handles growth only. With 100 rows known and 250 loaded, rows 100 to 249 are inserted and
    // the view keeps its place.
    if (rows <= rows_) return;
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_->columns_.Count(); }

const Row* GridModel::rowAt(int row) const
{
    const TDataSet* ds = grid_->dataSet();
    if (!ds || row < 0 || row >= rows_) return nullptr;
    // Model rows count from 0, data set rows from 1.
    const Row& r = ds->rowAt(row + 1);
    return r.isValid() ? &r : nullptr;
}

// Hidden cells come before the fields' cells in a row: with 2 hidden cells, the field of index 3
// is cell 5. When -1 is returned, type is left unset, so callers must test the cell first.
int GridModel::cellOf(const TColumnEh* column, TFieldType& type) const
{
    const TField* field = column->Field();
    if (!field) return -1;
    type = field->DataType();
    return field->DataSet()->hiddenCellCount() + field->Index();
}

QString GridModel::cellText(int row, const TColumnEh* column) const
{
    TFieldType type;
    const int cell = cellOf(column, type);
    const Row* r = cell >= 0 ? rowAt(row) : nullptr;
    return r && cell < r->cellCount() ? cellAsString(type, *r, cell) : QString();
}

int GridModel::cellNumber(int row, const TColumnEh* column) const
{
    TFieldType type;
    const int cell = cellOf(column, type);
    const Row* r = cell >= 0 ? rowAt(row) : nullptr;
    // Null gives -1 and not 0, because 0 is a usable picture number.
    if (!r || cell >= r->cellCount() || r->isNull(cell)) return -1;
    try {
        return int(cellAsInteger(type, *r, cell));
    } catch (const Exception&) {
        return -1;
    }
}

bool GridModel::cellChecked(int row, const TColumnEh* column) const
{
    TFieldType type;
    const int cell = cellOf(column, type);
    const Row* r = cell >= 0 ? rowAt(row) : nullptr;
    if (!r || cell >= r->cellCount()) return false;
    try {
        return cellAsBoolean(type, *r, cell);
    } catch (const Exception&) {
        return false;
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= grid_->columns_.Count()) return {};
    const TColumnEh* column = grid_->columns_.Items(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (column->isCheckBox() || column->isImage()) return {};
        // Compares with the record directly above, so the first row always shows its text.
        // EditRole skips this test, so an editor opened on a blanked cell still starts with the
        // real value.
        if (column->HideDuplicates() && index.row() > 0 &&
            cellText(index.row() - 1, column) == cellText(index.row(), column))
            return QString();
        return cellText(index.row(), column);
    case Qt::EditRole: return cellText(index.row(), column);
    case Qt::CheckStateRole:
        if (!column->isCheckBox()) return {};
        return cellChecked(index.row(), column) ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= grid_->columns_.Count()) return {};
    return grid_->columns_.Items(section)->Title()->Caption();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TColumnEh* column = grid_->columns_.Items(index.column());
    // Ticks and pictures never open a text editor, even where the column may be edited.
    if (grid_->canEdit(column) && !column->isCheckBox() && !column->isImage()) f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TDataSet* ds = grid_->dataSet();
    if (role != Qt::EditRole || !index.isValid() || !ds) return false;
    TColumnEh* column = grid_->columns_.Items(index.column());
    TField* field = column->Field();
    const QString text = value.toString();
    // An editor closed without a change leaves the record alone.
    if (!field || text == cellText(index.row(), column)) return false;
    // Set only after both calls return: an exception from Edit or SetAsString leaves it false.
    bool stored = false;
    RunHandler([&] {
        ds->Edit();
        field->SetAsString(text);
        stored = true;
    });
    return stored;
}
