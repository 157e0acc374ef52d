#pragma once
// A day's batch as the report engine sends it: one job per page set onto the held
// queue. Header only: the programs that use it link the report engine.
#include "HeldQueue.h"
#include "Report.h"
#include <benchmark/benchmark.h>

// The report printed `times` times onto the queue; the first refusal's message, or empty.
inline QString spoolBatch(const HeldQueue& queue, Report& report, int times)
{
    report.SetPrinterName(queue.cups.pdfQueue());
    for (int i = 0; i < times; ++i)
        if (const QString error = report.Print(); !error.isEmpty()) return error;
    return QString();
}

// The bare baseline beside a program's print road: the template at `path` rendered and
// spooled `batch` times, one job each, reported as `counter` per second.
inline void spoolBaseline(benchmark::State& state, const QString& path, int batch, const char* counter)
{
    HeldQueue queue;
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    Report report;
    report.LoadFromFile(path);
    for (auto _ : state) {
        if (const QString error = spoolBatch(queue, report, batch); !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters[counter] = benchmark::Counter(double(state.iterations()) * batch, benchmark::Counter::kIsRate);
}
