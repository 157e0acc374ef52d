#pragma once
// When a waybill must draw an electronic number before it prints: one rule for the
// program's print roads and the print library's.
#include <QString>

class TDataSet;

// What of an order the number rule looks at.
struct OrderNumberMarks {
    QString destination, destinationCode;   // 目的地, 目的地编码
    QString number;                         // 快递单号
    QString carrier;                        // 快递: the template it was numbered for
    bool severalParcels = false;            // leaves as several parcels (Parcels)
};

// The marks of the row `order` stands on.
OrderNumberMarks numberMarksOf(TDataSet* order);

// Whether an order numbered for another template draws again. The program asks before
// it hands the order over; the print library lets an order of several parcels keep its
// numbers, which a drawn number would not replace (a request for it brings routing
// marks only).
enum class OtherTemplate { Draws, SeveralParcelsKeep };

// Only a thermal template prints a number drawn from a service, and it draws one for an
// order without routing marks, without a number, or numbered for another template. A
// paper form carries its own number: the seller types it (录入单号) or none.
bool electronicNumberWanted(const QString& templateGroup, const QString& templateName, const OrderNumberMarks& order,
                            OtherTemplate otherTemplate = OtherTemplate::Draws);
