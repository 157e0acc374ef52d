#pragma once
// Writes an .xlsx workbook of one sheet, in place of filling a spreadsheet program's
// sheet: cells by row and column counted from 1, as a spreadsheet names them.
#include <QString>
#include <memory>

class WorkbookWriter {
public:
    WorkbookWriter();
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // A text column ("@") keeps what is typed into it later as text, so that codes
    // with leading zeros stay codes.
    void setColumn(int column, double width, bool text = false);
    // A value past what one cell holds is cut to it (CellText.h): true when it was.
    bool writeText(int row, int column, const QString& value);
    void writeNumber(int row, int column, double value);

    // Replaces `path` in one step; raises Exception when the workbook cannot be
    // written, leaving an earlier file as it was. The writer is spent afterwards.
    void save(const QString& path);

private:
    struct Book;
    std::unique_ptr<Book> book_;
};
