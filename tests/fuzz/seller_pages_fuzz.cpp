// Any bytes as the seller's list page and as an order's detail page: never a crash,
// never more orders, item values or lines than the reader holds, and the item
// position moves by one per line.
#include "SellerPages.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool holds)
{
    if (!holds) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    const SoldList list = readSoldList(page);
    check(list.orderIds.size() <= maxListedOrders && list.flags.size() == list.orderIds.size());
    check(list.itemCodes.size() <= maxItemValues);
    for (int flag : list.flags) check(flag >= 0 && flag <= 9);

    int itemPos = 0;
    const OrderPage order = readOrderPage(page, QStringLiteral("1001"), 0, list.itemCodes, itemPos);
    check(order.readable || order.rows.empty());
    check(itemPos == int(order.rows.size()));
    return 0;
}
