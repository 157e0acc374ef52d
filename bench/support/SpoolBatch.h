#pragma once
// A day's batch as the report engine sends it: one job per page set onto the held
// queue. Header only: the programs that use it link the report engine.
#include "HeldQueue.h"
#include "Report.h"

// The report printed `times` times onto the queue; the first refusal's message, or empty.
inline QString spoolBatch(const HeldQueue& queue, Report& report, int times)
{
    report.SetPrinterName(queue.cups.pdfQueue());
    for (int i = 0; i < times; ++i)
        if (const QString error = report.Print(); !error.isEmpty()) return error;
    return QString();
}
