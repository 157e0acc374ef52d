#include "ParcelColumns.h"
#include <algorithm>
#include <iterator>

namespace {
template <size_t N>
bool among(std::string_view column, const char* const (&columns)[N])
{
    return std::find(std::begin(columns), std::end(columns), column) != std::end(columns);
}
}

bool writtenInParcel(std::string_view column, bool head)
{
    if (!head) return !among(column, mergedFurtherColumns);
    static constexpr const char* ownRecipient[] = {"姓名", "电话", "地址"};
    if (among(column, ownRecipient)) return true;
    return column != "pay_time" && !among(column, mergedHeadColumns);
}
