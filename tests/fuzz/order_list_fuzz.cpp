// Any bytes as the order list of an encrypted order file: records come out whole
// (15 fields each) or the list is refused; nothing is read outside the text.
#include "EncryptedOrders.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const QStringList& record : readOrderList(raw))
            if (record.size() != 15) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
