/*
 * Tells which columns a row of a merged parcel may take from its own order, and turns a row's
 * recipient into columns and back.
 */
#include "ParcelColumns.h"
#include "ParcelMoney.h"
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
    // The merge leaves the head's pay_time alone, so mergedHeadColumns lacks it and it has to be
    // excluded by name here.
    return column != "pay_time" && !among(column, mergedHeadColumns);
}

OwnRecipient ownRecipient(const std::function<QString(const char*)>& column)
{
    const QString phones = column("电话"), address = column("地址");
    return {column("name"), phones.isEmpty() ? joinedPhones(column("固话"), column("手机")) : phones,
            address.isEmpty() ? joinedAddress(column("省"), column("城市"), column("区"), column("详细地址")) : address};
}

std::vector<std::pair<const char*, QString>> ownRecipientColumns(const OwnRecipient& recipient)
{
    // The other parts are emptied so that the joins add nothing: joinedPhones makes " 138" of an
    // empty 固话 and 手机 "138", and trims it to "138".
    return {{"name", recipient.name}, {"固话", QString()},   {"手机", recipient.phones},      {"省", QString()},
            {"城市", QString()},       {"区", QString()},     {"详细地址", recipient.address}};
}
