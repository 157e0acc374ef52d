#pragma once
// Workbooks made by the tests themselves: an .xlsx package from the XML of its parts,
// and a small .xls (a compound file holding one BIFF8 stream) built byte by byte.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

using Parts = QList<QPair<QString, QByteArray>>;
// Deflated, or stored as they are when `stored`.
void writeZip(const QString& path, const Parts& parts, bool stored = false);
// Makes the package at `path` state 4096 bytes as the inflated size of each part whose
// name begins with `prefix` (in its local header and in the central directory);
// returns how many headers it changed.
int understatePartSize(const QString& path, const QByteArray& prefix);

// The parts of a workbook whose sheets are given as the XML inside <sheetData>; the
// styles are: 0 general, 1 a date (built-in 14), 2 a custom date and time, 3 a time.
Parts xlsxParts(const QList<QPair<QString, QByteArray>>& sheets, int activeTab = 0,
                const QByteArray& sharedStrings = {});

// An .xls of one sheet named `sheet`: each cell a text (QString) or a number (double),
// rows and columns from 1.
struct XlsCell {
    int row;
    int column;
    QVariant value;
};
QByteArray makeXls(const QString& sheet, const QList<XlsCell>& cells);
// An .xls of several sheets, with a window record selecting `activeTab` (none for -1).
// A sheet of `chart` type holds no cells.
struct XlsSheet {
    QString name;
    QList<XlsCell> cells;
    bool chart = false;
};
QByteArray makeXls(const QList<XlsSheet>& sheets, int activeTab = -1);
