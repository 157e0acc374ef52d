// The number answers of the relay, the gateway and KDNiao as the number window reads
// them: whatever arrives, the readings neither crash nor read a blank number, and an
// answer written another way that means the same gives the same values.
#include "NumberAnswer.h"
#include "ReformattedAnswer.h"
#include <cstdint>
#include <cstdlib>

namespace {
bool same(const WaybillMarks& a, const WaybillMarks& b)
{
    return a.number == b.number && a.destination == b.destination && a.destinationCode == b.destinationCode &&
           a.hub == b.hub && a.hubCode == b.hubCode;
}
void expectNumber(const std::optional<QByteArray>& number)
{
    if (number && number->trimmed().isEmpty()) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QByteArray> again = reformatted(parseAnswer(answer));
    for (int channel : {1, 2}) {
        for (bool marks : {false, true}) {
            const NumberAnswer read = readRelayOrLinkAnswer(answer, channel, marks);
            expectNumber(read.marks.number);
            if (read.printData && (read.marks.destination || read.marks.hub)) std::abort();   // encrypted data carries no marks of ours
            if (again) {
                const NumberAnswer reread = readRelayOrLinkAnswer(*again, channel, marks);
                if (!same(read.marks, reread.marks) || read.printData != reread.printData) std::abort();
            }
        }
    }
    for (const char* carrier : {"ZTO", "YTO", "UC", "EMS"}) {
        const WaybillMarks kdn = readKdnNumberAnswer(answer, carrier);
        expectNumber(kdn.number);
        if (again && !same(kdn, readKdnNumberAnswer(*again, carrier))) std::abort();
        // A parcel's destination code is a chunk of its sorting text.
        const WaybillMarks parcel = readKdnParcelAnswer(answer, carrier);
        expectNumber(parcel.number);
        if (parcel.destinationCode && !parcel.destination->contains(*parcel.destinationCode)) std::abort();
        if (again && !same(parcel, readKdnParcelAnswer(*again, carrier))) std::abort();
    }
    return 0;
}
