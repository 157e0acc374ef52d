#pragma once
// The data layer in one include: connections, queries, tables, fields.
#include "Compaction.h"
#include "TADOConnection.h"
#include "TADODataSet.h"
#include "TDataSet.h"
#include "TField.h"
#include "TParameters.h"
