#pragma once
// The named parameters (":star") of a query's statement. A date-time value is
// bound as its stored text "yyyy-MM-dd HH:mm:ss", so that it compares with the
// stored date-times; a text is bound as a value, so an apostrophe in it never
// breaks the statement.
#include "SysUtils.h"
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TParameter {
public:
    explicit TParameter(const QString& name) : name_(name) {}
    QString Name() const { return name_; }
    QVariant Value() const { return value_; }   // null, qlonglong, double or QString

    void SetValue(const QString& value) { value_ = value; }
    void SetValue(int value) { value_ = qlonglong(value); }
    void SetValue(qint64 value) { value_ = qlonglong(value); }
    void SetValue(double value) { value_ = value; }
    void SetValue(TDateTime value) { value_ = DateTimeToStoredText(value); }
    void Clear() { value_ = QVariant(); }

private:
    QString name_;
    QVariant value_;
};

class TParameters {
public:
    int Count() const { return int(items_.size()); }
    TParameter* Items(int index) const;
    TParameter* ParamByName(const QString& name) const;   // raises when missing
    TParameter* FindParam(const QString& name) const;

    // Takes the parameter names of a new statement, in order of appearance,
    // each without a value.
    void parse(const QString& jetSql);

private:
    std::vector<std::unique_ptr<TParameter>> items_;
};
