#pragma once
// The region table `code` as the imports ask it: the province of a city by the
// beginning of its name, and the districts of a city. Values reach the statements
// as parameters, so a quote in an imported address is just a character; answers
// are kept, so a long import asks each city once.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TADOConnection;
class SqlStatement;

class RegionTable {
public:
    // Reads through `connection`, which must outlive the table and belong to the
    // thread that uses the table.
    explicit RegionTable(TADOConnection& connection);
    ~RegionTable();

    // 省份 of the first row, in table order, whose 城市 begins with `prefix`; "" when none.
    QString provinceOfCity(const QString& prefix);
    // 地区 of the rows whose 城市 is `city`, in table order.
    const QStringList& districtsOf(const QString& city);
    // The first two characters (four GBK bytes) of each of them, in the same order.
    const QList<QByteArray>& districtHeadsOf(const QString& city);

private:
    std::unique_ptr<SqlStatement> province_;
    std::unique_ptr<SqlStatement> districts_;
    QHash<QString, QString> provinces_;
    QHash<QString, QStringList> cities_;
    QHash<QString, QList<QByteArray>> heads_;
};
