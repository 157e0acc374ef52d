#pragma once
// Orders and shop rows for the task composer, written as a map.
#include "PrintTask.h"
#include <QMap>

// A shou row's values for the task composer, by column name.
inline RowValues valuesOf(const QMap<QString, QString>& row)
{
    return [row](const QString& column) { return row.value(column); };
}
