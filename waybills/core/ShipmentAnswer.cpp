/*
 * Looks for the error marker in the raw bytes before decoding from GBK; blank pieces, such as the
 * one after a closing comma, are dropped.
 */
#include "ShipmentAnswer.h"
#include "Gbk.h"

ShipmentAnswer readShipmentAnswer(const QByteArray& answer)
{
    ShipmentAnswer reply;
    const QByteArray trimmed = answer.trimmed();
    if (trimmed.left(13).contains("error_")) {
        reply.unauthorised = true;
        return reply;
    }
    reply.text = fromGbk(trimmed);
    for (const QString& tid : reply.text.split(QLatin1Char(',')))
        if (!tid.trimmed().isEmpty()) reply.failedTids << tid.trimmed();
    return reply;
}
