// Select-all on the orders page: ticking the select-all box over 10,000 listed
// orders (12,500 order lines) runs one update and reloads the list into the grid.
// The baseline runs the same translated update and reads the same rows back
// through the bare SQLite C API. Each iteration ticks or unticks all orders.
#include "BareSqlite.h"
#include "Dialogs.h"
#include "DialogScript.h"
#include "JetSql.h"
#include "ListCondition.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramDir.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TForm22.h"
#include "TestPaths.h"
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kOrders = 10000;

std::vector<OrderLine> orders()
{
    std::vector<OrderLine> lines;
    for (int n = 0; n < kOrders; ++n) {
        OrderLine o;
        o.payTime = QStringLiteral("2024-05-%1 %2:%3:%4")
                        .arg(1 + n % 7, 2, 10, QLatin1Char('0'))
                        .arg(n % 24, 2, 10, QLatin1Char('0'))
                        .arg(n / 24 % 60, 2, 10, QLatin1Char('0'))
                        .arg(n % 60, 2, 10, QLatin1Char('0'));
        o.nick = QStringLiteral("买家%1").arg(n % 3000);
        o.name = QStringLiteral("收件人%1").arg(n % 900);
        o.mobile = QStringLiteral("138%1").arg(10000000 + n);
        o.items = QStringLiteral("夏季新款纯棉短袖T恤×%1").arg(1 + n % 3);
        o.paid = 59.9;
        // Every fourth order is a parcel of two lines.
        const auto order = orderOf(QStringLiteral("%1").arg(3100000000000LL + n), n % 4 == 0 ? 2 : 1, o);
        lines.insert(lines.end(), order.begin(), order.end());
    }
    return lines;
}

const QString timeWindow = listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"),
                                                    QStringLiteral("00"), QStringLiteral("00"),
                                                    QStringLiteral("2024-05-31"), QStringLiteral("23"),
                                                    QStringLiteral("59"));
const QString status = listcond::statusCond(QStringLiteral("等待发货"));

// The program in a fresh program folder, the orders page listing every order.
struct Program {
    TempProgramDir dir;
    ProgramRun run{dir.path()};

    Program()
    {
        insertOrders(dir.file(QStringLiteral("order.dba")), orders());
        showSplash();
        Application->CreateForm(Form1);
        Form1->listTimeCond = timeWindow;
        Form1->listStatusCond = status;
        Form1->listTabCond.clear();
        Form1->listSearchCond.clear();
        Form1->listPrefix = listcond::plainHead + timeWindow + status;
        Form1->listSql = Form1->listPrefix;
        Form1->reopenList();
        Form1->ComboBox16->SetText(QStringLiteral("全部"));
    }
    ~Program()
    {
        Form1 = nullptr;  // freed with the application, as the splash is
        Form22 = nullptr;
    }
};

void BM_SelectAllOnTheOrdersPage(benchmark::State& state)
{
    Program program;
    if (Form1->MemTableEh1->RecordCount() != kOrders * 5 / 4) state.SkipWithError("the list is not complete");
    for (auto _ : state) Form1->CheckBox1->SetChecked(!Form1->CheckBox1->Checked());
    state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_SelectAllBareSqlite(benchmark::State& state)
{
    TempProgramDir dir;
    insertOrders(dir.file(QStringLiteral("order.dba")), orders());
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("order.dba"))).constData(), &db));
    jet::registerFunctions(db);
    const QString where = QStringLiteral(" where gid<2 and ") + timeWindow + status;
    const QByteArray updates[] = {jet::translate(QStringLiteral("update shou set gid=1") + where).sql,
                                  jet::translate(QStringLiteral("update shou set gid=0") + where).sql};
    const QByteArray list = jet::translate(listcond::plainHead + timeWindow + status +
                                           QStringLiteral(" order by pay_time DESC,tid,orderno")).sql;
    int turn = 0;
    for (auto _ : state) {
        check(db, sqlite3_exec(db, updates[turn].constData(), nullptr, nullptr, nullptr));
        turn = 1 - turn;
        readEveryCell(db, list);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kOrders);
}

BENCHMARK(BM_SelectAllOnTheOrdersPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllBareSqlite)->Unit(benchmark::kMillisecond);
}
