#pragma once
// The buyer's message and the seller's memo of a parcel: its head row shows its orders'
// texts joined, its further rows none, so an order's own text is known only inside that
// join. Whoever writes them, the merge pass or a road bringing an order that stays in its
// parcel, joins them by this one rule.
#include "FieldValue.h"
#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <QtGlobal>
#include <type_traits>
#include <utility>
#include <vector>

class TADOConnection;

// The columns a parcel's head holds its orders' texts in, joined.
inline constexpr const char* joinedNotes[] = {"买家留言", "卖家备注"};

// `texts` in their order, separated by a blank, each once: a text the join already holds
// adds nothing, so an order brought again with the same memo never repeats it, and an
// empty one adds no blank.
QString joinNotes(const QStringList& texts);

// The order's texts for whoever packs it (the seller's memo, the buyer's message): every
// part of a split order ships with its own delivery note, so each shows them, whichever
// road brought them.
inline constexpr const char* orderNotes[] = {"卖家备注", "买家留言", "message"};
// Those of orderNotes a road brought with an order, with their values: also where the
// order's row in a printed parcel does not take them.
using BroughtNotes = std::vector<std::pair<const char*, CellValue>>;
// The notes among `columns`, a row as a road writes it: pairs of a column's name (a
// literal or a text) and its value (as the program holds it, a page's text or a cell).
template <class Columns>
BroughtNotes broughtNotes(const Columns& columns)
{
    const auto cell = [](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, CellValue>) return value;
        else return storedValue(QVariant(value));
    };
    BroughtNotes brought;
    for (const char* note : orderNotes)
        for (const auto& [column, value] : columns)
            if (QAnyStringView::equal(column, QAnyStringView(note))) brought.emplace_back(note, cell(value));
    return brought;
}

// A road brought the texts `brought` with the order of row `row`, which stays in the
// parcel it is merged in with no merge pass after it: the parcel's head joins them into
// what it shows, and its archive copy is renewed when that changes. Nothing for a row
// merged in no parcel.
void joinIntoParcel(TADOConnection& db, qint64 row, const BroughtNotes& brought);
