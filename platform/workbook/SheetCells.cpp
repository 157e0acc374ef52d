#include "SheetCells.h"

#include "SysUtils.h"

#include <algorithm>
#include <cmath>

// A whole number as its digits, however many (a long order number kept as a number
// would otherwise read 1.23456789012346E18); any other number in the general form.
static QString numberText(double value)
{
    if (value == 0) return QStringLiteral("0");
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e21) return QString::number(value, 'f', 0);
    return FloatToStr(value);
}

static bool cellBefore(int rowA, int columnA, int rowB, int columnB)
{
    return rowA != rowB ? rowA < rowB : columnA < columnB;
}

bool SheetCells::place(int row, int column)
{
    if (row < 1 || row > kMaxSheetRows || column < 1 || column > kMaxSheetColumns) return false;
    rows_ = std::max(rows_, row);
    columns_ = std::max(columns_, column);
    return true;
}

bool SheetCells::addText(int row, int column, QStringView text)
{
    if (text.isEmpty() || !place(row, column)) return true;
    if (!texts_.append(text)) return false;
    cells_.push_back({double(texts_.size() - 1), row, static_cast<unsigned short>(column), CellKind::Text});
    return true;
}

void SheetCells::addShared(int row, int column, qsizetype index)
{
    if (shared_ && shared_->lengthAt(index) > 0) addValue(row, column, CellKind::SharedText, double(index));
}

void SheetCells::addValue(int row, int column, CellKind kind, double value)
{
    if (place(row, column)) cells_.push_back({value, row, static_cast<unsigned short>(column), kind});
}

void SheetCells::finish()
{
    const auto before = [](const Cell& a, const Cell& b) { return cellBefore(a.row, a.column, b.row, b.column); };
    // A sheet comes in order as a rule; sorting it would take a second copy of its cells.
    if (!std::is_sorted(cells_.begin(), cells_.end(), before)) std::stable_sort(cells_.begin(), cells_.end(), before);
    // Of cells at one position the last one read stands; folded in place, as a sheet
    // may hold millions of cells.
    std::size_t kept = 0;
    for (const Cell& c : cells_) {
        if (kept > 0 && cells_[kept - 1].row == c.row && cells_[kept - 1].column == c.column)
            cells_[kept - 1] = c;
        else
            cells_[kept++] = c;
    }
    cells_.resize(kept);
}

QString SheetCells::text(int row, int column) const
{
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), row, [column](const Cell& a, int r) {
        return cellBefore(a.row, a.column, r, column);
    });
    if (it == cells_.end() || it->row != row || it->column != column) return {};
    switch (it->kind) {
    case CellKind::Text: return texts_.at(qsizetype(it->value));
    case CellKind::SharedText: return shared_->at(qsizetype(it->value));
    case CellKind::Number: return numberText(it->value);
    case CellKind::Date: return DateToStr(TDateTime(it->value));
    case CellKind::Time: return TimeToStr(TDateTime(it->value));
    case CellKind::DateTime: return DateTimeToStr(TDateTime(it->value));
    }
    return {};
}
