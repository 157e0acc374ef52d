// What the seller waits for after 查询: the default list (waiting orders of the
// week, not yet printed, newest payment first) over 100,000 order lines, from the
// click to the grid's first paint, and to the whole list read (with the memory the
// listed rows hold). The baselines read the same translated statement, every column
// of the rows a grid shows first and of every row, through the bare SQLite C API.
#include "BareSqlite.h"
#include "DialogScript.h"
#include "JetSql.h"
#include "ListCondition.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramDir.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TestPaths.h"
#include "WaitingOrdersList.h"
#include <QFile>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
constexpr int kLines = 100000;

// One program folder with the orders, made once for both benchmarks.
TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool filled = (insertOrders(dir.file(QStringLiteral("order.dba")), generateOrders(kLines)), true);
    (void)filled;
    return dir;
}

struct Program {
    ProgramRun run{programDir().path()};

    Program()
    {
        showSplash();  // the main window's start-up reads the splash's state
        Application->CreateForm(Form1);
        Form1->Show();
        chooseFirstWeekOfMay();
        // The sort a login leaves with the default settings; this program does not log in.
        Form1->listOrderBy = QStringLiteral(" order by pay_time DESC,tid,orderno");
        Form1->ComboBox7->SetText(QStringLiteral("全部"));
        Form1->TabControl2->SetTabIndex(1);
        Form1->listTabCond = listcond::statusTabCond(1);
    }
    ~Program()
    {
        // A shown grid with frozen columns crashes when freed (its frozen view is
        // placed after the model is gone): hide it first.
        Form1->DBGridEh1->Widget()->hide();
        Form1 = nullptr;  // freed with the application
    }
};

QString defaultList()
{
    return listcond::plainHead
        + listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"), QStringLiteral("17"),
                                   QStringLiteral("00"), QStringLiteral("2024-05-07"), QStringLiteral("23"),
                                   QStringLiteral("59"))
        + listcond::statusCond(QStringLiteral("等待发货")) + listcond::statusTabCond(1)
        + QStringLiteral(" order by pay_time DESC,tid,orderno");
}

void BM_QueryToFirstPaint(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        Form1->SpeedButton22Click(Form1->SpeedButton22);
        benchmark::DoNotOptimize(Form1->DBGridEh1->Widget()->grab());
    }
    const int rows = Form1->MemTableEh1->RecordCount();   // the rest, read behind, is not timed here
    if (Form1->ADOQuery1->SQL()->Text().trimmed() != defaultList()) state.SkipWithError("not the default list");
    state.counters["rows"] = rows;
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The default list's statement read bare, every cell of its first `maxRows` rows.
void readBare(benchmark::State& state, int maxRows)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    jet::registerFunctions(db);
    const QByteArray list = jet::translate(defaultList()).sql;
    int rows = 0;
    for (auto _ : state) rows = readEveryCell(db, list, maxRows);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

void BM_SameStatementBareSqlite(benchmark::State& state) { readBare(state, INT_MAX); }

// The bytes malloc holds for the process: unlike its resident size, it drops when
// memory is freed, so memory freed before and taken again cannot hide in it.
double heldBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void BM_QueryToWholeList(benchmark::State& state)
{
    Program program;
    int rows = 0;
    // What the process's first list takes, as a seller's first 查询 after start-up:
    // nothing listed before is freed while it is read. Runs before the other lists.
    static double firstListBytes = -1;
    for (auto _ : state) {
        const double before = heldBytes();
        Form1->SpeedButton22Click(Form1->SpeedButton22);
        benchmark::DoNotOptimize(Form1->DBGridEh1->Widget()->grab());
        rows = Form1->MemTableEh1->RecordCount();
        if (firstListBytes < 0) firstListBytes = heldBytes() - before;
    }
    state.counters["rows"] = rows;
    state.counters["bytes/row"] = rows ? firstListBytes / rows : 0;
}

// A grid's first page.
void BM_SameStatementFirstRowsBareSqlite(benchmark::State& state) { readBare(state, 40); }

BENCHMARK(BM_QueryToWholeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameStatementBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameStatementFirstRowsBareSqlite)->Unit(benchmark::kMillisecond);
}
