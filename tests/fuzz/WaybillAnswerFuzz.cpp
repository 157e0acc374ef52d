// The waybill services' answers are outside data: whatever arrives, the readers
// neither crash nor invent a value the answer does not hold.
#include "WaybillAnswer.h"
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {
void expectFrom(const QByteArray& answer, const std::optional<QByteArray>& value)
{
    if (value && !answer.contains(*value)) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const WaybillMarks platform = readPlatformAnswer(answer);
    for (const auto* v : {&platform.number, &platform.destination, &platform.destinationCode, &platform.hub,
                          &platform.hubCode})
        expectFrom(answer, *v);
    if (!platform.number) (void)platformFailureMessage(answer);
    for (bool yto : {false, true}) {
        const WaybillMarks kdn = readKdnAnswer(answer, yto);
        expectFrom(answer, kdn.number);
        expectFrom(answer, kdn.hub);
        expectFrom(answer, kdn.hubCode);
    }
    return 0;
}
