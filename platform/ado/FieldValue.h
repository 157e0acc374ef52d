#pragma once
// The typed reading and writing rules of data-set fields, in one place for
// every data set (queries, tables and the grid's memory tables):
//  - reading: NULL gives "", 0 or false; an empty text read as a number is 0;
//    a Yes/No value is true when non-zero and reads "True"/"False"; numbers read
//    as text as FloatToStr writes them; a date-time as DateTimeToStr writes it;
//  - writing: a value put into a typed column is converted to the column's type,
//    and a value the column cannot take raises Exception.
#include "Row.h"
#include "SysUtils.h"
#include <QVariant>

enum class TFieldType { ftString, ftInteger, ftFloat, ftBoolean, ftDateTime };

// A Yes/No value as every file keeps it: -1 and 0, as the original engine wrote
// them; the Jet dialect's true/false and every reader (non-zero is true) agree.
constexpr qint64 storedYesNo(bool value) { return value ? -1 : 0; }

// The field type of a column declared as `declared` (TEXT, INTEGER, REAL,
// BOOLEAN, DATETIME and the usual spellings); a column without a declared type
// (an expression) takes its type from the first value it holds.
TFieldType fieldTypeOf(const char* declared, CellKind firstValue);

// A value ready to be stored in a cell.
struct CellValue {
    CellKind kind = CellKind::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;

    void appendTo(RowBuilder& builder) const;
};

QString cellAsString(TFieldType type, const Row& row, int cell);
qint64 cellAsInteger(TFieldType type, const Row& row, int cell);
double cellAsFloat(TFieldType type, const Row& row, int cell);
bool cellAsBoolean(TFieldType type, const Row& row, int cell);
TDateTime cellAsDateTime(TFieldType type, const Row& row, int cell);
QVariant cellAsVariant(TFieldType type, const Row& row, int cell);

CellValue valueFromString(TFieldType type, const QString& text);
CellValue valueFromInteger(TFieldType type, qint64 value);
CellValue valueFromFloat(TFieldType type, double value);
CellValue valueFromBoolean(TFieldType type, bool value);
CellValue valueFromDateTime(TFieldType type, TDateTime value);
CellValue valueFromVariant(TFieldType type, const QVariant& value);
// A value for a column whatever its type: the stored form of what the program holds.
CellValue storedValue(const QVariant& value);
