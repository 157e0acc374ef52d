/*
 * Copies the deciding fields out of the current row, then judges them without touching the dataset
 * again. One of the two routing marks is enough, but a missing number draws whatever otherTemplate
 * says.
 */
#include "NumberWanted.h"
#include "Parcels.h"
#include "TDataSet.h"
#include "TField.h"

OrderNumberMarks numberMarksOf(TDataSet* order)
{
    auto text = [order](const char* column) { return order->FieldByName(QString::fromUtf8(column))->AsString(); };
    return {text("目的地"), text("目的地编码"), text("快递单号"), text("快递"), orderParcels(order).several()};
}

bool electronicNumberWanted(const QString& templateGroup, const QString& templateName, const OrderNumberMarks& order,
                            OtherTemplate otherTemplate)
{
    if (templateGroup != QStringLiteral("热敏")) return false;
    if ((order.destination.isEmpty() && order.destinationCode.isEmpty()) || order.number.isEmpty()) return true;
    // An order numbered for A and printed with B in three parcels draws under Draws and keeps its
    // numbers under SeveralParcelsKeep.
    return order.carrier != templateName && !(otherTemplate == OtherTemplate::SeveralParcelsKeep && order.severalParcels);
}
