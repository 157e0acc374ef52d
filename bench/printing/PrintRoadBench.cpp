// A day's 500 waybills as the seller prints them: the program started in a fresh
// program folder with the print library, 500 orders ticked on the orders page,
// 快递单打印 pressed on the paper template 中通快递, the library's batch run worked
// through with "全部" and "完成", every page spooled to the private server's PDF queue.
// Beside it, the bare baseline: the report engine alone spooling the same template
// 500 times to the same queue.
#include "DrainingPrinter.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramRun.h"
#include "QtWindowDriver.h"
#include "SpoolBatch.h"
#include "TForm1.h"
#include "TestPaths.h"
#include "WaitingOrdersList.h"
#include <QAbstractButton>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int kBatch = 500;

QString shippedTemplate() { return shippedDir() + QStringLiteral("rept/zt01.rmf"); }

// The program folder: the library, the template's printer, the batch's orders.
QString preparedFolder(const TempProgramDir& dir, const QString& queue)
{
    if (!QFile::copy(builtProgramDir() + QStringLiteral("libprint.so"), dir.file(QStringLiteral("libprint.so"))))
        return QStringLiteral("no libprint.so in ") + builtProgramDir();
    QFile settings(dir.file(QStringLiteral("rm.dba")));
    if (!settings.open(QIODevice::WriteOnly)) return settings.errorString();
    settings.write(QStringLiteral("[zt01.rmf]\r\nPrinterName=%1\r\n").arg(queue).toLatin1());
    settings.close();
    std::vector<OrderLine> lines;
    for (int i = 1; i <= kBatch; ++i) {
        OrderLine o;
        o.tid = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
        o.payTime = QStringLiteral("2024-05-03 %1:%2:00").arg(10 + i / 60).arg(i % 60, 2, 10, QLatin1Char('0'));
        o.name = QStringLiteral("张三%1").arg(i);
        o.mobile = QStringLiteral("13812345678");
        o.waybill = QStringLiteral("ZT75%1").arg(1000000000 + i);
        o.carrier = QStringLiteral("中通快递");
        lines.push_back(o);
    }
    insertOrders(dir.file(QStringLiteral("order.dba")), lines);
    return QString();
}

int printedOrders(const TempProgramDir& dir)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("order.dba"))).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from shou where 快单打印 and outb=1", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

void BM_PressPrintTo500SpooledWaybills(benchmark::State& state)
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
    ProgramRun run(dir.path());
    run.script.Modal([](TForm*) {}, mrOk);   // the login
    showSplash();
    createWindows();
    Form1->listOrderBy = QStringLiteral(" order by pay_time DESC,tid,orderno");
    listWaitingOrdersOfMay();
    Form1->CheckBox1->SetChecked(true);   // 全选
    Form1->TabControl1->SetTabIndex(0);
    Form1->TabControl1Change(Form1->TabControl1);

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
        Form1->SpeedButton5->Click();
    }
    const int printed = printedOrders(dir);
    Form1->taskKeys(0, 0, QString(), QString(), 0, 0, 0);
    if (!finished || printed != kBatch) {
        state.SkipWithError(QStringLiteral("%1 of %2 orders printed (is the platform minimal:enable_fonts?)")
                                .arg(printed).arg(kBatch).toStdString().c_str());
        return;
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.SetLabel("paced by the run's queue watch; includes its 3 s finish");
}
BENCHMARK(BM_PressPrintTo500SpooledWaybills)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare baseline: the same template rendered and spooled as one job per page.
void BM_ReportSpoolsTheSamePages(benchmark::State& state) { spoolBaseline(state, shippedTemplate(), kBatch, "pages_per_s"); }
BENCHMARK(BM_ReportSpoolsTheSamePages)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run's own pacing, which no work of ours can shorten: the dialog's timer takes one
// page per tick of 110 ms, and the run ends with a 3 s wait for the printer.
void BM_QueueWatchPacing(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(kBatch * 0.110 + 3.0);
}
BENCHMARK(BM_QueueWatchPacing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
