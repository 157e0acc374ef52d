// What the seller waits for when the order list comes up, over 100,000 rows of the
// real order table: the order query's open, beside the same statement read whole
// through the bare SQLite C API; and the open, the memory table's copy of it and the
// grid's first paint, beside the grid's first page of the statement read bare.
#include "BareSqlite.h"
#include "DBGridEh.h"
#include "MemTableEh.h"
#include "OrderFile.h"
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <climits>
#include <sqlite3.h>

namespace {
constexpr int kRows = 100000;

const char* const kGridFields[] = {"gid", "昵称", "姓名", "paytime", "退款", "地址", "电话", "快递",
                                   "快递单号", "到达", "买家留言", "品名", "规格", "数量", "内件信息", "总数量",
                                   "订单号", "付款总额", "代收金额", "运费", "运费险", "总重", "其它", "卖家备注"};

// The order file with the shipped schema and 100,000 filled-in order lines.
OrderFile& orders()
{
    static OrderFile* file = [] {
        auto* f = new OrderFile(0);
        QString dir = qEnvironmentVariable("TESS_SOURCE_DIR", QStringLiteral(TESS_SOURCE_TREE));
        QFile schema(dir + QStringLiteral("/data/order.sql"));
        if (!schema.open(QIODevice::ReadOnly)) qFatal("data/order.sql not found");
        f->exec(QStringLiteral("DROP TABLE shou; DROP TABLE tuser;"));
        f->exec(QString::fromUtf8(schema.readAll()));
        f->exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1)"
                    " INSERT INTO shou (tid,gid,orderno,昵称,姓名,paytime,pay_time,地址,电话,快递,快递单号,买家留言,品名,规格,"
                    "数量,内件信息,总数量,订单号,付款总额,代收金额,运费,卖家备注)"
                    " SELECT 'T'||i, i%2, 1, 'nick'||i, '收件人'||i, '2024-05-06 10:30:00', '2024-05-06 10:30:00',"
                    " '浙江省杭州市西湖区文三路'||i||'号', '1380000'||i, '中通', '7300'||i, '请尽快发货', '连衣裙', '红色 L',"
                    " 1, '连衣裙*1', 1, 'O'||i, i*1.5, 0, 8, '' FROM n")
                    .arg(kRows));
        return f;
    }();
    return *file;
}

const QString kListSql = QStringLiteral("select * from shou order by pay_time DESC,tid,orderno");

void QueryOpen(benchmark::State& state)
{
    TADOQuery* query = orders().query(kListSql);
    for (auto _ : state) {
        query->Open();
        benchmark::DoNotOptimize(query->RecordCount());
        query->Close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    delete query;
}

void GridOpenToFirstPaint(benchmark::State& state)
{
    TADOQuery* query = orders().query(kListSql);
    TDataSetDriverEh driver;
    driver.SetProviderDataSet(query);
    TMemTableEh mem;
    mem.SetDataDriver(&driver);
    mem.SetCachedUpdates(true);
    TDataSource source;
    source.SetDataSet(&mem);
    TDBGridEh grid(nullptr);
    for (const char* field : kGridFields) {
        TColumnEh* c = grid.Columns()->Add();
        c->SetFieldName(QString::fromUtf8(field));
        c->Title()->SetCaption(QString::fromUtf8(field));
    }
    grid.SetFrozenCols(3);
    grid.SetDataSource(&source);
    grid.Widget()->resize(1200, 700);
    grid.Widget()->show();
    for (auto _ : state) {
        query->Open();
        mem.Open();
        benchmark::DoNotOptimize(grid.Widget()->grab());
        state.PauseTiming();
        mem.Close();
        query->Close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    delete query;
}

// The list's statement read bare, every cell of its first `maxRows` rows.
void readBare(benchmark::State& state, int maxRows)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(orders().path()).constData(), &db));
    const QByteArray list = kListSql.toUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(readEveryCell(db, list, maxRows));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void SameStatementBareSqlite(benchmark::State& state) { readBare(state, INT_MAX); }

// A grid's first page.
void SameStatementFirstRowsBareSqlite(benchmark::State& state) { readBare(state, 40); }

BENCHMARK(QueryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SameStatementBareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(GridOpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(SameStatementFirstRowsBareSqlite)->Unit(benchmark::kMillisecond);
}  // namespace
