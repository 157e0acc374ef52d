#pragma once
// What the exports write, without the windows that start them: a data set's rows as
// the cells of a sheet or of an HTML table, and the folder the files go to.
#include "CellText.h"
#include "ExportSteps.h"
#include "HtmlTable.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDataSet;
class TField;
class WorkbookWriter;
using RowFilter = std::function<bool(TDataSet* row)>;
// The fields that give one row's cells, column by column.
using RowFields = std::function<std::vector<TField*>(TDataSet* row)>;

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

// The fields of `row` named `names`, in that order.
RowFields fieldsNamed(const QStringList& names);

// The folder the exports are written to, in the seller's home, made when missing;
// `name` is the file in it.
QString exportPath(const QString& name);

// Writes `bytes` to `path` in one step; raises Exception when it cannot be written,
// leaving an earlier file as it was.
void writeExportFile(const QByteArray& bytes, const QString& path);

// Whether the field is one of the numbers a sheet keeps as numbers (counts, amounts);
// every other value is a text.
bool isNumberField(const TField* field);

// The rows of `rows` that pass `filter` into `book` from row 2, their `cells` from
// column 1: numbers stay numbers, text stays text (order numbers, phones, codes with
// leading zeros are text in the database). Each row is a step of `steps`. Gives the
// orders whose values were cut.
CellChanges fillSheet(WorkbookWriter& book, TDataSet* rows, const RowFilter& filter, const RowFields& cells, ExportSteps& steps);

// The rows of `rows` that pass `filter` as data rows of `table`, each a step of `steps`;
// gives the orders whose values were cut.
CellChanges fillHtmlTable(HtmlTable& table, TDataSet* rows, const RowFilter& filter, const std::vector<ExportColumn>& columns,
                          ExportSteps& steps);
