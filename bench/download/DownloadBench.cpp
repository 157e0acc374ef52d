// What the seller waits for after pressing 下载: 10,000 trades in 100 pages from a relay
// that answers at once, parsed, stored line by line and merged, until the order list
// shows them. The baseline parses the same pages with jsoncpp, inserts the same
// lines through the bare SQLite C API, a transaction per page, and runs the merge pass
// and the list read on the same API. Every iteration starts from an empty order table.
#include "BareMergePass.h"
#include "BareSqlite.h"
#include "JetSql.h"
#include "FakeWebService.h"
#include "Gbk.h"
#include "ListWindow.h"
#include "Program.h"
#include "ProgramRun.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm15.h"
#include "TForm16.h"
#include "TForm3.h"
#include "TestPaths.h"
#include "TradePages.h"
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <memory>

namespace {
constexpr int kTrades = 10000;
constexpr int kPerPage = 100;

struct Pages {
    std::vector<QByteArray> bytes;   // GBK, as the relay sends them
    int lines = 0;
};

const Pages& pages()
{
    static const Pages p = [] {
        Pages p;
        for (int first = 0; first < kTrades; first += kPerPage) {
            const std::vector<FakeTrade> trades = generatedTrades(first, kPerPage);
            for (const FakeTrade& t : trades) p.lines += int(t.lines.size());
            p.bytes.push_back(toGbk(tradePage(trades, first + kPerPage < kTrades)));
        }
        return p;
    }();
    return p;
}

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    return dir;
}

void exec(const char* sql)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    // As every writer of the file does: the program may still be reading it a moment.
    sqlite3_busy_timeout(db, 10000);
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

void serve(FakeWebService& relay)
{
    relay.clearAnswers(QStringLiteral("/order.jsp"));
    for (const QByteArray& page : pages().bytes) relay.answer(QStringLiteral("/order.jsp"), FakeAnswer{page});
}

void BM_Download(benchmark::State& state)
{
    FakeWebService relay;
    setServiceAddressOverride(QStringLiteral("relay2"), relay.url(QStringLiteral("/")));
    exec("update tuser set ver=1, sess='s-1', resess='r-1', retime=datetime('now','localtime');"
         "insert into userid (user, pass, odedit) values ('admin', '', -1)");
    ProgramRun run{programDir().path()};
    showSplash();
    Application->CreateForm(Form1);
    Application->CreateForm(Form14);
    Application->CreateForm(Form3);
    Application->CreateForm(Form15);
    Application->CreateForm(Form16);
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    Form1->SpeedButton22->Click();
    Form1->CheckBox47->SetChecked(true);
    Form1->RadioGroup1->SetItemIndex(2);
    for (auto _ : state) {
        state.PauseTiming();
        exec("delete from shou");
        serve(relay);
        state.ResumeTiming();
        Form1->MenuItem5->Click();   // 全量下载: the whole window every time
        if (!Form1->downloadThread) {
            const std::string shown = run.script.Texts().join(QLatin1Char('|')).toStdString();
            state.SkipWithError(("the download did not start: " + shown).c_str());
            break;
        }
        // Sleeps until the workers post their next step: the two cores measured are theirs.
        while (Form1->downloadThread || Form1->mergeThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The list the seller sees is whole only once its rows read behind are in.
        Form1->MemTableEh1->waitForRows();
        if (Form14->Button1->Visible()) {
            state.SkipWithError(("the download failed: " + Form14->Label1->Caption()).toStdString().c_str());
            break;
        }
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(pages().lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines"] = pages().lines;
    state.counters["listed"] = Form1->MemTableEh1->RecordCount();
    Form1 = nullptr;
    clearServiceAddressOverrides();
}

// ---- The same pages, parsed and inserted on the bare APIs ----

void bindText(sqlite3_stmt* st, int index, const Json::Value& v)
{
    const std::string text = v.isString() ? v.asString() : v.toStyledString();
    sqlite3_bind_text(st, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void BM_BareParseAndInsert(benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    sqlite3_stmt* insert = nullptr;
    check(db, sqlite3_prepare_v2(db, "insert into shou (tid,订单号,oid,昵称,姓名,手机,省,城市,区,详细地址,pay_time,付款总额,"
                                     "品名,规格,数量,商家编码,statu,内件信息) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'等待发货','-')",
                                 -1, &insert, nullptr));
    jet::registerFunctions(db);
    const BarePassWindow window = paidInMay2024();
    int listed = 0;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        state.PauseTiming();
        check(db, sqlite3_exec(db, "delete from shou", nullptr, nullptr, nullptr));
        state.ResumeTiming();
        for (const QByteArray& page : pages().bytes) {
            const QByteArray utf8 = fromGb18030(page).toUtf8();
            Json::Value root;
            if (!reader->parse(utf8.constData(), utf8.constData() + utf8.size(), &root, nullptr)) state.SkipWithError("parse");
            check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
            for (const Json::Value& t : root["trades_sold_get_response"]["trades"]["trade"])
                for (const Json::Value& l : t["orders"]["order"]) {
                    int i = 0;
                    for (const char* key : {"tid", "tid"}) bindText(insert, ++i, t[key]);
                    bindText(insert, ++i, l["oid"]);
                    for (const char* key : {"buyer_nick", "receiver_name", "receiver_mobile", "receiver_state", "receiver_city",
                                            "receiver_district", "receiver_address", "pay_time"})
                        bindText(insert, ++i, t[key]);
                    sqlite3_bind_double(insert, ++i, std::stod(t["payment"].asString()));
                    bindText(insert, ++i, l["title"]);
                    bindText(insert, ++i, l["sku_properties_name"]);
                    sqlite3_bind_int(insert, ++i, l["num"].asInt());
                    bindText(insert, ++i, l["outer_iid"]);
                    check(db, sqlite3_step(insert));
                    sqlite3_reset(insert);
                }
            check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        }
        check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        mergeAndDescribeBare(db, window);
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        listed = readWaitingListBare(db, window);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["lines/s"] =
        benchmark::Counter(double(pages().lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = listed;
}
}

BENCHMARK(BM_BareParseAndInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
