/*
 * Keeps the current thousand of rows and its second between calls, and steps that second forward
 * until the number built from it is free.
 */
#include "OrderNumbers.h"

#include <algorithm>

namespace {

QString numberOf(qint64 second, int count, quint64 tickMs)
{
    // Second 1700000000, row 1007 and tick count 5312 give "1700000000" + "007" + "12".
    return QString::number(second) + (QStringLiteral("00") + QString::number(count)).right(3) +
           QString::number(tickMs).right(2);
}

} // namespace

QString GeneratedOrderNumbers::next(qint64 seconds, int count, quint64 tickMs, const Taken& taken)
{
    const int block = (count - 1) / 1000;
    if (block_ < 0) second_ = seconds;
    else if (block != block_) second_ = std::max(seconds, second_ + 1);
    block_ = block;
    QString number = numberOf(second_, count, tickMs);
    while (taken && taken(number)) {
        second_ = std::max(seconds, second_ + 1);
        number = numberOf(second_, count, tickMs);
    }
    return number;
}
