/*
 * Takes an export from the choice of its file to the closing message. excelfill copies the rows on
 * the window's thread and gives startExport the work for the worker, with showExported as the
 * ending to run back on the window's thread. asksave only picks a name, and saveTable writes on
 * the caller's own thread. The good endings meet in offerFolder, while a file that could not be
 * written goes through reportUnwritable.
 */
#include "Exports.h"
#include "Dialogs.h"
#include "ExportJob.h"
#include "RowSnapshot.h"
#include "SaveDialog.h"
#include "SaveFailure.h"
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

ExportProgress::ExportProgress() { Form3->showBusy(QStringLiteral("正在导出...")); }
ExportProgress::~ExportProgress() { Form3->Hide(); }

void reportUnwritable(const QString& path)
{
    // Hidden before the message, which waits for an answer; an ExportProgress still alive in the
    // caller only hides the box once more.
    Form3->Hide();
    ShowMessage(cannotSaveMessage(path));
}

QString withNote(const QString& text, const QString& note) { return note.isEmpty() ? text : text + QStringLiteral("\n\n") + note; }

namespace {
void offerFolder(const QString& text, const QString& path)
{
    if (Application->MessageBox(text + QStringLiteral("\n\n是否打开所在文件夹？"), QStringLiteral("提示"), MB_YESNO) != IDYES)
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (!openDocument(folder))
        ShowMessage(QStringLiteral("无法打开文件夹，请在文件管理器中打开：\n") + QDir::toNativeSeparators(folder));
}

QString noProgram(const QString& path)
{
    return QStringLiteral("本机没有能打开此文件的程序，请安装电子表格程序后打开：\n") + QDir::toNativeSeparators(path);
}
}  // namespace

bool excelfill(const QString& templateName, TDataSet* rows, const RowFilter& filter, const RowFields& cells)
{
    const QString templatePath = Form1->exeDir + templateName;
    if (!QFileInfo::exists(templatePath)) {
        Form3->Hide();
        ShowMessage(QStringLiteral("文件丢失，请重新安装程序！"));
        return false;
    }
    // The worker reads this copy and not the live query, so the seller may go on using the grid.
    // The lambda's shared pointer keeps it alive after this method returns. The count below covers
    // all its rows, as the filter is applied later, on the worker.
    const auto snapshot = std::make_shared<RowSnapshot>(rows);
    // A file of its own for each export, as a spreadsheet program's new workbook is.
    const QString path = exportPath(QFileInfo(templateName).completeBaseName()
                                    + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".xlsx"));
    return startExport(
        path, snapshot->RecordCount(),
        [templatePath, snapshot, filter, cells](const QString& file, ExportSteps& steps) {
            WorkbookWriter book;
            applySheetTemplate(templatePath, book);
            const CellChanges changes = fillSheet(book, snapshot.get(), filter, cells, steps);
            book.save(file);
            return changes;
        },
        showExported);
}

QString asksave(const QString& filter, const QString& defaultName)
{
    TSaveDialog* dialog = Form20->SaveDialog1;
    dialog->SetFilter(filter);
    dialog->SetFileName(defaultName);
    // Only No on an existing name goes round again. Yes returns the name and removes nothing here.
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
        writeExportFile(table.bytes(), path);
        return true;
    } catch (const Exception&) {
        reportUnwritable(path);
        return false;
    }
}

void showExported(const QString& path, const QString& note)
{
    Form3->Hide();
    // Opened before the message is built, because the text depends on whether a program took the
    // file.
    const bool opened = openDocument(path);
    offerFolder(withNote(opened ? QStringLiteral("已导出到：\n") + QDir::toNativeSeparators(path) : noProgram(path), note), path);
}

void showSaved(const QString& path, const QString& note)
{
    offerFolder(withNote(QStringLiteral("已导出到：\n") + QDir::toNativeSeparators(path), note), path);
}

void openExported(const QString& path)
{
    if (!openDocument(path)) offerFolder(noProgram(path), path);
}
