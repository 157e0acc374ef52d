/*
 * Fills both lookup tables in one walk over the rows, fetching cells by position instead of moving
 * the dataset's cursor.
 */
#include "ShortNames.h"
#include "FieldValue.h"
#include "TDataSet.h"
#include "TField.h"
#include <utility>

ShortNames readShortNames(TDataSet* goods)
{
    ShortNames names;
    if (!goods->Active()) return names;
    TField* itemId = goods->FindField(QStringLiteral("zid"));
    TField* title = goods->FindField(QStringLiteral("品名"));
    TField* shortName = goods->FindField(QStringLiteral("简称"));
    if (!itemId || !title || !shortName) return names;
    // Read in place: the catalogue's current row is the goods box's and stays where it is.
    const int hidden = goods->hiddenCellCount();
    auto cell = [hidden](const Row& row, TField* field) {
        // Hidden cells precede the field cells in a row: with 2 hidden, the field of index 3 is
        // cell 5.
        return cellAsString(field->DataType(), row, hidden + field->Index());
    };
    for (int recNo = 1; recNo <= goods->RecordCount(); ++recNo) {
        const Row& row = goods->rowAt(recNo);
        const QString value = cell(row, shortName);
        // Each key is judged alone, so a row with a known id can still add its title. A blank
        // short name also holds its key against later rows.
        for (const auto& [byKey, key] : {std::pair{&names.byItemId, cell(row, itemId)}, std::pair{&names.byTitle, cell(row, title)}})
            if (!byKey->contains(key)) byKey->insert(key, value);
    }
    return names;
}
