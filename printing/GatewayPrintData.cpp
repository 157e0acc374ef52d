#include "GatewayPrintData.h"
#include "GbkHolds.h"
#include "JsonText.h"
#include "TForm1.h"

PrintDataFetch gatewayPrintDataFetch(const QString& providerId, const QString& carrierCode)
{
    return [=](const QString& number) -> std::optional<QString> {
        // The gateway would read another number: no request, and so no print data.
        if (!gbkHolds(number) || !gbkHolds(carrierCode)) return QString();
        const QString content = QStringLiteral("{\"cpCode\":\"") + jsonEscaped(carrierCode) + QStringLiteral("\",\"waybillCode\":\"")
            + jsonEscaped(number) + QStringLiteral("\"}");
        // A failed call has told the seller already; its empty answer prints the number
        // with plain data.
        return Form1->waybget(providerId, content, QStringLiteral("TMS_WAYBILL_UPDATE"));
    };
}
