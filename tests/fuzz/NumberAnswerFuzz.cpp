// The number answers of the relay, the gateway and KDNiao as the number window reads
// them: whatever arrives, the readings neither crash nor invent a value the answer
// does not hold.
#include "NumberAnswer.h"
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
    for (int channel : {1, 2}) {
        for (bool marks : {false, true}) {
            const NumberAnswer read = readRelayOrLinkAnswer(answer, channel, marks);
            expectFrom(answer, read.marks.number);
            expectFrom(answer, read.marks.hub);
            expectFrom(answer, read.marks.destination);
            if (read.printData) {
                QByteArray unescaped = answer;
                unescaped.replace("\\", "");
                if (!unescaped.contains(*read.printData)) std::abort();
                if (read.marks.destination || read.marks.hub) std::abort();   // encrypted data carries no marks of ours
            }
        }
    }
    for (const char* carrier : {"ZTO", "YTO", "UC", "EMS"}) {
        const WaybillMarks kdn = readKdnNumberAnswer(answer, carrier);
        expectFrom(answer, kdn.number);
        expectFrom(answer, kdn.hubCode);
        // A parcel's destination code is a chunk of its sorting text.
        const WaybillMarks parcel = readKdnParcelAnswer(answer, carrier);
        expectFrom(answer, parcel.number);
        if (parcel.destinationCode && !parcel.destination->contains(*parcel.destinationCode)) std::abort();
    }
    return 0;
}
