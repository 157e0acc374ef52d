/*
 * Counts and copies the rows a data set shows, with one extra row while it is inserting.
 */
#include "DataSetRows.h"
#include <algorithm>

int visibleRowCount(const TDataSet& dataSet)
{
    return dataSet.RecordCount() + (dataSet.State() == TDataSetState::dsInsert ? 1 : 0);
}

int loadedRowCount(const TDataSet& dataSet)
{
    return dataSet.loadedRecordCount() + (dataSet.State() == TDataSetState::dsInsert ? 1 : 0);
}

std::vector<Row> readVisibleRows(const TDataSet& dataSet) { return readRows(dataSet, 1, visibleRowCount(dataSet)); }

std::vector<Row> readRows(const TDataSet& dataSet, int first, int last)
{
    std::vector<Row> rows;
    // A range such as 5 to 2 gives -2, a huge size_t, so it is raised to 0.
    rows.reserve(size_t(std::max(last - first + 1, 0)));
    for (int r = first; r <= last; ++r) rows.push_back(dataSet.rowAt(r));
    return rows;
}
