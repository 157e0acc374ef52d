/*
 * Walks a data set from its first row to its end and turns the rows a filter passes into sheet
 * cells or HTML table rows. Both fill functions move the data set's own cursor, so the filter and
 * the cell lookups read whichever row it stands on. A stop asked for through the steps leaves
 * either loop as an exception.
 */
#include "ExportRows.h"
#include "Classes.h"
#include "TDataSet.h"
#include "TField.h"
#include "WorkbookWriter.h"
#include <QDir>

QString exportValue(TDataSet* row, const char* field) { return row->FieldByName(QString::fromUtf8(field))->AsString(); }

RowFields fieldsNamed(const QStringList& names)
{
    // The names are captured by value, so the function stays usable after the caller's list is
    // gone.
    return [names](TDataSet* row) {
        std::vector<TField*> fields;
        for (const QString& name : names) fields.push_back(row->FieldByName(name));
        return fields;
    };
}

QString exportPath(const QString& name)
{
    const QString folder = QDir::homePath() + QStringLiteral("/订单导出");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

void writeExportFile(const QByteArray& bytes, const QString& path)
{
    TMemoryStream file;
    file.Write(bytes);
    file.SaveToFile(path);
}

bool isNumberField(const TField* field)
{
    return field->DataType() == TFieldType::ftInteger || field->DataType() == TFieldType::ftFloat;
}

CellChanges fillSheet(WorkbookWriter& book, TDataSet* rows, const RowFilter& filter, const RowFields& cells, ExportSteps& steps)
{
    CellChanges changes;
    // Raised before the first write, and only for rows that pass: if data rows 1 and 3 pass, they
    // fill sheet rows 2 and 3 without a gap.
    int sheetRow = 1;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        steps.row();
        if (!filter(rows)) continue;
        ++sheetRow;
        int column = 0;
        // Stays true once a cell was cut. The write stands left of the ||, so the cells after a
        // cut one are still written.
        bool cut = false;
        for (TField* field : cells(rows)) {
            ++column;
            if (isNumberField(field) && !field->IsNull()) book.writeNumber(sheetRow, column, field->AsFloat());
            else cut = book.writeText(sheetRow, column, field->AsString()) || cut;
        }
        if (cut) changes.cut(exportValue(rows, "订单号"));
    }
    return changes;
}

CellChanges fillHtmlTable(HtmlTable& table, TDataSet* rows, const RowFilter& filter, const std::vector<ExportColumn>& columns,
                          ExportSteps& steps)
{
    CellChanges changes;
    QStringList tags;
    for (const ExportColumn& c : columns) tags << c.cell;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        steps.row();
        if (!filter(rows)) continue;
        QStringList values;
        for (const ExportColumn& c : columns) values << exportValue(rows, c.field);
        if (table.row(tags, values)) changes.cut(exportValue(rows, "订单号"));
    }
    return changes;
}
