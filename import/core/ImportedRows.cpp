/*
 * Copies a row's values for the writer by walking the imported columns, which fixes their order
 * and skips those the row lacks.
 */
#include "ImportedRows.h"

OrderWriter::Values writerValues(const OrderWriter& writer, const OrderValues& row)
{
    // Built once, so the names are not converted for every row.
    static const std::vector<std::pair<const char*, QString>> named = [] {
        std::vector<std::pair<const char*, QString>> n;
        for (const char* column : importedColumns()) n.emplace_back(column, QString::fromUtf8(column));
        return n;
    }();
    OrderWriter::Values values = writer.values();
    for (const auto& [column, name] : named) {
        const auto it = row.constFind(name);
        if (it != row.cend()) values.text(column, *it);
    }
    return values;
}
