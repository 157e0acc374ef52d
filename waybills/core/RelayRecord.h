#pragma once
// The relay takes lists of orders (shipment, reachability) as one form value of
// records: each field followed by ",", each record by ";".
#include <QString>
#include <QStringList>
#include <optional>

// The record of these fields; none when a field cannot reach the relay as it stands:
// a "," or ";" of its own would cut the record or add one, and a character GBK lacks
// would arrive as "?". Such an order is not sent.
std::optional<QString> relayRecord(const QStringList& fields);
