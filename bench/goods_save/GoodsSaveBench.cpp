// What the seller waits for after changing the item-text options: "保存" in the goods
// box describes the 100,000 listed lines again (title, variant without the filter words,
// item text) and reloads the list, until its last row is in. The baseline reads the same
// columns of the same rows, writes the same three columns by id and reads the list again
// through the bare SQLite C API.
#include "BareSqlite.h"
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm14.h"
#include "TestPaths.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int kLines = 100000;

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool filled = [] {
        insertOrders(dir.file(QStringLiteral("order.dba")), generateOrders(kLines));
        return true;
    }();
    (void)filled;
    return dir;
}

void BM_GoodsSave(benchmark::State& state)
{
    ProgramRun run{programDir().path()};
    showSplash();
    Application->CreateForm(Form1);
    Application->CreateForm(Form14);
    Application->CreateForm(Form10);
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    Form1->TabControl2->SetTabIndex(0);
    Form1->listTabCond.clear();
    Form1->SpeedButton22Click(Form1->SpeedButton22);
    // The seller saves a list shown a while ago: its rows read behind are in before the
    // clock starts, as they are after each timed save's reload.
    Form1->MemTableEh1->waitForRows();
    Form1->ListBox2->Items()->Add(QStringLiteral("尺码："));
    for (auto _ : state) {
        filterWordsChanged = 1;
        itemFormatChanged = 1;
        Form1->SpeedButton18Click(Form1->SpeedButton18);
        Form1->MemTableEh1->waitForRows();
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = Form1->MemTableEh1->RecordCount();
    Form1 = nullptr;
    Form14 = nullptr;
    Form10 = nullptr;
}

// The bare path: every listed row's columns read, three columns written by id in one transaction.
void BM_BareReadAndUpdate(benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* update = nullptr;
        check(db, sqlite3_prepare_v2(db, "select id,tid,gid,num_iid,品名,properties,规格,商家编码,数量,orderno,ordercount,退款 "
                                         "from shou order by pay_time desc,tid,orderno", -1, &select, nullptr));
        check(db, sqlite3_prepare_v2(db, "update shou set 品名=?,规格=?,内件信息=? where id=?", -1, &update, nullptr));
        check(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr));
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c : {4, 6, 8}) {
                const void* text = sqlite3_column_text(select, c);
                sqlite3_bind_text(update, c == 4 ? 1 : c == 6 ? 2 : 3, static_cast<const char*>(text),
                                  sqlite3_column_bytes(select, c), SQLITE_TRANSIENT);
            }
            sqlite3_bind_int64(update, 4, sqlite3_column_int64(select, 0));
            check(db, sqlite3_step(update));
            sqlite3_reset(update);
        }
        check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr));
        sqlite3_finalize(select);
        sqlite3_finalize(update);
        readEveryCell(db, "select * from shou order by pay_time desc,tid,orderno");
    }
    sqlite3_close(db);
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}
}

BENCHMARK(BM_BareReadAndUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsSave)->Unit(benchmark::kMillisecond)->Iterations(3);
