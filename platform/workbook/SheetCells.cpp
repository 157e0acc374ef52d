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

void SheetCells::addText(int row, int column, const QString& text)
{
    if (text.isEmpty() || !place(row, column)) return;
    cells_.push_back({row, column, CellKind::Text, double(texts_.size())});
    texts_.push_back(text);
}

void SheetCells::addValue(int row, int column, CellKind kind, double value)
{
    if (place(row, column)) cells_.push_back({row, column, kind, value});
}

void SheetCells::finish()
{
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return cellBefore(a.row, a.column, b.row, b.column); });
    // Of cells at one position the last one read stands.
    std::vector<Cell> unique;
    unique.reserve(cells_.size());
    for (const Cell& c : cells_) {
        if (!unique.empty() && unique.back().row == c.row && unique.back().column == c.column)
            unique.back() = c;
        else
            unique.push_back(c);
    }
    cells_.swap(unique);
}

QString SheetCells::text(int row, int column) const
{
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), row, [column](const Cell& a, int r) {
        return cellBefore(a.row, a.column, r, column);
    });
    if (it == cells_.end() || it->row != row || it->column != column) return {};
    switch (it->kind) {
    case CellKind::Text: return texts_[std::size_t(it->value)];
    case CellKind::Number: return numberText(it->value);
    case CellKind::Date: return DateToStr(TDateTime(it->value));
    case CellKind::Time: return TimeToStr(TDateTime(it->value));
    case CellKind::DateTime: return DateTimeToStr(TDateTime(it->value));
    }
    return {};
}
