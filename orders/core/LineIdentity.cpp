#include "LineIdentity.h"

std::optional<size_t> storedLineOf(const std::vector<std::pair<qint64, QString>>& rows, const std::vector<bool>& taken,
                                   const QString& oid, int lineCount)
{
    const auto free = [&](size_t j) { return j >= taken.size() || !taken[j]; };
    if (!oid.isEmpty())
        for (size_t j = 0; j < rows.size(); ++j)
            if (free(j) && rows[j].second == oid) return j;
    if (lineCount <= 1)
        for (size_t j = 0; j < rows.size(); ++j)
            if (free(j)) return j;
    return std::nullopt;
}
