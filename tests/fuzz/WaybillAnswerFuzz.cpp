// The waybill services' answers are outside data: whatever arrives, the readers
// neither crash nor read a blank number, and an answer written another way that
// means the same gives the same values.
#include "ReformattedAnswer.h"
#include "WaybillAnswer.h"
#include <cstdint>
#include <cstdlib>

namespace {
bool same(const WaybillMarks& a, const WaybillMarks& b)
{
    return a.number == b.number && a.destination == b.destination && a.destinationCode == b.destinationCode &&
           a.hub == b.hub && a.hubCode == b.hubCode;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QByteArray> again = reformatted(parseAnswer(answer));
    const WaybillMarks platform = readPlatformAnswer(answer);
    if (platform.number && platform.number->trimmed().isEmpty()) std::abort();
    if (!platform.number) (void)platformFailureMessage(answer);
    if (again && !same(platform, readPlatformAnswer(*again))) std::abort();
    for (bool yto : {false, true}) {
        const WaybillMarks kdn = readKdnAnswer(answer, yto);
        if (kdn.number && (kdn.number->isEmpty() || kdn.number->contains(' ') || kdn.number->contains('\\'))) std::abort();
        if (again && !same(kdn, readKdnAnswer(*again, yto))) std::abort();
    }
    if (again && kdnReason(answer) != kdnReason(*again)) std::abort();
    return 0;
}
