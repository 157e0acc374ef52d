#pragma once
// The parcels of an order and the page sets a print of it makes, one rule for the
// print library and the program. An order leaves as one parcel per waybill number in
// its 快递单号 (numbers parted by blanks), or as many as 重量 says when it says more,
// so a missing or too small 重量 never joins two numbers into one label. Each page
// set carries one number and that parcel's place, the counter's n of m.
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

struct Parcels {
    QStringList numbers;   // the order's numbers in their order
    int count = 1;         // how many parcels the order leaves as, at least 1
    bool several() const { return count >= 2; }
    // A number drawn for the order leaves its numbers as they are and brings routing
    // marks only. An order of several parcels without any number takes the drawn one,
    // or its waybill would print, marked printed, with none.
    bool keepsItsNumbers() const { return several() && !numbers.isEmpty(); }
};

// The numbers a 快递单号 holds. Any blank parts them: tabs, line breaks and full-width
// blanks come in with imports and other programs, and no waybill number holds one.
QStringList waybillNumbers(const QString& text);

// By 快递单号 and 重量 as the row holds them; a 重量 missing, not a number or below 1
// leaves the count to the numbers.
Parcels orderParcels(const QString& numbers, const QString& weight);
// Of the current row.
Parcels orderParcels(const TDataSet* order);

struct ParcelPage {
    QString number;   // empty: the order's own 快递单号, as stored
    int place = 0;    // 1-based place among the parcels; 0 for an order of one parcel
};

// The page sets a print of the order asks for, in order. `choice` is empty or "nall"
// for every number, or numbers typed or chosen (parted by blanks): a number of the
// order prints at its place, a number listed twice takes its places in turn, a number
// the order does not list counts on from the place before. An order of one parcel
// prints once with its own number, whatever was asked.
QList<ParcelPage> parcelPages(const Parcels& parcels, const QString& choice);

// The choice that asks for the order's parcel at `place` (1-based): its number, with
// the place written after it when the same number stands at an earlier place too, or
// when the number holds the mark itself and could be read as another's place.
QString parcelChoice(const QStringList& numbers, int place);
