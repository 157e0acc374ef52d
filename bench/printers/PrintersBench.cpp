// A batch of 500 page sets (one small waybill PDF each) spooled one job at a time,
// as the batch print does, against the same batch sent by bare lp commands. The
// queue is held, so the numbers are the spooling alone, not the filters' work.
#include "HeldQueue.h"
#include "Printers.h"
#include "TestPdf.h"

#include <QTemporaryFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBatch = 500;

void reportJobs(benchmark::State& state)
{
    state.counters["jobs_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}

void BM_SubmitPdfBatch(benchmark::State& state)
{
    HeldQueue queue;
    const QByteArray pdf = makePdf(1, 100, 180);
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            const PrintJobResult result =
                submitPdf(queue.cups.pdfQueue(), pdf, QStringLiteral("快递单"), QSize(100000, 180000));
            if (result.jobId == 0) {
                state.SkipWithError(result.error.toStdString().c_str());
                return;
            }
        }
    }
    reportJobs(state);
}
BENCHMARK(BM_SubmitPdfBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLpBatch(benchmark::State& state)
{
    HeldQueue queue;
    const QByteArray pdf = makePdf(1, 100, 180);
    QTemporaryFile file;
    if (queue.error.isEmpty() && (!file.open() || file.write(pdf) != pdf.size()))
        queue.error = file.errorString();
    file.close();
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    const QStringList lp = {QStringLiteral("-d"), queue.cups.pdfQueue(), QStringLiteral("-o"),
                            QStringLiteral("media=Custom.100x180mm"), QStringLiteral("-o"),
                            QStringLiteral("print-scaling=none"), file.fileName()};
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            QString answer;
            if (!queue.cups.run(QStringLiteral("lp"), lp, &answer)) {
                state.SkipWithError(answer.toStdString().c_str());
                return;
            }
        }
    }
    reportJobs(state);
}
BENCHMARK(BM_BareLpBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
