#pragma once
// How long a row and a cell of an imported file may be. A shop's row holds some dozens
// of fields of at most a few hundred characters (the longest, a buyer's message or an
// address, stays under a thousand), so a row passes 1 MB and a cell 64 KB only when the
// file is broken: a line without its end, or a quote never closed, that would take the
// rest of the file into one order. A reader refuses such a row, naming the line, and
// reads no further than the limit past the row's start, so that memory stays bounded.
// The readers of GBK bytes count bytes; the CSV reader counts the characters of its
// decoded text.
#include <QString>
#include <QtGlobal>

struct RowLimits {
    qsizetype row = 1 << 20;
    qsizetype cell = 1 << 16;

    // The bytes of a file read at most without a line end: more than a row of `row`
    // characters takes in any encoding the import reads (four bytes a character at
    // most), so that a line cut there is too long once decoded and never stored cut.
    qsizetype lineRead() const { return 4 * row + 4; }

    // The messages of a refused row: `file` names the file ("文件", "订单报表"), `line`
    // the line of the file the row begins on, from 1.
    QString rowTooLong(const QString& file, qint64 line) const;
    QString cellTooLong(const QString& file, qint64 line) const;
};

// A quote that opens a cell and is never closed: the rest of the file would be the cell.
QString quoteNotClosed(const QString& file, qint64 line);
