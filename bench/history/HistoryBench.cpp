// What the seller waits for on the history page and in the archive window, over a
// program folder of 100,000 order lines waiting in the order database and 100,000
// archived ones: 查询 on the history page to the grid's first paint, beside the grid's
// first page of the same translated statement read through the bare SQLite C API; and a backup (确定 until the
// window's timer sees it done), beside the bare archiver packing the same files; and
// 查询 by ship time after a shipment of 2,000 archived orders (the ship-flag sync, then
// the list), beside the same updates and list read through the bare SQLite C API.
#include "BareSqlite.h"
#include "JetSql.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramRun.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm24.h"
#include "TForm3.h"
#include "TestPaths.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLines = 100000;

// Each generated line printed inside the history's window, as the transfer leaves it.
std::vector<OrderLine> archivedOrders()
{
    std::vector<OrderLine> lines = generateOrders(kLines);
    for (OrderLine& line : lines) {
        line.printed = true;
        line.extra.insert(QStringLiteral("printime"), line.payTime);
        line.extra.insert(QStringLiteral("outb"), 2);
    }
    return lines;
}

// One program folder with the orders, made once for every benchmark.
TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool filled = (insertOrders(dir.file(QStringLiteral("order.dba")), generateOrders(kLines)),
                                insertOrders(dir.file(QStringLiteral("backup.dba")), archivedOrders()), true);
    (void)filled;
    return dir;
}

struct Program {
    ProgramRun run{programDir().path()};

    Program()
    {
        showSplash();  // the main window's start-up reads the splash's state
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(Form24);
        Form1->Show();
        Form1->PageControl1->SetActivePage(Form1->TabSheet5);
        Form1->DateTimePicker3->SetDate(StrToDate(QStringLiteral("2024-05-01")));
        Form1->ComboBox11->SetText(QStringLiteral("00"));
        Form1->DateTimePicker4->SetDate(StrToDate(QStringLiteral("2024-05-07")));
    }
    ~Program()
    {
        // Shown grids with frozen columns crash when freed (their frozen views are placed
        // after the models are gone): hide them first.
        Form1->DBGridEh1->Widget()->hide();
        Form1->DBGridEh3->Widget()->hide();
        Form1 = nullptr;  // freed with the application
    }
};

// The page's statement with no filter; the baseline writes in the window's times (the
// whole first week of May) where the page binds them.
const QString historyList = QStringLiteral(
    "select * from shou where gid<2 and  printime>=:star and printime<=:end order by printime desc");

QString withTimesWrittenIn(QString statement)
{
    return statement.replace(QStringLiteral(":star"), QStringLiteral("'2024-05-01 00:00:00'"))
        .replace(QStringLiteral(":end"), QStringLiteral("'2024-05-07 23:59:59'"));
}

void setRates(benchmark::State& state, int rows)
{
    state.counters["rows"] = rows;
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HistoryQueryToFirstPaint(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        Form1->SpeedButton31->Click();
        benchmark::DoNotOptimize(Form1->DBGridEh3->Widget()->grab());
    }
    const int rows = Form1->MemTableEh3->RecordCount();  // the rest, read behind, is not timed here
    if (Form1->ADOQuery2->SQL()->Text().trimmed() != historyList) state.SkipWithError("not the unfiltered history");
    if (rows == 0) state.SkipWithError("the history listed nothing");
    setRates(state, rows);
}

// A grid's first page.
void BM_HistoryStatementFirstRowsBareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("backup.dba"))).constData(), &db));
    jet::registerFunctions(db);
    const QByteArray list = jet::translate(withTimesWrittenIn(historyList)).sql;
    int rows = 0;
    for (auto _ : state) rows = readEveryCell(db, list, 40);
    sqlite3_close(db);
    setRates(state, rows);
}

void BM_BackupUntilDone(benchmark::State& state)
{
    Program program;
    QTemporaryDir backups;
    const QString path = backups.path() + QStringLiteral("/ordk.de");
    for (auto _ : state) {
        Form1->SpeedButton43Click(nullptr);
        Form24->Edit1->SetText(path);
        Form24->SpeedButton6Click(nullptr);
        while (Form24->busy()) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
    }
    if (!QFile::exists(path)) state.SkipWithError("no backup was made");
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

void BM_BareArchiverSameFiles(benchmark::State& state)
{
    QTemporaryDir backups;
    const QString path = backups.path() + QStringLiteral("/ordk.de");
    for (auto _ : state) {
        QFile::remove(path);
        QProcess archiver;
        archiver.setWorkingDirectory(programDir().path());
        archiver.start(archiverCommand(), {QStringLiteral("a"), path, QStringLiteral("*.dba"), QStringLiteral("-mx1")});
        if (!archiver.waitForFinished(300000) || archiver.exitCode() != 0) state.SkipWithError("the archiver failed");
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

constexpr int kShipped = 2000;

// A shipment confirmed for the first kShipped archived orders: their rows in the order
// database wait for the ship-flag sync (state 3), and the archive's copies are unshipped.
void shipArchivedOrders()
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    check(db, sqlite3_exec(db, QStringLiteral("update shou set outb=3,已发货=1,sendtime='2024-05-03 10:00:00' where id<=%1")
                                   .arg(kShipped).toUtf8().constData(), nullptr, nullptr, nullptr));
    check(db, sqlite3_exec(db, QStringLiteral("attach '%1' as a; update a.shou set 已发货=0,sendtime=null")
                                   .arg(programDir().file(QStringLiteral("backup.dba"))).toUtf8().constData(), nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

void BM_ShipTimeQueryAfterShipment(benchmark::State& state)
{
    Program program;
    Form1->ComboBox19->SetText(QStringLiteral("按发货时间"));
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shipArchivedOrders();
        Form1->shipSyncPending = 1;  // as the shipment run leaves it
        state.ResumeTiming();
        Form1->SpeedButton31->Click();
        benchmark::DoNotOptimize(Form1->DBGridEh3->Widget()->grab());
        rows = Form1->MemTableEh3->RecordCount();
    }
    if (rows == 0) state.SkipWithError("the shipped orders are not listed");
    setRates(state, kShipped);
}

void BM_ShipSyncAndListBareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("backup.dba"))).constData(), &db));
    jet::registerFunctions(db);
    const QByteArray list = jet::translate(withTimesWrittenIn(QString(historyList).replace(QStringLiteral("printime>="), QStringLiteral("sendtime>="))
                                                              .replace(QStringLiteral("printime<="), QStringLiteral("sendtime<="))))
                                .sql;
    for (auto _ : state) {
        state.PauseTiming();
        shipArchivedOrders();
        state.ResumeTiming();
        check(db, sqlite3_exec(db, "attach '" + QFile::encodeName(programDir().file(QStringLiteral("order.dba"))) + "' as o; begin immediate",
                               nullptr, nullptr, nullptr));
        sqlite3_stmt* shipped = nullptr;
        sqlite3_stmt* mark = nullptr;
        check(db, sqlite3_prepare_v2(db, "select 已发货,sendtime,订单号 from o.shou where outb=3", -1, &shipped, nullptr));
        check(db, sqlite3_prepare_v2(db, "update main.shou set 已发货=?1,sendtime=?2 where 订单号=?3", -1, &mark, nullptr));
        while (sqlite3_step(shipped) == SQLITE_ROW) {
            for (int i = 0; i < 3; ++i) sqlite3_bind_value(mark, i + 1, sqlite3_column_value(shipped, i));
            sqlite3_step(mark);
            sqlite3_reset(mark);
        }
        sqlite3_finalize(shipped);
        sqlite3_finalize(mark);
        check(db, sqlite3_exec(db, "commit; update o.shou set outb=2 where outb=3; detach o", nullptr, nullptr, nullptr));
        benchmark::DoNotOptimize(readEveryCell(db, list));
    }
    sqlite3_close(db);
    setRates(state, kShipped);
}

BENCHMARK(BM_HistoryQueryToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryStatementFirstRowsBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipTimeQueryAfterShipment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipSyncAndListBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupUntilDone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareArchiverSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
