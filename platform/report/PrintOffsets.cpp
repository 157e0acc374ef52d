/*
 * Turns offset text into whole 1/10000 cm and back, and refuses text that is no number or lies
 * beyond 10 cm either way.
 */
#include "PrintOffsets.h"
#include <QRegularExpression>
#include <limits>

namespace {
// Offsets beyond this many centimetres put the print off any paper we print on.
const int OffsetLimit = 10 * 10000;
}

std::optional<int> offsetFromText(const QString& centimetres)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d{0,6})(?:\\.(\\d*))?\\s*$"));
    const auto m = number.match(centimetres);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
    const qint64 whole = m.captured(2).toLongLong();
    // Pads before it cuts, so the part is four digits long in any case: "5" becomes 5000 and
    // "57599" becomes 5759.
    const qint64 fraction = (m.captured(3) + QStringLiteral("0000")).left(4).toLongLong();
    const qint64 value = whole * 10000 + fraction;
    // Six whole digits reach 9999999999, past int, so the range is tested in 64 bits before the
    // narrowing.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(m.captured(1) == QStringLiteral("-") ? -value : value);
}

QString offsetText(int stored) { return QString::number(stored * 0.0001, 'f', 2); }

QString offsetRefusal(const QString& label, const QString& centimetres)
{
    const std::optional<int> value = offsetFromText(centimetres);
    if (value && qAbs(*value) <= OffsetLimit) return {};
    return label + QStringLiteral("请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！");
}
