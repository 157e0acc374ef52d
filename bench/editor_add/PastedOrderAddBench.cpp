// What the seller waits for per order typed from a chat: an address pasted into the
// order editor and 识别 (not timed), then 增单 until the main window's grid shows the
// new row, with the program over 100,000 order lines and the default list of waiting
// orders showing (增单 appends to it and reloads the grid): every 增单, and the first
// one after the editor was opened. The baseline inserts the very row the editor
// wrote, once per iteration, into the same table through the bare SQLite C API.
#include "BareSqlite.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TestPaths.h"
#include "WaitingOrdersList.h"
#include <QFile>
#include <functional>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLines = 100000;
// Lines 2 to 9 of the parser's address sample, in its several formats; line 1 is an
// address the region table does not know, which the editor rightly refuses.
constexpr int kFirstAddress = 1;
constexpr int kAddresses = 8;

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool filled = (insertOrders(dir.file(QStringLiteral("order.dba")), generateOrders(kLines)), true);
    (void)filled;
    return dir;
}

QStringList addresses()
{
    QFile file(sourceDir() + QStringLiteral("bench/parser/addresses.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).mid(kFirstAddress, kAddresses);
}

struct Program {
    ProgramRun run{programDir().path()};

    Program()
    {
        run.script.Modal([](TForm*) {}, mrOk);  // the login
        showSplash();
        createWindows();
        Form1->Show();
        chooseFirstWeekOfMay();
        Form1->SpeedButton22Click(Form1->SpeedButton22);
        Form1->N11Click(nullptr);
        Form10->ComboBox5->SetText(QStringLiteral("夏季新款纯棉短袖T恤"));  // the item stays from order to order
    }
    ~Program()
    {
        // A shown grid with frozen columns crashes when freed: hide it first.
        Form1->DBGridEh1->Widget()->hide();
        Form10 = nullptr;  // freed with the application
        Form1 = nullptr;
    }
};

qint64 countRows(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    check(db, sqlite3_prepare_v2(db, "select count(*) from shou", -1, &st, nullptr));
    check(db, sqlite3_step(st));
    const qint64 n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

sqlite3* openOrders()
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    return db;
}

// Pastes the next address and recognises it, off the clock.
void pasteNext(benchmark::State& state, TForm10* editor, const QStringList& pasted, int& next)
{
    state.PauseTiming();
    editor->Memo1->SetText(pasted[next++ % kAddresses]);
    editor->SpeedButton4->Click();
    state.ResumeTiming();
}

// 增单, until the grid has painted the list with the new row.
void addAndPaint(TForm10* editor)
{
    editor->SpeedButton6->Click();
    benchmark::DoNotOptimize(Form1->DBGridEh1->Widget()->grab());
}

// Runs `iteration` for each timed 增单 and checks that each wrote one order and no box.
void timeAdds(benchmark::State& state, const std::function<void(TForm10*, const QStringList&, int&)>& iteration)
{
    const QStringList pasted = addresses();
    if (pasted.size() != kAddresses) return state.SkipWithError("no address sample");
    Program program;
    TForm10* editor = Form10;
    if (!editor || !editor->Visible()) return state.SkipWithError("the editor did not open");
    sqlite3* db = openOrders();
    const qint64 before = countRows(db);
    program.run.script.ClearLog();
    int next = 0;
    for (auto _ : state) iteration(editor, pasted, next);
    const qint64 added = countRows(db) - before;
    sqlite3_close(db);
    // Any box here is a refused order or a failed save, never part of a good 增单.
    if (!program.run.script.Log().empty()) {
        const std::string shown = ("a dialog: " + program.run.script.Log().front().text).toStdString();
        return state.SkipWithError(shown.c_str());
    }
    if (added != state.iterations()) return state.SkipWithError("not one row per 增单");
    state.counters["orders/s"] = benchmark::Counter(double(added), benchmark::Counter::kIsRate);
    state.counters["listed"] = Form1->MemTableEh1->RecordCount();
}

void BM_AddToPaint(benchmark::State& state)
{
    timeAdds(state, [&state](TForm10* editor, const QStringList& pasted, int& next) {
        pasteNext(state, editor, pasted, next);
        addAndPaint(editor);
    });
}

// The editor closed with its close button and opened again (增加订单) before each 增单.
void BM_FirstAddAfterOpening(benchmark::State& state)
{
    timeAdds(state, [&state](TForm10* editor, const QStringList& pasted, int& next) {
        state.PauseTiming();
        editor->Close();
        Form1->N11Click(nullptr);
        editor->ComboBox5->SetText(QStringLiteral("夏季新款纯棉短袖T恤"));
        state.ResumeTiming();
        pasteNext(state, editor, pasted, next);
        addAndPaint(editor);
    });
}

// The newest row 增单 wrote, every column but id, as an INSERT ready to step.
sqlite3_stmt* insertOfNewestEditorRow(sqlite3* db)
{
    sqlite3_stmt* row = nullptr;
    check(db, sqlite3_prepare_v2(db, "select * from shou where channel='OTHERS' order by id desc limit 1", -1, &row, nullptr));
    if (sqlite3_step(row) != SQLITE_ROW) {
        sqlite3_finalize(row);
        return nullptr;
    }
    QByteArray columns;
    QByteArray marks;
    QList<int> copied;
    for (int c = 0; c < sqlite3_column_count(row); ++c) {
        if (qstrcmp(sqlite3_column_name(row, c), "id") == 0) continue;
        columns += (copied.isEmpty() ? "\"" : ",\"") + QByteArray(sqlite3_column_name(row, c)) + '"';
        marks += copied.isEmpty() ? "?" : ",?";
        copied.append(c);
    }
    sqlite3_stmt* insert = nullptr;
    check(db, sqlite3_prepare_v2(db, "insert into shou (" + columns + ") values (" + marks + ")", -1, &insert, nullptr));
    for (int i = 0; i < copied.size(); ++i) sqlite3_bind_value(insert, i + 1, sqlite3_column_value(row, copied[i]));
    sqlite3_finalize(row);
    return insert;
}

void BM_SameRowBareSqlite(benchmark::State& state)
{
    sqlite3* db = openOrders();
    sqlite3_stmt* insert = insertOfNewestEditorRow(db);
    if (!insert) {
        sqlite3_close(db);
        return state.SkipWithError("no row of the editor: run BM_AddToPaint first");
    }
    const qint64 before = countRows(db);
    for (auto _ : state) {
        check(db, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const qint64 added = countRows(db) - before;
    sqlite3_close(db);
    if (added != state.iterations()) return state.SkipWithError("not one row per INSERT");
    state.counters["orders/s"] = benchmark::Counter(double(added), benchmark::Counter::kIsRate);
}

// The first 增单 after opening meets a database the editor has not written to yet: its
// baseline writes the same row on a connection opened for it, and closes it again.
void BM_FirstSameRowBareSqlite(benchmark::State& state)
{
    qint64 added = 0;
    for (auto _ : state) {
        sqlite3* db = openOrders();
        sqlite3_stmt* insert = insertOfNewestEditorRow(db);
        if (!insert) {
            sqlite3_close(db);
            return state.SkipWithError("no row of the editor: run BM_AddToPaint first");
        }
        check(db, sqlite3_step(insert));
        added += sqlite3_changes(db);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    if (added != state.iterations()) return state.SkipWithError("not one row per INSERT");
}

// Each measurement stands beside the baseline declared in the same place among the
// baselines.
BENCHMARK(BM_AddToPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstAddAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SameRowBareSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstSameRowBareSqlite)->Unit(benchmark::kMillisecond)->Iterations(20);
}
