/*
 * Matches the lines of an order that comes again to its stored rows. The constructor reads the
 * rows once, and each take looks for a free row by key, then among rows without a key, then among
 * quantity parts, and marks what it gives out. Results therefore depend on the order of the calls.
 */
#include "LineIdentity.h"
#include "QuantityParts.h"
#include "SqlStatement.h"

std::optional<size_t> storedLineOf(const std::vector<std::pair<qint64, QString>>& rows, const std::vector<bool>& taken,
                                   const QString& orderNumber, const QString& oid, int line, int lineCount)
{
    // A `taken` shorter than `rows` leaves the rows beyond its end free.
    const auto free = [&](size_t j) { return j >= taken.size() || !taken[j]; };
    const auto keyed = [&](const QString& key) -> std::optional<size_t> {
        for (size_t j = 0; j < rows.size(); ++j)
            if (free(j) && rows[j].second == key) return j;
        return std::nullopt;
    };
    if (!oid.isEmpty())
        if (const std::optional<size_t> j = keyed(oid)) return j;
    // A single line with oid 555 gets the first free row even if that is keyed 1001.
    if (lineCount <= 1) {
        for (size_t j = 0; j < rows.size(); ++j)
            if (free(j)) return j;
        return std::nullopt;
    }
    if (line == 0 && !orderNumber.isEmpty()) return keyed(orderNumber);
    return std::nullopt;
}

StoredLines::StoredLines(TADOConnection& db, const QString& orderNumber) : orderNumber_(orderNumber)
{
    SqlStatement s(db, sqliteDialect,
                   QByteArray("SELECT id, oid, ") + isQuantityPart +
                       ", coalesce(num_iid,'') FROM shou WHERE \"订单号\"=? COLLATE BINARY ORDER BY id");
    s.bind(1, orderNumber);
    while (s.step()) rows_.push_back({s.integer(0), s.text(1), s.integer(2) != 0, s.text(3)});
    taken_.assign(rows_.size(), false);
}

StoredLines::Found StoredLines::take(const QString& oid, const QString& goods, int line, int lineCount)
{
    std::vector<std::pair<qint64, QString>> keys;
    // Quantity parts are closed for this search only; taken_ itself stays unchanged, so the second
    // pass below can still give them out.
    std::vector<bool> closed = taken_;
    for (size_t j = 0; j < rows_.size(); ++j) {
        keys.emplace_back(rows_[j].id, rows_[j].oid);
        closed[j] = closed[j] || rows_[j].quantityPart;
    }
    if (const std::optional<size_t> j = storedLineOf(keys, closed, orderNumber_, oid, line, lineCount)) {
        taken_[*j] = true;
        return {rows_[*j].id, false};
    }
    // The first pass must finish before a part is considered, so a row without a key wins even
    // over a part with a lower id. Goods missing on either side count as a match.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t j = 0; j < rows_.size(); ++j) {
            if (taken_[j]) continue;
            const Row& r = rows_[j];
            const bool fits = pass == 0 ? r.oid.isEmpty() && !r.quantityPart
                                        : r.quantityPart && (goods.isEmpty() || r.goods.isEmpty() || r.goods == goods);
            if (!fits) continue;
            taken_[j] = true;
            return {r.id, pass == 1};
        }
    return {};
}

void StoredLines::taken(qint64 id)
{
    for (size_t j = 0; j < rows_.size(); ++j)
        if (rows_[j].id == id) taken_[j] = true;
}
