#pragma once
// The roads of the import window that other parts of the import provide.
#include <QString>

// The report-file and fixed-template worker, started with its progress text.
void startReportFileWorker(const QString& startText);
