#pragma once
// The first sheet of an .xlsx file as a spreadsheet program would read it, from the
// package's own XML: cell texts by row, and which columns are formatted as text.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <ostream>

struct SheetXml {
    QList<QStringList> rows;     // from row 1; numbers as their shortest text
    QSet<int> textColumns;       // columns (from 1) whose format is "@"

    static SheetXml read(const QString& xlsxPath);
};

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
