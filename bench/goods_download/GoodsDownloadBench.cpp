// What the seller waits for after 刷新 in the goods box: 50,000 and 200,000 goods on sale
// from a relay that answers at once, parsed, stored into the catalogue by item id and
// listed in the goods grid, and meanwhile the longest stretch in which the window's event
// loop did not turn (so nothing was repainted; "longest gap ms"). The baseline parses the
// same answer with jsoncpp, inserts the same goods through the bare SQLite C API in one
// transaction and reads them back; the bare parse of the 200,000 goods alone stands on a
// line of its own, the stretch a parse on the window's thread would hold it. Every
// iteration starts from an empty catalogue.
#include "BareSqlite.h"
#include "FakeWebService.h"
#include "Program.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm14.h"
#include "TestPaths.h"
#include <QFile>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <algorithm>
#include <map>
#include <memory>

namespace {
// The relay's answer with `count` goods.
const QByteArray& goodsAnswer(int count)
{
    static std::map<int, QByteArray> answers;
    QByteArray& answer = answers[count];
    if (answer.isEmpty()) {
        QStringList items;
        for (int i = 0; i < count; ++i)
            items << QStringLiteral("{\"num_iid\":%1,\"title\":\"夏季新款纯棉短袖T恤%2\",\"price\":\"59.90\"}")
                         .arg(520000000000LL + i)
                         .arg(i);
        answer = (QStringLiteral("{\"items_get_response\":{\"total_results\":%1,\"items\":{\"item\":[").arg(count) +
                  items.join(',') + QStringLiteral("]}}}"))
                     .toUtf8();
    }
    return answer;
}

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    return dir;
}

void execArchive(const char* sql)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("backup.dba"))).constData(), &db));
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

void BM_GoodsDownload(benchmark::State& state)
{
    const int goods = int(state.range(0));
    FakeWebService relay;
    relay.answer(QStringLiteral("/relay/itemon.jsp"), FakeAnswer{goodsAnswer(goods)});
    ProgramRun run{programDir().path()};
    showSplash();
    Application->CreateForm(Form1);
    Application->CreateForm(Form14);
    Application->CreateForm(Form10);
    Form1->Label61->SetCaption(relay.url(QStringLiteral("/relay/")));
    qint64 longestGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        execArchive("delete from jxc_citem");
        // A window repaints when its event loop turns: a timer asks for a turn every
        // 10 ms, and the longest stretch between two turns is kept.
        QElapsedTimer sinceTurn;
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] { longestGapMs = std::max(longestGapMs, sinceTurn.restart()); });
        state.ResumeTiming();
        sinceTurn.start();
        beat.start();
        Form1->SpeedButton16Click(Form1->SpeedButton16);
        // The goods list is whole only once its rows read behind are in; the window's
        // loop goes on meanwhile, as the seller's does.
        while (Form1->MemTableEh2->readingBehind()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        longestGapMs = std::max(longestGapMs, sinceTurn.elapsed());
    }
    state.counters["goods/s"] = benchmark::Counter(double(goods) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = Form1->MemTableEh2->RecordCount();
    state.counters["longest gap ms"] = double(longestGapMs);
    Form1 = nullptr;
    Form14 = nullptr;
    Form10 = nullptr;
}

void BM_BareParseAndInsert(benchmark::State& state)
{
    const int goods = int(state.range(0));
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("backup.dba"))).constData(), &db));
    sqlite3_stmt* insert = nullptr;
    check(db, sqlite3_prepare_v2(db, "insert into jxc_citem (zid,品名,简称,type,modi,modified) values (?,?,?,0,1,"
                                     "'2024-05-01 10:00:00')", -1, &insert, nullptr));
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        check(db, sqlite3_exec(db, "delete from jxc_citem", nullptr, nullptr, nullptr));
        state.ResumeTiming();
        Json::Value root;
        const QByteArray& answer = goodsAnswer(goods);
        if (!reader->parse(answer.constData(), answer.constData() + answer.size(), &root, nullptr))
            state.SkipWithError("parse");
        check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        for (const Json::Value& item : root["items_get_response"]["items"]["item"]) {
            const std::string id = std::to_string(item["num_iid"].asInt64());
            const std::string title = item["title"].asString();
            sqlite3_bind_text(insert, 1, id.data(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, title.data(), int(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, title.data(), int(title.size()), SQLITE_TRANSIENT);
            check(db, sqlite3_step(insert));
            sqlite3_reset(insert);
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        listed = readEveryCell(db, "select id,zid,品名,简称,modi,type,modified from jxc_citem where type<>1 and modi=1 "
                                   "order by type desc");
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["goods/s"] = benchmark::Counter(double(goods) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = listed;
}

void BM_BareParse(benchmark::State& state)
{
    const QByteArray& answer = goodsAnswer(int(state.range(0)));
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        if (!reader->parse(answer.constData(), answer.constData() + answer.size(), &root, nullptr))
            state.SkipWithError("parse");
        benchmark::DoNotOptimize(root);
    }
}
}

// Each download beside its parse and insert; the bare parse on a line of its own.
BENCHMARK(BM_BareParseAndInsert)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareParse)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GoodsDownload)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
