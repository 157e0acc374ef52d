/*
 * Converts between the cells of a Row, which carry their own kind, and the field types of a data
 * set. The reading functions look at the cell's kind first and consult the field type mainly for
 * text; the writing functions choose by the column's type and return a CellValue, which appendTo
 * then hands to a RowBuilder. Text that does not fit a Yes/No or date-time field is given back as
 * it stands by the string and variant readers, while the Boolean and date-time readers raise
 * Exception. The functions share no state, so no order of calls is needed.
 */
#include "FieldValue.h"
#include <cmath>

namespace {
QString textOf(const Row& row, int cell) { return QString::fromUtf8(row.text(cell)); }

// This and cannotAccess are [[noreturn]], so the functions below may end in a call to one of them
// instead of a return.
[[noreturn]] void notValid(const QString& text, const char* what)
{
    throw Exception(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

[[noreturn]] void cannotAccess(const char* as)
{
    throw Exception(QStringLiteral("Cannot access field as type %1").arg(QLatin1String(as)));
}

// Turns an Exception from StrToFloat into a false result, so that callers can choose their own
// fallback; `out` is then left as it was.
bool parseFloat(const QString& text, double& out)
{
    try {
        out = StrToFloat(text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Yes/No texts: the words the framework writes, or a number (non-zero is true).
bool parseBoolean(const QString& text, bool& out)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { out = true; return true; }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { out = false; return true; }
    double v;
    // Neither word matched, so only a number can still decide: "-1" gives true, "0" gives false.
    // On failure `out` stays unset, so callers may read it only after a true result.
    if (!parseFloat(t, v)) return false;
    out = v != 0;
    return true;
}

qint64 roundToInteger(double v) { return qint64(std::nearbyint(v)); }

// These makers set the kind together with the member that belongs to it. The other members keep
// their defaults, and appendTo reads only the member that the kind selects.
CellValue null() { return {}; }
CellValue integer(qint64 v) { CellValue c; c.kind = CellKind::Integer; c.integer = v; return c; }
CellValue real(double v) { CellValue c; c.kind = CellKind::Float; c.real = v; return c; }
CellValue text(const QString& v) { CellValue c; c.kind = CellKind::Text; c.text = v; return c; }
CellValue yesNo(bool v) { return integer(storedYesNo(v)); }
CellValue storedDateTime(TDateTime v) { return text(DateTimeToStoredText(v)); }
}

// The declared name is searched for fragments and the first match wins, so the order of the tests
// is part of the result. "numeric(10,2)" is upper-cased, passes the tests before the loop and
// matches NUM, giving ftFloat.
TFieldType fieldTypeOf(const char* declared, CellKind firstValue)
{
    const QByteArray d = QByteArray(declared ? declared : "").toUpper();
    // A null pointer and an empty name both end here; a first value that is NULL or text makes the
    // field a string.
    if (d.isEmpty()) {
        if (firstValue == CellKind::Integer) return TFieldType::ftInteger;
        if (firstValue == CellKind::Float) return TFieldType::ftFloat;
        return TFieldType::ftString;
    }
    if (d.contains("BOOL") || d.contains("BIT")) return TFieldType::ftBoolean;
    if (d.contains("DATE") || d.contains("TIME")) return TFieldType::ftDateTime;
    if (d.contains("INT")) return TFieldType::ftInteger;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return TFieldType::ftString;
    for (const char* number : {"REAL", "FLOA", "DOUB", "NUM", "DEC", "MONEY", "CURRENCY"})
        if (d.contains(number)) return TFieldType::ftFloat;
    return TFieldType::ftString;
}

void CellValue::appendTo(RowBuilder& builder) const
{
    switch (kind) {
    case CellKind::Null: builder.addNull(); break;
    case CellKind::Integer: builder.addInteger(integer); break;
    case CellKind::Float: builder.addFloat(real); break;
    case CellKind::Text: builder.addText(text); break;
    }
}

QString cellAsString(TFieldType type, const Row& row, int cell)
{
    const CellKind kind = row.kind(cell);
    if (kind == CellKind::Null) return QString();
    if (type == TFieldType::ftBoolean) {
        bool b;
        if (kind != CellKind::Text) return cellAsBoolean(type, row, cell) ? QStringLiteral("True") : QStringLiteral("False");
        // Text that is no truth value is shown as stored. That is why parseBoolean is asked here
        // and not cellAsBoolean, which would raise.
        return parseBoolean(textOf(row, cell), b) ? (b ? QStringLiteral("True") : QStringLiteral("False")) : textOf(row, cell);
    }
    if (type == TFieldType::ftDateTime) {
        // The cell is numeric here, so cellAsFloat answers from its kind and the type passed to it
        // plays no part.
        if (kind != CellKind::Text) return DateTimeToStr(cellAsFloat(TFieldType::ftFloat, row, cell));
        TDateTime dt;
        const QString t = textOf(row, cell);
        return StoredTextToDateTime(t, dt) ? DateTimeToStr(dt) : t;
    }
    switch (kind) {
    case CellKind::Integer: return QString::number(row.integer(cell));
    case CellKind::Float: return FloatToStr(row.real(cell));
    default: return textOf(row, cell);
    }
}

qint64 cellAsInteger(TFieldType type, const Row& row, int cell)
{
    switch (row.kind(cell)) {
    case CellKind::Null: return 0;
    case CellKind::Integer: return row.integer(cell);
    case CellKind::Float: return roundToInteger(row.real(cell));
    case CellKind::Text: break;
    }
    const QString t = textOf(row, cell);
    if (t.trimmed().isEmpty()) return 0;
    // A Yes/No text gives the stored form: "True" and "5" both read as -1, whereas an integer cell
    // holding 5 has already returned 5 above.
    if (type == TFieldType::ftBoolean) return cellAsBoolean(type, row, cell) ? -1 : 0;
    return StrToInt(t);
}

double cellAsFloat(TFieldType type, const Row& row, int cell)
{
    switch (row.kind(cell)) {
    case CellKind::Null: return 0;
    case CellKind::Integer: return double(row.integer(cell));
    case CellKind::Float: return row.real(cell);
    case CellKind::Text: break;
    }
    const QString t = textOf(row, cell);
    if (t.trimmed().isEmpty()) return 0;
    // Date-time text is decoded first and returned as the number behind its TDateTime; text that
    // cannot be decoded raises in cellAsDateTime.
    if (type == TFieldType::ftDateTime) return cellAsDateTime(type, row, cell);
    return StrToFloat(t);
}

bool cellAsBoolean(TFieldType, const Row& row, int cell)
{
    switch (row.kind(cell)) {
    case CellKind::Null: return false;
    case CellKind::Integer: return row.integer(cell) != 0;
    case CellKind::Float: return row.real(cell) != 0;
    case CellKind::Text: break;
    }
    const QString t = textOf(row, cell);
    if (t.trimmed().isEmpty()) return false;
    bool b;
    if (parseBoolean(t, b)) return b;
    notValid(t, "boolean value");
}

// The cell's kind alone decides, and numbers are taken as day counts. NULL and blank text give
// TDateTime(0), which a caller cannot tell from a stored day 0.
TDateTime cellAsDateTime(TFieldType, const Row& row, int cell)
{
    switch (row.kind(cell)) {
    case CellKind::Null: return TDateTime(0);
    case CellKind::Integer: return TDateTime(double(row.integer(cell)));
    case CellKind::Float: return TDateTime(row.real(cell));
    case CellKind::Text: break;
    }
    const QString t = textOf(row, cell);
    if (t.trimmed().isEmpty()) return TDateTime(0);
    TDateTime dt;
    if (StoredTextToDateTime(t, dt)) return dt;
    notValid(t, "date and time");
}

QVariant cellAsVariant(TFieldType type, const Row& row, int cell)
{
    const CellKind kind = row.kind(cell);
    if (kind == CellKind::Null) return QVariant();
    if (type == TFieldType::ftBoolean) {
        bool b;
        // Text is tried with parseBoolean first, so a text that is no truth value does not raise
        // but falls through to the last switch and comes back as a string.
        if (kind != CellKind::Text || parseBoolean(textOf(row, cell), b)) return cellAsBoolean(type, row, cell);
    }
    if (type == TFieldType::ftDateTime) {
        TDateTime dt;
        if (kind != CellKind::Text) return cellAsDateTime(type, row, cell).ToQDateTime();
        if (StoredTextToDateTime(textOf(row, cell), dt)) return dt.ToQDateTime();
    }
    switch (kind) {
    case CellKind::Integer: return QVariant(qlonglong(row.integer(cell)));
    case CellKind::Float: return QVariant(row.real(cell));
    default: return QVariant(textOf(row, cell));
    }
}

CellValue valueFromString(TFieldType type, const QString& value)
{
    // This test must precede the blank test: a text column keeps "" or spaces as text, while a
    // column of another type gets NULL for them.
    if (type == TFieldType::ftString) return text(value);
    if (value.trimmed().isEmpty()) return null();
    switch (type) {
    case TFieldType::ftInteger: return integer(StrToInt(value));
    case TFieldType::ftFloat: return real(StrToFloat(value));
    case TFieldType::ftBoolean: {
        bool v;
        if (!parseBoolean(value, v)) notValid(value, "boolean value");
        // The number itself is not kept: "5" is stored as -1, like "true".
        return yesNo(v);
    }
    case TFieldType::ftDateTime: return storedDateTime(StrToDateTime(value));
    case TFieldType::ftString: break;
    }
    return text(value);
}

CellValue valueFromInteger(TFieldType type, qint64 value)
{
    switch (type) {
    case TFieldType::ftString: return text(QString::number(value));
    case TFieldType::ftInteger: return integer(value);
    case TFieldType::ftFloat: return real(double(value));
    case TFieldType::ftBoolean: return yesNo(value != 0);
    case TFieldType::ftDateTime: return storedDateTime(TDateTime(double(value)));
    }
    return integer(value);
}

CellValue valueFromFloat(TFieldType type, double value)
{
    switch (type) {
    case TFieldType::ftString: return text(FloatToStr(value));
    case TFieldType::ftInteger: return integer(roundToInteger(value));
    case TFieldType::ftFloat: return real(value);
    case TFieldType::ftBoolean: return yesNo(value != 0);
    case TFieldType::ftDateTime: return storedDateTime(TDateTime(value));
    }
    return real(value);
}

CellValue valueFromBoolean(TFieldType type, bool value)
{
    switch (type) {
    case TFieldType::ftString: return text(value ? QStringLiteral("True") : QStringLiteral("False"));
    case TFieldType::ftDateTime: cannotAccess("Boolean");
    // Integer and float columns also get the Yes/No form, so true becomes an integer cell of -1.
    default: return yesNo(value);
    }
}

CellValue valueFromDateTime(TFieldType type, TDateTime value)
{
    switch (type) {
    // A text column receives the same stored form as a date-time column, not the display form of
    // DateTimeToStr, so StoredTextToDateTime is the way back.
    case TFieldType::ftString:
    case TFieldType::ftDateTime: return storedDateTime(value);
    case TFieldType::ftFloat: return real(value);
    default: cannotAccess("DateTime");
    }
}

CellValue valueFromVariant(TFieldType type, const QVariant& value)
{
    if (value.isNull()) return null();
    switch (value.typeId()) {
    case QMetaType::Bool: return valueFromBoolean(type, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return valueFromInteger(type, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return valueFromFloat(type, value.toDouble());
    case QMetaType::QDateTime: return valueFromDateTime(type, TDateTime::FromQDateTime(value.toDateTime()));
    // A date without a time counts as the first moment of that day.
    case QMetaType::QDate: return valueFromDateTime(type, TDateTime::FromQDateTime(value.toDate().startOfDay()));
    default: return valueFromString(type, value.toString());
    }
}

// With no column type to convert to, the variant's own type decides. An empty string therefore
// stays text here, while valueFromVariant makes it NULL for an integer column.
CellValue storedValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return null();
    case QMetaType::Bool: return yesNo(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return integer(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return real(value.toDouble());
    case QMetaType::QDateTime: return storedDateTime(TDateTime::FromQDateTime(value.toDateTime()));
    case QMetaType::QDate: return storedDateTime(TDateTime::FromQDateTime(value.toDate().startOfDay()));
    default: return text(value.toString());
    }
}
