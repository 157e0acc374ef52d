// What the seller waits for after an intake: the merge and item-description pass over
// 100,000 waiting lines marked "-", of which 20,000 (10,000 recipients with two
// orders each) merge, with the list reloaded at its end. The baseline does the same
// grouping, the same row updates by id and the same list read through the bare SQLite
// C API. Every iteration starts from the same rows.
#include "BareMergePass.h"
#include "BareSqlite.h"
#include "JetSql.h"
#include "ListCondition.h"
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TestPaths.h"
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int kLines = 100000;
constexpr int kMergedRecipients = 10000;   // two orders each: 20,000 lines merge

void exec(sqlite3* db, const QString& sql) { check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr)); }

std::vector<OrderLine> waitingLines()
{
    std::vector<OrderLine> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const int recipient = i < 2 * kMergedRecipients ? i / 2 : i;
        OrderLine line;
        line.tid = QString::number(3100000000000LL + i);
        line.payTime = QStringLiteral("2024-05-%1 %2:%3:00")
                           .arg(1 + i % 7, 2, 10, QLatin1Char('0'))
                           .arg(17 + i % 7, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0'));
        line.nick = QStringLiteral("买家%1").arg(i);
        line.name = QStringLiteral("收件人%1").arg(recipient);
        line.mobile = QStringLiteral("138%1").arg(10000000 + recipient);
        line.phone = QString();
        line.items = QStringLiteral("-");
        line.message = i % 3 ? QString() : QStringLiteral("请尽快发货，谢谢");
        line.refund = i % 50 == 7 ? QStringLiteral("退款中") : QString();
        line.paid = 59.9;
        line.extra = {{QStringLiteral("详细地址"), QStringLiteral("文三路%1号").arg(recipient)},
                      {QStringLiteral("品名"), QStringLiteral("夏季新款纯棉短袖T恤")},
                      {QStringLiteral("规格"), QStringLiteral("颜色：白色 尺码：XL")},
                      {QStringLiteral("数量"), 1 + i % 3}};
        lines.push_back(line);
    }
    return lines;
}

// The program folder, and a pristine copy of its orders that every iteration starts from.
TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool filled = [] {
        const QString orders = dir.file(QStringLiteral("order.dba"));
        insertOrders(orders, waitingLines());
        QFile::copy(orders, dir.file(QStringLiteral("pristine.dba")));
        return true;
    }();
    (void)filled;
    return dir;
}

void restoreOrders()
{
    sqlite3* db = nullptr;
    const QString dir = programDir().path();
    check(db, sqlite3_open(QFile::encodeName(dir + QStringLiteral("order.dba")).constData(), &db));
    // As every writer of the file does: the program may still be reading it a moment.
    sqlite3_busy_timeout(db, 10000);
    exec(db, QStringLiteral("attach '%1' as pristine; begin; delete from shou; insert into shou select * from pristine.shou;"
                            " commit; detach pristine")
                 .arg(dir + QStringLiteral("pristine.dba")));
    sqlite3_close(db);
}

// The window of the list, and the filter word the pass takes out of every variant.
const BarePassWindow window = paidInMay2024(QStringLiteral("尺码："));

struct Program {
    ProgramRun run{programDir().path()};

    Program()
    {
        showSplash();
        Application->CreateForm(Form1);
        choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        Form1->TabControl2->SetTabIndex(1);
        Form1->listTabCond = listcond::statusTabCond(1);
        Form1->listOrderBy = window.orderBy;
        Form1->SpeedButton22Click(Form1->SpeedButton22);
        Form1->CheckBox47->SetChecked(true);
        for (TCheckBox* box : {Form1->CheckBox40, Form1->CheckBox41, Form1->CheckBox43, Form1->CheckBox45})
            box->SetChecked(true);
        Form1->ComboBox12->SetItemIndex(0);
        Form1->ListBox2->Items()->Add(QStringLiteral("尺码："));
    }
    ~Program() { Form1 = nullptr; }  // freed with the application
};

void BM_MergePass(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        restoreOrders();
        Form1->mergePending = 1;
        state.ResumeTiming();
        Form1->jont();
        // The list the seller sees is whole only once its rows read behind are in.
        Form1->MemTableEh1->waitForRows();
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = Form1->MemTableEh1->RecordCount();
}

void BM_SameWorkBareSqlite(benchmark::State& state)
{
    programDir();
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    jet::registerFunctions(db);
    exec(db, QStringLiteral("PRAGMA cache_size=-65536"));
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreOrders();
        state.ResumeTiming();
        exec(db, QStringLiteral("begin"));
        mergeAndDescribeBare(db, window);
        exec(db, QStringLiteral("commit"));
        listed = readWaitingListBare(db, window);
    }
    sqlite3_close(db);
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = listed;
}

BENCHMARK(BM_MergePass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameWorkBareSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
}
