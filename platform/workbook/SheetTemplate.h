#pragma once
// A sheet template (the program folder's "*.xlt"): our own short description of the
// first row and the columns a new workbook starts with, in place of a spreadsheet
// program's template. A JSON object:
//   {"format": "tessaly-sheet-template", "version": 1,
//    "columns": [{"heading": "订单号", "width": 22, "text": true}, ...]}
// "text" columns keep what is written into them as text (order and waybill numbers).
#include <QString>

class WorkbookWriter;

// Sets up `book` as the template at `path` describes: column widths and formats, the
// headings in row 1. Raises Exception on a file that is missing or no sheet template.
void applySheetTemplate(const QString& path, WorkbookWriter& book);
