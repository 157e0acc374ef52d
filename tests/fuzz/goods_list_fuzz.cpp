// Any bytes as the relay's goods list: never a crash, and every goods item it yields
// has an id.
#include "GoodsList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto goods = readGoodsList(answer))
        for (const GoodsItem& item : *goods)
            if (item.itemId.isEmpty()) std::abort();
    return 0;
}
