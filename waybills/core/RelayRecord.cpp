/*
 * Builds the record field by field and gives up at the first unfit one, so no partial record is
 * returned.
 */
#include "RelayRecord.h"
#include "GbkHolds.h"

std::optional<QString> relayRecord(const QStringList& fields)
{
    QString record;
    for (const QString& field : fields) {
        if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char(';')) || !gbkHolds(field)) return std::nullopt;
        record += field + QLatin1Char(',');
    }
    return record + QLatin1Char(';');
}
