// What the seller waits for when a large sheet goes through the column mapping: the
// CSV read, each row made into an order row (phones, carried values, address split
// with the region table, order number) and written in batches. The baseline is the
// sqlite3 command line's .import of the same rows (as UTF-8 CSV) into the same table.
// Every iteration starts from an empty order table.
#include "AutoMap.h"
#include "BareSqlite.h"
#include "ConnectionStrings.h"
#include "Gbk.h"
#include "MappedImport.h"
#include "TestPaths.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 100000;
const char header[] = "订单号,收件人,电话,地址,宝贝名称,规格,数量,代收金额,买家留言";

QString row(int i)
{
    // Every third line continues the order above with goods only.
    if (i % 3 == 2) return QStringLiteral(",,,,帽子,均码,1,,");
    return QStringLiteral("T%1,收件人%2,138%3 0571-8888,浙江省杭州市西湖区文三路%2号,夏季新款纯棉短袖T恤,颜色：白色 尺码：XL,%4,%5,请尽快发货")
        .arg(i)
        .arg(i % 5000)
        .arg(10000000 + i)
        .arg(1 + i % 3)
        .arg(i % 4 == 0 ? QStringLiteral("59.9") : QString());
}

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool made = [] {
        QString text = QString::fromUtf8(header) + QStringLiteral("\r\n");
        for (int i = 0; i < kRows; ++i) text += row(i) + QStringLiteral("\r\n");
        QFile gbkFile(dir.file(QStringLiteral("rows.csv")));
        gbkFile.open(QIODevice::WriteOnly);
        gbkFile.write(toGbk(text));
        QFile utf8File(dir.file(QStringLiteral("rows-utf8.csv")));
        utf8File.open(QIODevice::WriteOnly);
        utf8File.write(text.toUtf8());
        return true;
    }();
    (void)made;
    return dir;
}

void emptyOrders()
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    check(db, sqlite3_exec(db, "delete from shou", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

void BM_MappedImport(benchmark::State& state)
{
    const QString connection = orderDbConnectionString(programDir().path(), QString());
    for (auto _ : state) {
        state.PauseTiming();
        emptyOrders();
        state.ResumeTiming();
        auto source = openCsvTable(programDir().file(QStringLiteral("rows.csv")));
        QString channel = source->channel();
        QStringList mapping;
        for (const ColumnProposal& p : proposeMapping(source->header(), channel)) mapping << p.column;
        MappedImportRun run(*source, connection, mapping, channel, 1700000000);
        while (!run.step(int(state.range(0)))) {
        }
        if (run.imported() != kRows) state.SkipWithError("not every row was imported");
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Sqlite3Import(benchmark::State& state)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        state.SkipWithError("the sqlite3 command line is not installed");
        return;
    }
    const QByteArray script =
        ".mode csv\n.import '" + QFile::encodeName(programDir().file(QStringLiteral("rows-utf8.csv"))) +
        "' staging\n"
        "insert into shou (订单号,姓名,电话,地址,品名,规格,数量,代收金额,买家留言) select * from staging;\n"
        "drop table staging;\n";
    for (auto _ : state) {
        emptyOrders();
        const auto start = std::chrono::steady_clock::now();
        QProcess process;
        process.start(sqlite3, {programDir().file(QStringLiteral("order.dba"))});
        process.write(script);
        process.closeWriteChannel();
        process.waitForFinished(-1);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (process.exitCode() != 0) state.SkipWithError(process.readAllStandardError().constData());
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
}

BENCHMARK(BM_MappedImport)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Sqlite3Import)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
