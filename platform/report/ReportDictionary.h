#pragma once
// The report's variables: names (dotted categories such as "寄方.姓名") with a
// text or integer value each, kept in the order the dictionary file lists them.
#include <QHash>
#include <QStringList>
#include <QVariant>

class ReportDictionary {
public:
    // dict.rmd. A file that cannot be read is refused with a message and leaves
    // the dictionary empty; a later expression then reads no stale value.
    void load(const QString& path);
    void save(const QString& path) const;
    void clear();

    bool contains(const QString& name) const { return values_.contains(name); }
    QVariant value(const QString& name) const { return values_.value(name); }
    // A name not yet in the dictionary is added at its end.
    void setValue(const QString& name, const QVariant& value);
    QStringList names() const { return names_; }

private:
    QStringList names_;
    QHash<QString, QVariant> values_;
};
