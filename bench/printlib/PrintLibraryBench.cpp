// 500 ticked orders printed on a thermal template as tessdesk prints them: TaskKeys
// kind 23 on libprint.so loaded from a fresh program folder, the batch dialog run with
// "全部" and closed with "完成", pages spooled to the private server's held PDF queue.
// Beside it, the report engine alone prints the same template 500 times to the same
// queue. The dialog paces its run by the printer's queue, so here the printer takes
// every page off the held queue as soon as it is spooled.
#include "ADODB.h"
#include "DrainingPrinter.h"
#include "Gbk.h"
#include "SpoolBatch.h"
#include "Library.h"
#include "QtWindowDriver.h"
#include "TestPaths.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {
constexpr int kBatch = 500;

QString templateFile() { return sourceDir() + QStringLiteral("tests/printlib/templates/t0.rmf"); }

// The program folder tessdesk would run in: the library, the thermal template on the
// private queue, the shop, and the batch's ticked orders.
QString preparedFolder(const TempProgramDir& dir, const QString& queue)
{
    if (!QFile::copy(builtProgramDir() + QStringLiteral("libprint.so"), dir.file(QStringLiteral("libprint.so"))))
        return QStringLiteral("no libprint.so in ") + builtProgramDir();
    QDir().mkpath(dir.file(QStringLiteral("rept")));
    if (!QFile::copy(templateFile(), dir.file(QStringLiteral("rept/t0.rmf")))) return QStringLiteral("no ") + templateFile();
    QFile settings(dir.file(QStringLiteral("rm.dba")));
    if (!settings.open(QIODevice::WriteOnly)) return settings.errorString();
    settings.write(toGbk(QStringLiteral("[printer]\nitem=%1\nuse=%1\n[t0.rmf]\nPrinterName=%1\n").arg(queue)));
    settings.close();

    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.file(QStringLiteral("order.dba")));
    TADOQuery query;
    query.SetConnection(&connection);
    auto exec = [&query](const QString& sql) {
        query.SQL()->SetText(sql);
        query.ExecSQL();
    };
    exec(QStringLiteral("delete from report"));
    exec(QStringLiteral("insert into report (name,group,id,code,sort,visible) values ('中通','热敏','t0','ZTO',1,-1)"));
    exec(QStringLiteral("update tuser set 姓名='李寄件',电话='02088880000',网址=''"));
    exec(QStringLiteral("delete from shou"));
    connection.BeginTrans();
    for (int i = 1; i <= kBatch; ++i)
        exec(QStringLiteral("insert into shou (tid,gid,ordercount,姓名,详细地址,手机,快递,快递单号,目的地,目的地编码,重量,outb) values "
                            "('T%1',1,1,'张三%1','天河路%1号','13812345678','中通','ZT75%2','广州','200-01',1,0)")
                 .arg(i)
                 .arg(1000000000 + i));
    connection.CommitTrans();
    return QString();
}

void BM_BatchThroughTaskKeys(benchmark::State& state)
{
    HeldQueue queue;
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    TempProgramDir dir;
    if (const QString error = preparedFolder(dir, queue.cups.pdfQueue()); !error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    using TaskKeysFn = int32_t (*)(int32_t, int32_t, const char*, const char*, int32_t, int32_t, uint32_t, uint32_t);
    HMODULE library = LoadLibrary(dir.file(QStringLiteral("libprint.so")));
    const auto taskKeys = library ? reinterpret_cast<TaskKeysFn>(GetProcAddress(library, "TaskKeys")) : nullptr;
    if (!taskKeys) {
        state.SkipWithError("libprint.so does not load");
        return;
    }
    taskKeys(20, 0, "0", "", 1, 0, 0, 0);
    int result = 0;
    bool finished = false;
    for (auto _ : state) {
        DrainingPrinter printer(queue.cups);
        QtWindowDriver driver;
        driver.onWindow(QStringLiteral("打印"), [&](QWidget* dialog) {
            QtWindowDriver::button(dialog, QStringLiteral("全部"))->click();
            finished = QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }, 600000);
            if (QAbstractButton* close = QtWindowDriver::button(dialog, finished ? QStringLiteral("完成") : QStringLiteral("×")))
                close->click();
        });
        result = taskKeys(23, 1, "0", "1=1 order by id", 1, 0, 0, 0);
    }
    taskKeys(0, 0, nullptr, nullptr, 0, 0, 0, 0);
    if (result != 1 || !finished) {
        state.SkipWithError("the batch did not finish (is the platform minimal:enable_fonts?)");
        return;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.SetLabel("paced by the dialog's queue watch; includes its 3 s finish");
}
BENCHMARK(BM_BatchThroughTaskKeys)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report engine alone: the same template rendered and spooled as one job per order.
void BM_ReportPrintSameTemplate(benchmark::State& state) { spoolBaseline(state, templateFile(), kBatch, "page_sets_per_s"); }
BENCHMARK(BM_ReportPrintSameTemplate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run's own pacing, which no work of ours can shorten: the dialog's timer takes one
// page per tick of 110 ms, and the run ends with a 3 s wait for the printer.
void BM_QueueWatchPacing(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(kBatch * 0.110 + 3.0);
}
BENCHMARK(BM_QueueWatchPacing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}
