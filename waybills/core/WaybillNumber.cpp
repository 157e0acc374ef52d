#include "WaybillNumber.h"
#include "SysUtils.h"

namespace {
constexpr int counterWidth = 8;
QString prefixOf(const QString& number) { return number.left(std::max<qsizetype>(0, number.size() - counterWidth)); }
}

int waybillCounter(const QString& number) { return StrToInt(number.right(counterWidth)); }

QString withWaybillCounter(const QString& number, int counter)
{
    const int width = int(std::min<qsizetype>(number.size(), counterWidth));
    return prefixOf(number) + QStringLiteral("%1").arg(counter, width, 10, QLatin1Char('0'));
}
