// What the seller waits for on the history page and in the archive window, over a
// program folder of 100,000 order lines waiting in the order database and 100,000
// archived ones: 查询 on the history page to the grid's first paint, beside the grid's
// first page of the same translated statement read through the bare SQLite C API; and a backup (确定 until the
// window's timer sees it done), beside the bare archiver packing the same files; and
// 查询 by ship time after a shipment of 2,000 archived orders (the ship-flag sync, then
// the list), beside the same updates and list read through the bare SQLite C API; and
// 查询 on the statistics page's 交易分析 and 销售排名 to the figures shown, beside the same
// sums (the archive's lines and the waiting lines it holds no copy of) through the bare
// SQLite C API.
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
#include <QStringList>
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

// The statistics over May: every archived line, and every waiting line, each of which
// the archive holds a copy of (the folder's two databases hold the same lines: orders
// printed, purged and brought again).
struct Statistics : Program {
    Statistics()
    {
        Form1->SpeedButton44->Click();
        Form1->DateTimePicker5->SetDate(StrToDate(QStringLiteral("2024-05-01")));
        Form1->DateTimePicker6->SetDate(StrToDate(QStringLiteral("2024-05-31")));
    }
    ~Statistics() { Form1->DBGridEh4->Widget()->hide(); }
};

// The same sums on the bare C API, the waiting lines' copies found in the same
// statement: a copy of the same order number that is the same row (id) or platform line
// (oid), or whose row the order database no longer holds and that stands at the line's
// place. (The folder's copies carry no row ids, as the purge leaves copies whose rows
// are gone: each waiting line is found by its place.)
QByteArray countedRowsBare(const char* columns)
{
    return QByteArray("(select ") + columns + " from main.shou union all select " + columns
        + " from o.shou w where outb=0 and statu<>'已关闭' and not exists (select 1 from main.shou c where "
          "c.订单号=w.订单号 and (c.订单号<>'' or c.tid=w.tid) and (c.id=w.id or (w.oid<>'' and c.oid=w.oid) "
          "or (not exists (select 1 from o.shou r where r.id=c.id) and (c.oid='' or w.oid='') and ("
          "(c.tid=w.tid and (c.orderno=w.orderno or (c.oid='' and w.oid<>''))) or (c.oid='' and w.oid<>'' "
          "and w.tid=w.订单号 and exists (select 1 from main.shou p where p.tid=c.tid and p.订单号<>c.订单号))))))) "
          "where pay_time>='2024-05-01' and pay_time<='2024-05-31 23:59:59'";
}

sqlite3* openArchiveWithOrders()
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("backup.dba"))).constData(), &db));
    check(db, sqlite3_exec(db, "attach '" + QFile::encodeName(programDir().file(QStringLiteral("order.dba"))) + "' as o", nullptr,
                           nullptr, nullptr));
    return db;
}

// 订单数量/交易额/运费/宝贝件数 as the page shows them.
QString bareTurnover(sqlite3* db)
{
    sqlite3_stmt* sums = nullptr;
    check(db, sqlite3_prepare_v2(db, "select count(gid),sum(付款总额),sum(运费),sum(数量) from " + countedRowsBare("gid,付款总额,运费,数量,pay_time"),
                                 -1, &sums, nullptr));
    check(db, sqlite3_step(sums));
    const QString shown = QStringList{QString::number(sqlite3_column_int64(sums, 0)), QString::number(sqlite3_column_double(sums, 1), 'f', 2),
                                      QString::number(sqlite3_column_double(sums, 2), 'f', 2), QString::number(sqlite3_column_int64(sums, 3))}
                              .join(QLatin1Char('/'));
    sqlite3_finalize(sums);
    return shown;
}

const QByteArray bareRanking =
    "select 品名,sum(数量),round(sum(付款总额),2) from " + countedRowsBare("品名,付款总额,数量,pay_time") + " group by 品名";

QStringList bareRankingRows()
{
    sqlite3* db = openArchiveWithOrders();
    sqlite3_stmt* rows = nullptr;
    check(db, sqlite3_prepare_v2(db, bareRanking.constData(), -1, &rows, nullptr));
    QStringList ranking;
    while (sqlite3_step(rows) == SQLITE_ROW)
        ranking << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + '|'
                       + QString::number(sqlite3_column_int64(rows, 1)) + '|' + QString::number(sqlite3_column_double(rows, 2), 'f', 2);
    sqlite3_finalize(rows);
    sqlite3_close(db);
    ranking.sort();
    return ranking;
}

void BM_StatisticsTurnoverQuery(benchmark::State& state)
{
    Statistics program;
    Form1->SpeedButton46->Click();
    QString shown;
    for (auto _ : state) {
        Form1->SpeedButton48->Click();
        benchmark::DoNotOptimize(Form1->PageControl2->Widget()->grab());
        shown = QStringList{Form1->Label46->Caption(), Form1->Label47->Caption(), Form1->Label48->Caption(), Form1->Label49->Caption()}
                    .join(QLatin1Char('/'));
    }
    sqlite3* db = openArchiveWithOrders();
    const QString bare = bareTurnover(db);
    sqlite3_close(db);
    if (shown != bare) state.SkipWithError(QStringLiteral("shown %1, the bare sums %2").arg(shown, bare).toUtf8().constData());
    setRates(state, 2 * kLines);
}

void BM_StatisticsTurnoverBareSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = openArchiveWithOrders();
        benchmark::DoNotOptimize(bareTurnover(db));
        sqlite3_close(db);
    }
    setRates(state, 2 * kLines);
}

void BM_StatisticsRankingQuery(benchmark::State& state)
{
    Statistics program;
    Form1->SpeedButton49->Click();
    for (auto _ : state) {
        Form1->SpeedButton48->Click();
        benchmark::DoNotOptimize(Form1->DBGridEh4->Widget()->grab());
    }
    QStringList shown;
    TMemTableEh* t = Form1->MemTableEh4;
    for (t->First(); !t->Eof(); t->Next())
        shown << t->FieldByName(QStringLiteral("品名"))->AsString() + '|' + t->FieldByName(QStringLiteral("Expr1001"))->AsString() + '|'
                     + QString::number(t->FieldByName(QStringLiteral("Expr1002"))->AsFloat(), 'f', 2);
    shown.sort();
    if (shown != bareRankingRows()) state.SkipWithError("not the bare ranking");
    setRates(state, 2 * kLines);
}

void BM_StatisticsRankingBareSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = openArchiveWithOrders();
        benchmark::DoNotOptimize(readEveryCell(db, bareRanking));
        sqlite3_close(db);
    }
    setRates(state, 2 * kLines);
}

BENCHMARK(BM_HistoryQueryToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryStatementFirstRowsBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipTimeQueryAfterShipment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipSyncAndListBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsTurnoverQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsTurnoverBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsRankingQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsRankingBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupUntilDone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareArchiverSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
