#pragma once
// The sheet a workbook of the older binary format (.xls) was saved with as active: the
// selected tab of the workbook's window record. Read by us from the file's bytes, as
// the .xls library does not tell it: a compound file whose stream "Workbook" (or
// "Book") begins with the workbook's globals, the sheets' records and the window record.
#include <QByteArray>

// The index of the active sheet among the sheets the workbook lists, from 0; -1 when
// the file names none or cannot be read that far. Any bytes are safe to pass.
int xlsActiveSheet(const QByteArray& file);
