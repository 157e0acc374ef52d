#pragma once
// A data set's rows as it shows them, read in place (TDataSet::rowAt): what the
// memory table copies from its source and what the grid and the lookup boxes
// show. Reading moves no cursor and tells no one.
#include "TDataSet.h"
#include <vector>

// How many rows the data set shows: its records, and the new row while inserting.
int visibleRowCount(const TDataSet& dataSet);
// The same without waiting for rows still being read behind.
int loadedRowCount(const TDataSet& dataSet);

// Every row the data set shows, in order, hidden cells included.
std::vector<Row> readVisibleRows(const TDataSet& dataSet);
// The rows shown at positions first ... last (1-based), in order.
std::vector<Row> readRows(const TDataSet& dataSet, int first, int last);
