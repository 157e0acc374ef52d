#include "DataSetRows.h"

int visibleRowCount(const TDataSet& dataSet)
{
    return dataSet.RecordCount() + (dataSet.State() == TDataSetState::dsInsert ? 1 : 0);
}

std::vector<Row> readVisibleRows(const TDataSet& dataSet)
{
    const int count = visibleRowCount(dataSet);
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (int r = 1; r <= count; ++r) rows.push_back(dataSet.rowAt(r));
    return rows;
}
