/*
 * Splits a number before its last eight characters; the prefix stays text, so its leading zeros
 * and letters survive.
 */
#include "WaybillNumber.h"
#include <algorithm>

namespace {
constexpr int counterWidth = 8;
QString prefixOf(const QString& number) { return number.left(std::max<qsizetype>(0, number.size() - counterWidth)); }
}

std::optional<int> waybillCounter(const QString& number)
{
    const QString counter = number.right(counterWidth);
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (counter.isEmpty() || !std::all_of(counter.begin(), counter.end(), digit)) return std::nullopt;
    return counter.toInt();
}

QString withWaybillCounter(const QString& number, int counter)
{
    // A number shorter than eight characters is all counter: 0099 with counter 100 gives 0100.
    const int width = int(std::min<qsizetype>(number.size(), counterWidth));
    return prefixOf(number) + QStringLiteral("%1").arg(counter, width, 10, QLatin1Char('0'));
}
