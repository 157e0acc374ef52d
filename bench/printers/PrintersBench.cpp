// A batch of 500 page sets (one small waybill PDF each) spooled one job at a time,
// as the batch print does, against the same batch handed to the print server by the
// bare library call, with the same options. The queue is held, so the numbers are the
// spooling alone, not the filters' work. Then how soon a print run's calls say that
// the print server is not running.
#include "HeldQueue.h"
#include "Printers.h"
#include "TestPdf.h"

#include <QFile>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <cups/cups.h>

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

void BM_BareLibraryBatch(benchmark::State& state)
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
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("media", "Custom.100x180mm", 0, &options);
    optionCount = cupsAddOption("print-scaling", "none", optionCount, &options);
    optionCount = cupsAddOption("fit-to-page", "false", optionCount, &options);
    // The server of this benchmark's own queue, not the one the library remembers from before.
    cupsSetServer(nullptr);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.cups.pdfQueue().toUtf8().constData());
    const QByteArray path = QFile::encodeName(file.fileName());
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // One Print-Job request carrying the file, as the program sends it.
            ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "快递单");
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
            cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
            ipp_t* answer = cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, "/", path.constData());
            const bool accepted = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
            ippDelete(answer);
            if (!accepted) {
                state.SkipWithError(cupsLastErrorString());
                break;
            }
        }
    }
    cupsFreeOptions(optionCount, options);
    reportJobs(state);
}
BENCHMARK(BM_BareLibraryBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A print run's calls once the print server has stopped: each says so, and the time is
// how long the seller waits for the message.
void BM_StoppedServerAnswers(benchmark::State& state)
{
    HeldQueue queue;
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    queue.cups.stop();
    const QByteArray pdf = makePdf(1, 100, 180);
    for (auto _ : state) {
        installedPrinters();
        defaultPrinter();
        resolvePrinter(queue.cups.pdfQueue());
        const PrintJobResult result = submitPdf(queue.cups.pdfQueue(), pdf, QStringLiteral("快递单"), QSize(100000, 180000));
        queuedPages(queue.cups.pdfQueue());
        cancelOwnJobs(queue.cups.pdfQueue());
        if (result.jobId != 0) {
            state.SkipWithError("a job was taken with the server stopped");
            return;
        }
    }
}
BENCHMARK(BM_StoppedServerAnswers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
