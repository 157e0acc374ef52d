#pragma once
// The client-side filter expressions the program sets on data sets:
// "user='name'" (quotes doubled inside) and "gid=0". Text compares without
// regard to case, as the database's text columns do.
#include "FieldValue.h"

struct FilterCondition {
    QString field;      // empty: no condition, every row passes
    QVariant value;     // QString for a quoted text, double for a number

    bool matches(TFieldType type, const Row& row, int cell) const;
};

// Raises Exception for an expression of another form.
FilterCondition parseFilter(const QString& expression);
