#pragma once
// The region table, province list and name dictionary of the program folder held
// in memory: the parser's host for tests and benchmarks, so that a parse costs no
// database round trip. Messages are recorded instead of shown.
#include "AddressParser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class CodeTable : public AddressParserHost {
public:
    // Reads code.csv, sheng.csv and nav.dc from the folder (the shipped data/).
    explicit CodeTable(const QString& dataDir);

    QList<QByteArray> codeRows(Column wanted, std::initializer_list<Match> where) override;
    const QList<QByteArray>& provinceNames() override { return provinces_; }
    const QList<QByteArray>& cityNames() override { return cities_; }
    QByteArray nameDictionary() override { return dictionary; }
    void showMessage(const QByteArray& text) override;

    QByteArray dictionary;
    QStringList messages;

private:
    struct Row {
        QByteArray column[3];
    };
    std::vector<Row> rows_;
    QHash<QByteArray, QList<int>> byProvince_;
    std::vector<std::pair<QByteArray, int>> byCity_; // sorted by city
    QList<QByteArray> provinces_;
    QList<QByteArray> cities_;
};
