#pragma once
// Which stored row of an order a line brought again is. Each road keys a line its own
// way: the download and the web-page reader by the shop's line id, the order report,
// which has none, by the order number for an order of one line. An order of one line
// is that line on every road, so that an order brought by both is stored once; and a
// row the report keyed by the order number stays the order's first line once the order
// has more, as the money stands on the first line.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

// The order's stored rows (id, line key), in the order they were stored; `taken`: the
// rows other lines of the order went to (empty: none). The row of the line's key, else,
// for an order of one line, its first row not taken whatever key it holds, else, for
// the first line (`line` 0) of an order of several, its row keyed by `orderNumber`.
std::optional<size_t> storedLineOf(const std::vector<std::pair<qint64, QString>>& rows, const std::vector<bool>& taken,
                                   const QString& orderNumber, const QString& oid, int line, int lineCount);
