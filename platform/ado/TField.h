#pragma once
// A column of an open data set, read and written on the data set's current row.
// The conversion rules live in FieldValue.h.
#include "FieldValue.h"
#include <QString>
#include <QVariant>

class TDataSet;

class TField {
public:
    TField(TDataSet* dataSet, int index, int cell, const QString& name, TFieldType type);

    TDataSet* DataSet() const { return dataSet_; }
    QString FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Index() const { return index_; }

    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    QVariant Value() const;

    // Only in edit or insert state; a value the column cannot take raises.
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);
    void SetValue(const QVariant& value);
    void Clear();

private:
    const Row& row() const;
    void store(const CellValue& value);

    TDataSet* dataSet_;
    int index_;
    int cell_;
    QString name_;
    TFieldType type_;
};
