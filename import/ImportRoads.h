#pragma once
// The roads of the import window that other parts of the import provide.
#include "OrderRows.h"
#include <QString>
#include <functional>

// The report-file and fixed-template worker, started with its progress text.
void startReportFileWorker(const QString& startText);
// A workbook (.xls, .xlsx) as the mapped import's source.
void openWorkbookSource(const QString& path);
// The address step of imported rows: 地址 split into its divisions (or composed from
// them), the street fallback and the district key.
std::function<void(OrderValues&)> importedAddressStep();
