#pragma once
// The amounts a parcel's head row adds up over its orders, and beside each the column
// in which a row keeps the money of its own order: the head shows the parcel's total,
// its own column still holds what its order brings. NULL in an own column: not known,
// taken from the amounts shown.
inline constexpr const char* parcelAmountColumns[] = {"付款总额", "运费", "运费险", "其它", "代收金额"};
inline constexpr const char* ownMoneyColumns[] = {"ownpaid", "ownpost", "ownins", "ownother", "owncod"};
