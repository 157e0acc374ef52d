#pragma once
// What each file format's reader gives the workbook reader: the sheets' names, the
// active sheet, and the cells of one sheet on demand.
#include "SheetCells.h"

#include <QStringList>
#include <functional>
#include <memory>

// The most characters a spreadsheet program holds in a cell; a longer text is no
// shop's and is refused rather than carried into an order.
constexpr qsizetype kMaxCellCharacters = 32767;

class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    // Raises Exception when the sheet cannot be read, WorkbookCancelled once the
    // reader's `cancelled` says true.
    virtual SheetCells load(int index) = 0;

    QStringList names;
    int active = 0;
};

// Both raise Exception with the seller's message when the file is not a readable
// workbook of their format, and WorkbookCancelled once `cancelled` says true; they
// ask it while they read, and so does every load of their source.
std::unique_ptr<WorkbookSource> openXlsx(const QString& path, const std::function<bool()>& cancelled);
std::unique_ptr<WorkbookSource> openXls(const QString& path, const std::function<bool()>& cancelled);

// The messages the readers raise, one wording for both formats.
QString workbookUnreadable(const QString& path);
QString workbookProtected(const QString& path);
QString workbookTooLarge(const QString& path, qint64 limitMegabytes);
// An .xlsx whose part would inflate past the limit: its size on disk says nothing.
QString workbookInflatesTooLarge(const QString& path, qint64 limitMegabytes);
// More texts than TextTable keeps.
QString workbookTooManyTexts(const QString& path);
// A cell longer than kMaxCellCharacters.
QString workbookCellTooLong(const QString& path);
