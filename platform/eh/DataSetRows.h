#pragma once
// Reading a data set's rows without moving its cursor for good: what the memory
// table copies from its source and what the grid and the lookup boxes show.
//
// The data set offers its rows only through the cursor, so a reader moves the
// cursor with the controls disabled and AfterScroll held back, then puts cursor,
// Bof and Eof back as they were. Views in this layer ignore what they hear
// meanwhile (rowReadInProgress()). A row being edited or inserted cannot be left
// without posting it, so nothing is read while the data set is not browsing.
#include "TDataSet.h"
#include <functional>
#include <unordered_map>
#include <vector>

// True while a reader walks some data set's cursor.
bool rowReadInProgress();

// Every visible row of the data set, in order, hidden cells included.
std::vector<Row> readVisibleRows(TDataSet& dataSet);

// The visible rows 'first'..'last' (1-based, clipped), handed to 'take' with
// their record numbers; nothing while the data set is editing or inserting.
void readRows(TDataSet& dataSet, int first, int last, const std::function<void(int recNo, const Row& row)>& take);

// The number of cells before the fields in the data set's rows (its key).
int hiddenCellCount(const TDataSet& dataSet);

// A window of recently shown rows of one data set, filled a block at a time.
// Its owner clears it whenever the data set's rows may have changed.
class RowCache {
public:
    // The row at a 1-based record number as the data set shows it: the edit
    // buffer for the row being edited or inserted, and, during an insert, the
    // rows after the new one one place further down. A row that cannot be read
    // now is an invalid Row.
    const Row& row(TDataSet& dataSet, int position);
    void clear() { rows_.clear(); }

private:
    std::unordered_map<int, Row> rows_;
    Row none_;
};
