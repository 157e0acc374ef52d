#include "LineIdentity.h"

std::optional<size_t> storedLineOf(const std::vector<std::pair<qint64, QString>>& rows, const std::vector<bool>& taken,
                                   const QString& orderNumber, const QString& oid, int line, int lineCount)
{
    const auto free = [&](size_t j) { return j >= taken.size() || !taken[j]; };
    const auto keyed = [&](const QString& key) -> std::optional<size_t> {
        for (size_t j = 0; j < rows.size(); ++j)
            if (free(j) && rows[j].second == key) return j;
        return std::nullopt;
    };
    if (!oid.isEmpty())
        if (const std::optional<size_t> j = keyed(oid)) return j;
    if (lineCount <= 1) {
        for (size_t j = 0; j < rows.size(); ++j)
            if (free(j)) return j;
        return std::nullopt;
    }
    if (line == 0 && !orderNumber.isEmpty()) return keyed(orderNumber);
    return std::nullopt;
}
