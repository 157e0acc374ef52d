#pragma once
// The cells of one sheet as the workbook readers collect them: kept sparse and compact,
// so that a sheet of a million rows costs memory by its cells, not by its extent, and
// a cell holding one of the workbook's shared texts costs no copy of it.
#include "TextTable.h"

#include <QString>
#include <memory>
#include <vector>

// The limits of a sheet; a cell beyond them is dropped.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

enum class CellKind : unsigned char { Text, SharedText, Number, Date, Time, DateTime };

class SheetCells {
public:
    // `shared` is the workbook's table of shared texts that addShared names.
    explicit SheetCells(std::shared_ptr<const TextTable> shared = {}) : shared_(std::move(shared)) {}

    // False, and nothing kept, when the sheet's own texts are full (TextTable's limits).
    bool addText(int row, int column, QStringView text);
    // The text at `index` of the shared table; one the table lacks leaves the cell empty.
    void addShared(int row, int column, qsizetype index);
    // A value whose text is made when it is read: a number (a whole one as its digits),
    // or a date serial (days since 1899-12-30) shown as a date, a time or both.
    void addValue(int row, int column, CellKind kind, double value);
    // Called once after the last cell: later duplicates of a position win.
    void finish();

    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    QString text(int row, int column) const;

private:
    struct Cell {
        double value;  // for texts the index into their table
        int row;
        unsigned short column;
        CellKind kind;
    };
    bool place(int row, int column);

    std::vector<Cell> cells_;
    TextTable texts_;
    std::shared_ptr<const TextTable> shared_;
    int rows_ = 0;
    int columns_ = 0;
};
