// The order list at start-up: the default list statement over 100,000 order
// lines, every field of every row read, through the data layer and, side by
// side, through the bare SQLite C API.
#include "ADODB.h"
#include "JetSql.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
// Counts order lines, not orders: generate() gives each two consecutive rows one tid, so 100000
// rows make 50000 tids. An existing database file is reused as it is, so a new value here takes
// effect only once databasePath() names another file.
constexpr int kRows = 100000;

// The default list: waiting orders not yet printed, in the default time window,
// newest payment first.
const QString kListSql = QStringLiteral(
    "select * from shou where pay_time>='2024-05-01 17:00:00' and pay_time<='2024-05-07 23:59:59'"
    " and statu='等待发货' and 快单打印=false"
    " and ((ordercount<2 and (退款 is null or 退款='')) or (ordercount>1 and refound<2))"
    " order by pay_time DESC,tid,orderno");

// Throws on every code but SQLITE_OK and SQLITE_DONE, SQLITE_ROW included, so it suits statements
// that return no rows. The message is the connection's latest error, so call it before anything
// else uses db.
void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// Fills a side file and renames it only after the commit and close. An interrupted run therefore
// leaves nothing at `path`, where databasePath() would take a half-filled file for a finished one.
void generate(const QString& path)
{
    QFile schema(QStringLiteral(TESS_ORDER_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly)) throw std::runtime_error("order.sql not found");
    const QString temp = path + QStringLiteral(".new");
    // sqlite3_open would open a leftover of an interrupted run instead of starting empty.
    QFile::remove(temp);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(temp).constData(), &db);
    check(db, sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr));
    // One transaction for all rows; otherwise each insert would commit, and wait for the disk, on
    // its own.
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    // Numbered parameters let one value fill several columns: ?1 goes to tid and 订单号, ?5 to all
    // three time columns. 退款 and 快单打印 are not listed, so they take the schema's defaults, and the
    // list's filter tests both.
    check(db, sqlite3_prepare_v2(db,
        "insert into shou (tid,gid,ordercount,orderno,refound,订单号,oid,店铺,channel,statu,type,trade_from,"
        "creatime,pay_time,paytime,buyer_nick,昵称,买家留言,卖家备注,旗帜,姓名,name,手机,固话,电话,省,城市,区,"
        "town,详细地址,地址,邮编,num_iid,品名,规格,properties,商家编码,pic,数量,总数量,单价,付款总额,运费,"
        "内件信息,odlb,快递,付款方式) values (?1,0,?2,?3,0,?1,?4,'旗舰店','TB','等待发货','fixed','WAP,WAP',"
        "?5,?5,?5,?6,?6,?7,'',0,?8,?8,?9,'',?9,'浙江省','杭州市','西湖区','文新街道',?10,?11,'310000',?12,"
        "?13,'颜色分类:黑色;尺码:XL','颜色分类:黑色;尺码:XL',?14,'https://img.example.com/i/1.jpg',?15,?15,"
        "59.9,?16,0,?17,1,'中通','1')", -1, &insert, nullptr));
    for (int i = 0; i < kRows; ++i) {
        const int order = i / 2;   // two lines per order on every fourth order, one elsewhere
        const bool pair = order % 2 == 0;
        const QByteArray tid = QByteArray::number(3100000000000LL + order);
        // Stays inside the window of kListSql: days 01 to 07, hours 17 to 23. Row 16 is order 8,
        // and 8 % 7 = 1, which gives 2024-05-02 18:08:16. The zero padding matters because the
        // times are compared as text.
        const QByteArray time = QStringLiteral("2024-05-%1 %2:%3:%4")
                                    .arg(1 + order % 7, 2, 10, QLatin1Char('0'))
                                    .arg(17 + order % 7, 2, 10, QLatin1Char('0'))
                                    .arg(order % 60, 2, 10, QLatin1Char('0'))
                                    .arg(i % 60, 2, 10, QLatin1Char('0')).toUtf8();
        // The order is the contract: texts[t] is bound to parameter ?(t+1), so an entry added or
        // moved here also changes the SQL, the bound of 17 and the numeric indexes in the loop
        // below.
        const QByteArray texts[] = {
            tid, QByteArray::number(pair ? 2 : 1), QByteArray::number(pair ? 1 + i % 2 : 1),
            QByteArray::number(4100000000000LL + i), time, "买家" + QByteArray::number(order % 5000),
            order % 3 ? "" : QByteArray("请尽快发货，谢谢"), "收件人" + QByteArray::number(order % 900),
            "138" + QByteArray::number(10000000 + order % 9000000),
            "文三路" + QByteArray::number(order % 500) + "号" + QByteArray::number(order % 30) + "幢",
            "浙江省 杭州市 西湖区 文新街道 文三路" + QByteArray::number(order % 500) + "号",
            QByteArray::number(600000000000LL + i % 300), "夏季新款纯棉短袖T恤男宽松大码" + QByteArray::number(i % 300),
            "SKU-" + QByteArray::number(i % 300), QByteArray::number(1 + i % 3),
            QByteArray::number(59.9 * (1 + i % 3), 'f', 2), "T恤×" + QByteArray::number(1 + i % 3)};
        for (int t = 0; t < 17; ++t) {
            // ordercount, orderno and the quantity are bound as integers and the amount as a
            // double; the rest is text. SQLITE_TRANSIENT makes SQLite copy the bytes, since
            // bindings survive sqlite3_reset while texts ends with the iteration.
            if (t == 1 || t == 2 || t == 14) sqlite3_bind_int(insert, t + 1, texts[t].toInt());
            else if (t == 15) sqlite3_bind_double(insert, t + 1, texts[t].toDouble());
            else sqlite3_bind_text(insert, t + 1, texts[t].constData(), int(texts[t].size()), SQLITE_TRANSIENT);
        }
        check(db, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    // QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    QFile::rename(temp, path);
}

// Made once per machine and kept in the temporary folder.
const QString& databasePath()
{
    // The initialiser runs once per process, so both benchmarks read the same file. Changed
    // generator data needs a new file name, or machines that already hold the file keep measuring
    // the old rows.
    static const QString path = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/tessaly-ado-bench");
        QDir().mkpath(dir);
        const QString p = dir + QStringLiteral("/order-100k-v1.dba");
        if (!QFile::exists(p)) generate(p);
        return p;
    }();
    return path;
}

void BM_OrderListThroughDataLayer(benchmark::State& state)
{
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + databasePath() +
                                   QStringLiteral(";Jet OLEDB:Database Password="));
    TADOQuery q;
    q.SetConnection(&connection);
    q.SQL()->Add(kListSql);
    int64_t rows = 0;
    for (auto _ : state) {
        // Closing first makes each iteration run the statement again rather than walk rows already
        // open.
        q.Close();
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            for (int f = 0; f < q.FieldCount(); ++f) {
                TField* field = q.Fields(f);
                // Reads each field through the accessor of its declared type; DoNotOptimize keeps
                // the compiler from dropping the unused results.
                switch (field->DataType()) {
                case TFieldType::ftInteger: benchmark::DoNotOptimize(field->AsInteger()); break;
                case TFieldType::ftFloat: benchmark::DoNotOptimize(field->AsFloat()); break;
                case TFieldType::ftBoolean: benchmark::DoNotOptimize(field->AsBoolean()); break;
                default: benchmark::DoNotOptimize(field->AsString()); break;
                }
            }
            ++rows;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_OrderListThroughBareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Must precede the prepare, because SQLite resolves function names when it compiles a
    // statement.
    jet::registerFunctions(db);
    // Translated once outside the loop, so the baseline's time holds no translation, while
    // preparing and finalizing are timed in every iteration.
    const QByteArray sql = jet::translate(kListSql).sql;
    int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr);
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                // SQLite types each value, not each column, so this is asked per cell and a null
                // costs no conversion. Text is turned into a QString, so the baseline pays for
                // decoding too.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(s, c)); break;
                case SQLITE_NULL: break;
                default:
                    benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                               sqlite3_column_bytes(s, c)));
                }
            }
            ++rows;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The library may call a benchmark several times to settle its iteration count, repeating the
// setup before the loop. The time reported is for one pass over the whole list.
BENCHMARK(BM_OrderListThroughDataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderListThroughBareSqlite)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
