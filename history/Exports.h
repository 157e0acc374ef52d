#pragma once
// The steps every export shares: the progress window, the sheet from a template, the
// HTML-table spreadsheet, the choice of an output file, and the end of an export: the
// written file named to the seller, or the reason it could not be written.
#include "ExportRows.h"
#include <QString>

// "正在导出..." shown from construction until an export written on the window's own
// thread ends, however it ends: an error dialog never stands under it.
class ExportProgress {
public:
    ExportProgress();
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;
};

// A new workbook from the program folder's sheet template `templateName`, filled on a
// worker (ExportJob.h) with the rows of `rows` as they stand now that pass `filter`
// (fillSheet); `cells` reads the rows of that snapshot. Ends with showExported, naming
// the orders whose values were cut, or tells the seller why there is no workbook; false,
// having told the seller, when the template is missing or another export runs.
bool excelfill(const QString& templateName, TDataSet* rows, const RowFilter& filter, const RowFields& cells);

// The output file chosen in the save dialog, asking "文件已存在，是否覆盖？" of an existing
// one (No shows the dialog again); empty when the seller cancels.
QString asksave(const QString& filter, const QString& defaultName);

// Writes `table` to `path`; false, having told the seller, when the file cannot be
// written (held open by a spreadsheet program, a read-only folder, a full disk).
bool saveTable(const HtmlTable& table, const QString& path);
// Tells the seller that `path` could not be written, and why (cannotSaveMessage).
void reportUnwritable(const QString& path);

// An export's closing message: `text`, then `note` (CellChanges::note) as a paragraph
// of its own, so the orders it names never run on from the file's path.
QString withNote(const QString& text, const QString& note);

// The end of an export whose file is written: the file opened in the desktop's
// program, then a message naming it and `note` (CellChanges::note), saying so when no
// program could open it, and offering to open its folder.
void showExported(const QString& path, const QString& note = QString());
// The end of an export whose file is for another program (an encrypted order file):
// a message naming it and `note`, offering to open its folder.
void showSaved(const QString& path, const QString& note = QString());
// Opens a written file the seller asked to see; when no program can open it, says so
// and offers its folder.
void openExported(const QString& path);
