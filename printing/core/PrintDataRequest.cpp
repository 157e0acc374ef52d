/*
 * Builds the function that composePrintTask calls as its `fetch`: it posts the session and a small
 * JSON argument as a form and hands back the answer for cutPrintData to search.
 */
#include "PrintDataRequest.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include "IdHTTP.h"
#include "RelayForm.h"
#include "JsonText.h"

PrintDataFetch relayPrintDataFetch(TIdHTTP* http, const QString& relayBase, const QString& session,
                                   const QString& carrierCode)
{
    // The texts are captured by copy, but `http` only as a pointer: the client must outlive the
    // returned function.
    return [=](const QString& number) -> std::optional<QString> {
        // The relay would read another number: no request, and so no print data.
        if (!gbkHolds(number) || !gbkHolds(carrierCode)) return QString();
        const QString argument = QStringLiteral("{\"cp_code\":\"") + jsonEscaped(carrierCode)
            + QStringLiteral("\",\"object_id\":\"1\",\"waybill_code\":\"") + jsonEscaped(number) + QStringLiteral("\"}");
        try {
            QString answer = fromGbk(http->Post(relayBase + QStringLiteral("waybgetcode.jsp"),
                                                relayForm({{"sess", session}, {"argu", argument}})));
            qsizetype start = 0;
            while (start < answer.size() && answer.at(start).isSpace())
                ++start;
            return answer.mid(start);
        } catch (const EHttpError&) {
            // Kept apart from the empty text above: composePrintTask turns nothing into
            // NetworkFailed, while an empty text means no print data.
            return std::nullopt;
        }
    };
}
