#pragma once
// What each file format's reader gives the workbook reader: the sheets' names, the
// active sheet, and the cells of one sheet on demand.
#include "SheetCells.h"

#include <QStringList>
#include <memory>

class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    // Raises Exception when the sheet cannot be read.
    virtual SheetCells load(int index) = 0;

    QStringList names;
    int active = 0;
};

// Both raise Exception with the seller's message when the file is not a readable
// workbook of their format.
std::unique_ptr<WorkbookSource> openXlsx(const QString& path);
std::unique_ptr<WorkbookSource> openXls(const QString& path);

// The messages the readers raise, one wording for both formats.
QString workbookUnreadable(const QString& path);
QString workbookProtected(const QString& path);
QString workbookTooLarge(const QString& path, qint64 limitMegabytes);
// An .xlsx whose part would inflate past the limit: its size on disk says nothing.
QString workbookInflatesTooLarge(const QString& path, qint64 limitMegabytes);
