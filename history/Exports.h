#pragma once
// The steps every export shares: the sheet from a template, the HTML-table
// spreadsheet, the choice of an output file, and the written file opened for the seller.
#include "HtmlTable.h"
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
using RowFilter = std::function<bool(TDataSet* row)>;

// A column of an export: the value of `field` and, for an HTML table, its heading,
// the heading cell's width and the data cell's opening tag.
struct ExportColumn {
    const char* field;
    const char* heading = "";
    int width = 0;
    QString cell = HtmlTable::LeftCell;
};

// The column's value as the data layer shows it: empty for no value, amounts as
// plain numbers, date-times in the program's format.
QString exportValue(TDataSet* row, const char* field);

// A new workbook from the program folder's sheet template `templateName`, the rows of
// `rows` that pass `filter` from row 2, their columns from column 1; saved apart and
// opened in the desktop's spreadsheet program, where the seller keeps or drops it.
// False, having told the seller, when the template is missing.
bool excelfill(const QString& templateName, TDataSet* rows, const RowFilter& filter, const QStringList& fields);

// The rows of `rows` that pass `filter` as data rows of `table`.
void fillHtmlTable(HtmlTable& table, TDataSet* rows, const RowFilter& filter, const std::vector<ExportColumn>& columns);

// The output file chosen in the save dialog, asking "文件已存在，是否覆盖？" of an existing
// one (No shows the dialog again); empty when the seller cancels.
QString asksave(const QString& filter, const QString& defaultName);

// Writes `table` to `path`; false, having told the seller, when the file cannot be
// written (held open by a spreadsheet program, a read-only folder, a full disk).
bool saveTable(const HtmlTable& table, const QString& path);
