// The relay's shipment answer and the region service's sorting-mark answer as the
// ship window and the sorting mark read them: whatever arrives, the readings neither
// crash nor name an order the answer does not hold, nor read a blank mark.
#include "ShipmentAnswer.h"
#include "ReformattedAnswer.h"
#include "SortingMark.h"
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const ShipmentAnswer reply = readShipmentAnswer(answer);
    if (reply.unauthorised != answer.trimmed().left(13).contains("error_")) std::abort();
    for (const QString& tid : reply.failedTids)
        if (tid.isEmpty() || tid.contains(QLatin1Char(',')) || !reply.text.contains(tid)) std::abort();
    if (reply.unauthorised && !reply.failedTids.isEmpty()) std::abort();

    // A mark written another way that means the same is the same mark.
    const std::optional<QByteArray> again = reformatted(parseUtf8Answer(answer));
    for (bool zto : {false, true}) {
        const std::optional<QString> mark = sortingMark(answer, zto);
        if (mark && mark->trimmed().isEmpty()) std::abort();
        if (again && mark != sortingMark(*again, zto)) std::abort();
    }
    return 0;
}
