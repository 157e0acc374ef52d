#pragma once
// A source of a mapped import: its header row, then its rows of cell texts.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SourceTable {
public:
    virtual ~SourceTable() = default;
    // The header texts up to the first empty one.
    virtual QStringList header() const = 0;
    // The channel the source tells: "JD", "PIN_DUO_DUO" or "OTHERS".
    virtual QString channel() const = 0;
    // The next data row's cells; false after the last row.
    virtual bool nextRow(QStringList& cells) = 0;
    // How much of the source has been read, 0 to 100.
    virtual int percentRead() const = 0;
};

// Opens a CSV file: all of it is checked first, then its header is read; its rows are
// read from the file as they are asked for, so the file is never held whole. A file
// that cannot be read, holds no text or is no text (a binary file renamed) raises
// Exception with the message for the seller. `cancelled` is asked between chunks of
// the check; once it says true the open ends with a null table.
std::unique_ptr<SourceTable> openCsvTable(const QString& path, const std::function<bool()>& cancelled = {});
// A CSV table over text already read.
std::unique_ptr<SourceTable> csvTable(const QString& text);
// Opens the active sheet of a workbook (.xlsx, .xls); raises Exception with the
// message for the seller when it cannot be read. `cancelled` is asked as the file is
// read; once it says true the open ends with a null table.
std::unique_ptr<SourceTable> openWorkbookTable(const QString& path, const std::function<bool()>& cancelled);
