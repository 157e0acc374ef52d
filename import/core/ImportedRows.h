#pragma once
// Rows of the encrypted import handed to the order writer.
#include "MappedRow.h"
#include "OrderWriter.h"

// The row's values in the fixed column order, so rows of one shape share a statement.
// Columns outside the imported ones are left out.
OrderWriter::Values writerValues(const OrderWriter& writer, const OrderValues& row);
