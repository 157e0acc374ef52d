// 获取单号 with 1,000 orders ticked, as the seller runs it: one order per tick of the
// number window's timer, the relay message built, posted, read and written with its
// order. The relay is a fake on 127.0.0.1 that answers at once. Beside it, what no
// run can do without: per order, a post of a message of the same size to the same
// relay and the order's number written and committed alone (kill safety) into a file
// of the same size, as SQLite opens it for the program. The difference is the
// program's own cost per order.
#include "ADODB.h"
#include "BareSqlite.h"
#include "DialogScript.h"
#include "FakeWebService.h"
#include "IdHTTP.h"
#include "IniFiles.h"
#include "ListCondition.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramDir.h"
#include "ProgramRun.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm22.h"
#include "TestPaths.h"
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kOrders = 1000;

const char* const kAnswer =
    "{\"waybill_code\":\"7700000001\",\"print_data\":\"{\\\"data\\\":{\\\"sortation\\\":{\\\"name\\\":\\\"300-A\\\"},"
    "\\\"routingInfo\\\":{\\\"routeCode\\\":\\\"R9\\\"}}}\"}";

std::vector<OrderLine> orders()
{
    std::vector<OrderLine> lines;
    for (int n = 0; n < kOrders; ++n) {
        OrderLine o;
        o.payTime = QStringLiteral("2024-05-03 %1:%2:%3")
                        .arg(n / 3600 % 24, 2, 10, QLatin1Char('0'))
                        .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(n % 60, 2, 10, QLatin1Char('0'));
        o.name = QStringLiteral("收件人%1").arg(n);
        o.mobile = QStringLiteral("138%1").arg(10000000 + n);
        o.items = QStringLiteral("夏季新款纯棉短袖T恤×%1").arg(1 + n % 3);
        o.extra[QStringLiteral("详细地址")] = QStringLiteral("文三路%1号").arg(n);
        lines.push_back(o);
    }
    return lines;
}

struct Program {
    FakeWebService relay;
    TempProgramDir dir;
    ProgramRun run{dir.path()};

    Program()
    {
        relay.answer(QStringLiteral("/waybgeta1.jsp"), FakeAnswer::gbk(QString::fromUtf8(kAnswer)));
        setServiceAddressOverride(Service::Relay, relay.url(QStringLiteral("/")));
        insertOrders(dir.file(QStringLiteral("order.dba")), orders());
        {
            TADOConnection c;
            c.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.file(QStringLiteral("order.dba")));
            TADOQuery q;
            q.SetConnection(&c);
            q.SQL()->SetText(QStringLiteral("update tuser set 密码='1', 快递='ZTO', sess='S1', 姓名='李四', 详址='仓库2号'"));
            q.ExecSQL();
        }
        // The settings file already has the template strip's section: write into it.
        TIniFile settings(dir.file(QStringLiteral("zered.dba")));
        settings.WriteInteger(QStringLiteral("sec"), QStringLiteral("count"), 1);
        settings.WriteString(QStringLiteral("sec"), QStringLiteral("item0"), QStringLiteral("中通热敏"));
        settings.UpdateFile();
        // Without the print library the start-up stops at its missing-file message.
        QFile::copy(builtProgramDir() + QStringLiteral("libprint.so"), dir.file(QStringLiteral("libprint.so")));
        run.script.Modal([](TForm*) {}, mrOk);   // the login
        showSplash();
        createWindows();
        Form1->listTimeCond = listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"), QStringLiteral("00"),
                                                      QStringLiteral("00"), QStringLiteral("2024-05-31"), QStringLiteral("23"),
                                                      QStringLiteral("59"));
        Form1->listStatusCond = listcond::statusCond(QStringLiteral("等待发货"));
        Form1->listTabCond = listcond::statusTabCond(0);
        Form1->listSearchCond.clear();
        Form1->listPrefix = listcond::plainHead + Form1->listTimeCond + Form1->listStatusCond;
        Form1->listSql = Form1->listPrefix + Form1->listTabCond;
        Form1->listOrderBy = QStringLiteral(" order by pay_time,tid,orderno");
        Form1->reopenList();
        Form1->CheckBox1->SetChecked(true);   // 选择: every listed order ticked
        Form1->TabControl1->SetTabIndex(0);
        Form1->TabControl1Change(Form1->TabControl1);
    }
    ~Program()
    {
        clearServiceAddressOverrides();
        Form1 = nullptr;
        Form22 = nullptr;
    }
};

void BM_BatchNumberRun(benchmark::State& state)
{
    Program program;
    if (Form1->MemTableEh1->RecordCount() != kOrders || Form1->waybillChannel != 1 || Form2->field("group") != QStringLiteral("热敏")) {
        state.SkipWithError("the program did not come up with the orders and the thermal template");
        return;
    }
    for (auto _ : state) {
        Form12->SpeedButton5->Click();
        while (Form12->Timer2->Enabled()) QApplication::processEvents();
    }
    if (program.relay.requests(QStringLiteral("/waybgeta1.jsp")).size() != int(state.iterations()) * kOrders)
        state.SkipWithError(("not every order was sent: " + std::to_string(program.relay.requests(QStringLiteral("/waybgeta1.jsp")).size())).c_str());
    state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_BareRoundTripAndCommit(benchmark::State& state)
{
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), FakeAnswer::gbk(QString::fromUtf8(kAnswer)));
    const QString url = relay.url(QStringLiteral("/waybgeta1.jsp"));
    const QByteArray body = "sess=S1&argu=" + QByteArray(900, 'x');
    TempProgramDir dir;
    const QString file = dir.file(QStringLiteral("order.dba"));
    insertOrders(file, orders());
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
    std::vector<sqlite3_int64> ids;
    {
        sqlite3_stmt* read = nullptr;
        check(db, sqlite3_prepare_v2(db, "select id from shou order by id", -1, &read, nullptr));
        while (sqlite3_step(read) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(read, 0));
        sqlite3_finalize(read);
    }
    sqlite3_stmt* write = nullptr;
    check(db, sqlite3_prepare_v2(db, "update shou set 快递单号=? where id=?", -1, &write, nullptr));
    TIdHTTP http;
    for (auto _ : state)
        for (const sqlite3_int64 id : ids) {
            const QByteArray answer = http.Post(url, body);
            // Outside a transaction the update is its own commit, as each order's is.
            sqlite3_bind_text(write, 1, answer.constData(), int(qMin<qsizetype>(answer.size(), 10)), SQLITE_TRANSIENT);
            sqlite3_bind_int64(write, 2, id);
            check(db, sqlite3_step(write));
            sqlite3_reset(write);
        }
    sqlite3_finalize(write);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kOrders);
}

BENCHMARK(BM_BatchNumberRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareRoundTripAndCommit)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
