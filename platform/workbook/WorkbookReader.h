#pragma once
// Reads a workbook in place of opening it in a spreadsheet program: .xlsx, or .xls of
// the older binary format, told apart by their first bytes rather than by the name.
// One sheet at a time, cells by row and column counted from 1, each cell as the text
// a spreadsheet program gives for its value.
#include <QString>
#include <functional>
#include <memory>

// Raised in place of a result once the reader's `cancelled` says true.
struct WorkbookCancelled {};

class WorkbookReader {
public:
    // Reads the workbook's list of sheets and its active sheet; raises Exception with
    // a message for the seller when the file is missing, unreadable, protected by a
    // password, past a limit of what is read or no workbook at all. `cancelled` is
    // asked as the file is read, here and by selectSheet, and stops the reading.
    explicit WorkbookReader(const QString& path, std::function<bool()> cancelled = {});
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    int sheetCount() const;
    QString sheetName(int index) const;  // index from 0
    // The sheet now read: at first the one the workbook was saved with as active.
    int currentSheet() const;
    // Raises Exception for an index out of range or a sheet that cannot be read or
    // passes a limit.
    void selectSheet(int index);

    // The last row and column that hold a cell of the current sheet; 0 when empty.
    int rowCount() const;
    int columnCount() const;
    // "" for an empty cell, a cell covered by a merged area and any position outside
    // the sheet. A whole number as its digits (an order number of 19 digits stays
    // digits: exactly as written in an .xlsx, as near as a number holds it in an .xls),
    // another number in the general form (0.1 gives "0.1"), a date "yyyy-MM-dd", a date and time
    // "yyyy-MM-dd HH:mm:ss" (without the time at midnight), a time "HH:mm:ss";
    // a formula gives the value it was last saved with.
    QString cellText(int row, int column) const;

    struct Book;

private:
    std::unique_ptr<Book> book_;
};
