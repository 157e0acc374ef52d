/*
 * Reads and writes one column on whichever row the data set has active. The getters fetch that row
 * anew at each call and convert the cell by the column's type; the setters convert first, then
 * hand the result to store. No value is kept here, so one field object follows the data set from
 * row to row.
 */
#include "TField.h"
#include "TDataSet.h"

TField::TField(TDataSet* dataSet, int index, int cell, const QString& name, TFieldType type)
    : dataSet_(dataSet), index_(index), cell_(cell), name_(name), type_(type)
{
}

const Row& TField::row() const { return dataSet_->activeRow(); }

bool TField::IsNull() const { return row().isNull(cell_); }
QString TField::AsString() const { return cellAsString(type_, row(), cell_); }
int TField::AsInteger() const { return int(cellAsInteger(type_, row(), cell_)); }
double TField::AsFloat() const { return cellAsFloat(type_, row(), cell_); }
bool TField::AsBoolean() const { return cellAsBoolean(type_, row(), cell_); }
TDateTime TField::AsDateTime() const { return cellAsDateTime(type_, row(), cell_); }
QVariant TField::Value() const { return cellAsVariant(type_, row(), cell_); }

// The value arrives already converted, so a conversion that raises leaves the row untouched.
void TField::store(const CellValue& value) { dataSet_->setFieldValue(index_, cell_, value); }

void TField::SetAsString(const QString& value) { store(valueFromString(type_, value)); }
void TField::SetAsInteger(int value) { store(valueFromInteger(type_, value)); }
void TField::SetAsFloat(double value) { store(valueFromFloat(type_, value)); }
void TField::SetAsBoolean(bool value) { store(valueFromBoolean(type_, value)); }
void TField::SetAsDateTime(TDateTime value) { store(valueFromDateTime(type_, value)); }
void TField::SetValue(const QVariant& value) { store(valueFromVariant(type_, value)); }
// Stores a default CellValue without any conversion, whatever the column's type.
void TField::Clear() { store(CellValue()); }
