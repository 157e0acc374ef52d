#pragma once
// One source row of a mapped import made into an order row: the mapped cells, then
// what an order row needs besides (cash on delivery, mobile and landline, the
// recipient carried from the row above, quantities, times, status, order number).
// The columns are resolved once per file: an order row is a fixed list of slots, one
// for each column an import writes, and each cell is converted to its column's type
// once, where it is mapped.
#include "FieldValue.h"
#include "OrderNumbers.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

using OrderValues = QHash<QString, QString>;   // shou column -> value as text

// Every shou column a mapped or encrypted import writes, each name one string literal
// (the order writer tells columns by their addresses), in one fixed order; null for a
// name outside the list.
const std::vector<const char*>& importedColumns();
const char* importedColumn(const QString& name);
// A column's place in importedColumns(); -1 for a name outside the list.
int importedSlot(const QString& name);

// An order row of the mapped import: for each imported column a value, or none (the
// column keeps the table's default).
class MappedOrder {
public:
    MappedOrder();
    void clear();
    bool has(int slot) const { return (set_ >> slot) & 1; }
    const QString& text(int slot) const { return texts_[size_t(slot)]; }   // "" when not set
    // A text, converted to the column's type when the row is written.
    void set(int slot, const QString& text);
    // A text and its value in the column's type.
    void set(int slot, const QString& text, const CellValue& value);
    void copy(int from, int to);
    // Which slots hold a value, one bit each.
    quint64 present() const { return set_; }
    // Converts the texts not yet converted, by the columns' types (in slot order);
    // raises Exception, naming the column, for a text its column cannot take.
    void convert(const std::vector<TFieldType>& types);
    const std::vector<CellValue>& values() const { return values_; }

private:
    quint64 set_ = 0;
    quint64 converted_ = 0;
    std::vector<QString> texts_;
    std::vector<CellValue> values_;
};

class MappedRowBuilder {
public:
    // `mapping`: the shou column of each source column, empty when it is not imported
    // (a column past the end of the list is not imported either). `types`: each
    // imported column's type, in slot order.
    MappedRowBuilder(const QStringList& mapping, QString channel, std::vector<TFieldType> types);

    // Splits 地址 into its divisions, or composes it from them, and fills the street
    // fallback and the district key; none by default.
    std::function<void(MappedOrder&)> normaliseAddress;
    // Whether the order table holds an order number; none by default.
    GeneratedOrderNumbers::Taken orderNumberTaken;

    // The order row of `cells`, counted as row `count` of the import, at `seconds`
    // (since 1970, program time) and tick count `tickMs`. False for a row without any
    // non-empty cell: it ends the import. A cell its column cannot take (a text in a
    // numeric column) is left out; the column keeps what it had.
    bool build(const QStringList& cells, int count, qint64 seconds, quint64 tickMs, MappedOrder& row);

private:
    void phones(MappedOrder& row);

    std::vector<int> slotOfSource_;
    QString channel_;
    std::vector<TFieldType> types_;
    QString carryName_, carryAddress_, carryMobile_, carryLandline_;
    GeneratedOrderNumbers numbers_;
    qint64 timeSeconds_ = -1;
    QString timeText_;   // the time of timeSeconds_, as stored
};
