// Recognition of real-looking pasted addresses (addresses.txt: recipient texts in
// the orders and label styles sellers receive), one after another on one core.
#include "AddressParser.h"
#include "CodeTable.h"
#include "Gbk.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// A file that cannot be opened gives an empty list, which the benchmark reports as a skip. The
// conversion to GBK happens here, so it stays out of the timed loop.
QList<QByteArray> addresses()
{
    QFile file(QStringLiteral(TESS_SOURCE_DIR "/bench/parser/addresses.txt"));
    QList<QByteArray> out;
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out.append(toGbk(QString::fromUtf8(line.trimmed())));
    return out;
}

void BM_RecogniseAddress(benchmark::State& state)
{
    CodeTable table(QStringLiteral(TESS_SOURCE_DIR "/data"));
    const QList<QByteArray> texts = addresses();
    if (texts.isEmpty()) {
        state.SkipWithError("addresses.txt missing");
        return;
    }
    // The index runs on over the iterations and wraps at the end of the list: with 40 texts,
    // iteration 40 takes text 0 again.
    qsizetype i = 0;
    for (auto _ : state) {
        const QByteArray& text = texts[i++ % texts.size()];
        AddressFields fields;
        AddressParser parser(table, fields, text);
        parser.recognise(splitPastedText(text, 3).recipient);
        benchmark::DoNotOptimize(fields.detail.data());
        // The table outlives the iterations, so its messages are emptied each time to keep them
        // from piling up.
        table.messages.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["addresses_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecogniseAddress);

} // namespace

BENCHMARK_MAIN();
