#include "Exports.h"
#include "Dialogs.h"
#include "SaveDialog.h"
#include "SheetTemplate.h"
#include "Shell.h"
#include "TDataSet.h"
#include "TForm1.h"
#include "TForm20.h"
#include "TForm3.h"
#include "WorkbookWriter.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString exportValue(TDataSet* row, const char* field) { return row->FieldByName(QString::fromUtf8(field))->AsString(); }

bool excelfill(const QString& templateName, TDataSet* rows, const RowFilter& filter, const QStringList& fields)
{
    const QString templatePath = Form1->exeDir + templateName;
    if (!QFileInfo::exists(templatePath)) {
        Form3->Hide();
        ShowMessage(QStringLiteral("文件丢失，请重新安装程序！"));
        return false;
    }
    WorkbookWriter book;
    applySheetTemplate(templatePath, book);
    int sheetRow = 1;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (!filter(rows)) continue;
        ++sheetRow;
        for (int c = 0; c < fields.size(); ++c) book.writeText(sheetRow, c + 1, rows->FieldByName(fields[c])->AsString());
    }
    // Like a workbook the seller has not saved yet: a file of its own for each export,
    // which the spreadsheet program saves wherever the seller wants it.
    const QString path = QDir::tempPath() + QLatin1Char('/') + QFileInfo(templateName).completeBaseName()
        + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".xlsx");
    book.save(path);
    Form3->Hide();
    openDocument(path);
    return true;
}

void fillHtmlTable(HtmlTable& table, TDataSet* rows, const RowFilter& filter, const std::vector<ExportColumn>& columns)
{
    QStringList tags;
    for (const ExportColumn& c : columns) tags << c.cell;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (!filter(rows)) continue;
        QStringList values;
        for (const ExportColumn& c : columns) values << exportValue(rows, c.field);
        table.row(tags, values);
    }
}

QString asksave(const QString& filter, const QString& defaultName)
{
    TSaveDialog* dialog = Form20->SaveDialog1;
    dialog->SetFilter(filter);
    dialog->SetFileName(defaultName);
    for (;;) {
        if (!dialog->Execute()) return QString();
        if (!QFileInfo::exists(dialog->FileName())) return dialog->FileName();
        if (Application->MessageBox(QStringLiteral("文件已存在，是否覆盖？"), QStringLiteral("提示"), MB_YESNO) == IDYES)
            return dialog->FileName();
    }
}

bool saveTable(const HtmlTable& table, const QString& path)
{
    try {
        table.save(path);
        return true;
    } catch (const Exception&) {
        Form3->Hide();
        ShowMessage(QStringLiteral("文件无法写入，请关闭正在使用它的程序后重试：") + path);
        return false;
    }
}
