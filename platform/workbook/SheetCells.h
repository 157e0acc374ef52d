#pragma once
// The cells of one sheet as the workbook readers collect them: kept sparse and compact,
// so that a sheet of a million rows costs memory by its cells, not by its extent.
#include <QString>
#include <vector>

// The limits of a sheet; a cell beyond them is dropped.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

enum class CellKind : unsigned char { Text, Number, Date, Time, DateTime };

class SheetCells {
public:
    void addText(int row, int column, const QString& text);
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
        int row;
        int column;
        CellKind kind;
        double value;  // for values; for text the index into texts_
    };
    bool place(int row, int column);

    std::vector<Cell> cells_;
    std::vector<QString> texts_;
    int rows_ = 0;
    int columns_ = 0;
};
