#pragma once
// Exported files read back by a reader of their own (read_export.py: Python's zip, XML,
// HTML and CSV readers), not by the program's, as a spreadsheet program or the receiving
// program finds them; and the hostile texts every export is tried with.
#include <QList>
#include <QString>
#include <vector>

struct ReadCell {
    QString text;
    bool asText = false;   // shown as the text it is: a workbook string, an HTML cell with a
                           // text format, a CSV field guarded or harmless as it stands
    bool formula = false;  // a workbook cell holding a formula
};
using ReadRows = QList<QList<ReadCell>>;

// `kind`: "xlsx", "html-gbk", "html-utf8", "csv" or "det" (the encrypted file's list).
ReadRows readExport(const QString& kind, const QString& path);

// A text from a buyer or a shop and what each kind of file holds of it.
struct HostileText {
    const char* what;
    QString value;
    QString inSheet;   // a workbook or an HTML table: cut to what a cell holds
    QString inCsv;     // GBK: what it lacks as "?"
    QString inList;    // the encrypted file's list: commas full-width, line breaks blanks, cut to its field
    bool cut = false;
    bool lostInCsv = false;
};
std::vector<HostileText> hostileTexts();
