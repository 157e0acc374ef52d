#pragma once
// When a waybill must draw an electronic number before it prints.
#include <QString>

class TDataSet;

// What of an order the number rule looks at.
struct OrderNumberMarks {
    QString destination, destinationCode;   // 目的地, 目的地编码
    QString number;                         // 快递单号
    QString carrier;                        // 快递: the template it was numbered for
};

// The marks of the row `order` stands on.
OrderNumberMarks numberMarksOf(TDataSet* order);

// Only a thermal template prints a number drawn from a service, and it draws one for an
// order without routing marks, without a number, or numbered for another template. A
// paper form carries its own number: the seller types it (录入单号) or none.
bool electronicNumberWanted(const QString& templateGroup, const QString& templateName, const OrderNumberMarks& order);
