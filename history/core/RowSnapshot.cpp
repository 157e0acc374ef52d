/*
 * Collects the source's fields and rows in the constructor and passes them to its own data set
 * through loadRows.
 */
#include "RowSnapshot.h"

RowSnapshot::RowSnapshot(TDataSet* source, Take take)
{
    source->CheckBrowseMode();
    takenHidden_ = source->hiddenCellCount();
    for (int i = 0; i < source->FieldCount(); ++i)
        takenFields_.push_back({source->Fields(i)->FieldName(), source->Fields(i)->DataType()});
    if (take == Take::Current) {
        // An empty source has no current row, so the snapshot then has fields but no rows.
        if (!source->IsEmpty()) takenRows_.push_back(source->rowAt(source->RecNo()));
    } else {
        const int count = source->RecordCount();
        takenRows_.reserve(size_t(count));
        for (int recNo = 1; recNo <= count; ++recNo) takenRows_.push_back(source->rowAt(recNo));
    }
    // Comes last, because loadRows hands over the members filled above.
    Open();
}

void RowSnapshot::loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells)
{
    fields = takenFields_;
    rows = std::move(takenRows_);
    hiddenCells = takenHidden_;
}
