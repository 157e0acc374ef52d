/*
 * Takes four text columns from an order's current row, then decides on those copies alone whether
 * its waybill must draw a number.
 */
#include "NumberWanted.h"
#include "TDataSet.h"

OrderNumberMarks numberMarksOf(TDataSet* order)
{
    auto text = [order](const char* column) { return order->FieldByName(QString::fromUtf8(column))->AsString(); };
    return {text("目的地"), text("目的地编码"), text("快递单号"), text("快递")};
}

bool electronicNumberWanted(const QString& templateGroup, const QString& templateName, const OrderNumberMarks& order)
{
    if (templateGroup != QStringLiteral("热敏")) return false;
    // Either routing mark is enough: a code of "A1" with no destination does not by itself ask for
    // a number.
    return (order.destination.isEmpty() && order.destinationCode.isEmpty()) || order.number.isEmpty()
           || order.carrier != templateName;
}
