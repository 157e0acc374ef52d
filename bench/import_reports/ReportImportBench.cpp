// What the seller waits for on 导入 with the platform's order report of 100,000 lines:
// the worker reads the GBK file, converts every row and writes it into shou, counting
// on the progress box, then the merge pass it hands over to runs and the list is read
// again, whole. The baseline is the sqlite3 shell's .import of the same rows, every
// column the import writes, into the same table of the same database, from a CSV
// file, then the same merge pass and list read on the bare C API.
//
// A year's orders, an order report of about 150 MB with its item report, through the
// same road: what the seller sees of the window meanwhile (the longest the event loop
// went without a turn) and how much memory the program took at most beyond what it
// held before, against the size of the two files.
#include "BareMergePass.h"
#include "BareSqlite.h"
#include "JetSql.h"
#include "ListWindow.h"
#include "PeakMemory.h"
#include "Program.h"
#include "ProgramRun.h"
#include "ReportFiles.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TMyThread.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;

ReportOrderRow rowAt(int i)
{
    ReportOrderRow r;
    r.number = QString::number(3000000000000000000LL + qint64(i) * 10000);
    r.buyer = QStringLiteral("买家%1").arg(i);
    r.recipient = QStringLiteral("收件人%1").arg(i);
    r.address = QStringLiteral("浙江省 杭州市 西湖区 留下街道文三路%1号").arg(i);
    r.mobile = QStringLiteral("'138%1").arg(10000000 + i);
    r.message = i % 3 ? QStringLiteral("null") : QStringLiteral("请尽快发货，谢谢");
    r.paidAt = QStringLiteral("2024-05-%1 12:%2:00").arg(1 + i % 7, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    return r;
}

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    return dir;
}

QString reportFile()
{
    static const QString path = [] {
        QList<ReportOrderRow> rows;
        rows.reserve(kLines);
        for (int i = 0; i < kLines; ++i) rows << rowAt(i);
        const QString p = programDir().file(QStringLiteral("orders.csv"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(orderReport(rows));
        return p;
    }();
    return path;
}

void emptyOrders()
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
    // As every writer of the file does: the program may still be reading it a moment.
    sqlite3_busy_timeout(db, 10000);
    check(db, sqlite3_exec(db, "delete from shou", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// The list the pass works on and reloads: the orders paid in May 2024, newest first.
const BarePassWindow window = paidInMay2024();

struct Program {
    ProgramRun run{programDir().path()};
    Program()
    {
        showSplash();
        Application->CreateForm(Form1);
        Application->CreateForm(Form14);
        Application->CreateForm(Form18);
        Application->CreateForm(Form21);
        choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        Form1->listOrderBy = window.orderBy;
        Form1->CheckBox47->SetChecked(true);   // 订单自动合并, as the program starts
    }
    ~Program() { Form1 = nullptr; }
};

void BM_ReportImport(benchmark::State& state)
{
    const QString report = reportFile();
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        emptyOrders();
        Form1->SpeedButton57->Click();   // 订单导入
        Form18->RadioButton1->SetChecked(true);
        Form18->Edit1->SetText(report);
        Form18->Edit2->SetText(QString());
        state.ResumeTiming();
        Form18->SpeedButton6->Click();
        // The user-interface thread serves the workers as its event loop would, without spinning.
        while (TMyThread::running() || Form1->mergeThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The list the seller sees is whole only once its rows read behind are in.
        Form1->MemTableEh1->waitForRows();
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = Form1->MemTableEh1->RecordCount();
}

// The large reports, written a block of rows at a time: the order report's rows to
// about 150 MB, then an item row for each of its orders.
struct LargeReports {
    QString orders, items;
    int count = 0;
};

const LargeReports& largeReports()
{
    static const LargeReports files = [] {
        LargeReports made{programDir().file(QStringLiteral("year-orders.csv")),
                          programDir().file(QStringLiteral("year-items.csv"))};
        QFile orders(made.orders), items(made.items);
        orders.open(QIODevice::WriteOnly);
        items.open(QIODevice::WriteOnly);
        constexpr int kBlock = 10000;
        while (orders.size() < qint64(150) * 1024 * 1024) {
            QList<ReportOrderRow> rows;
            QList<ReportItemRow> itemRows;
            for (int i = made.count; i < made.count + kBlock; ++i) {
                rows << rowAt(i);
                itemRows << ReportItemRow{rows.last().number, QString::number(10 + i % 90)};
            }
            QByteArray orderBytes = orderReport(rows), itemBytes = itemReport(itemRows);
            // The header once, at the start of each file.
            if (made.count > 0) {
                orderBytes.remove(0, orderBytes.indexOf("\r\n=\""));
                itemBytes.remove(0, itemBytes.indexOf("\r\n=\""));
            }
            orderBytes.chop(2);
            itemBytes.chop(2);
            orders.write(orderBytes);
            items.write(itemBytes);
            made.count += kBlock;
        }
        orders.write("\r\n");
        items.write("\r\n");
        return made;
    }();
    return files;
}

void BM_LargeReportImport(benchmark::State& state)
{
    const LargeReports& files = largeReports();
    const double fileMb = double(QFile(files.orders).size() + QFile(files.items).size()) / (1024 * 1024);
    Program program;
    // The merge pass after the import is waited for outside the figures.
    Form1->CheckBox47->SetChecked(false);
    qint64 longestTurnMs = 0, peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyOrders();
        Form1->SpeedButton57->Click();   // 订单导入
        Form18->RadioButton1->SetChecked(true);
        Form18->Edit1->SetText(files.orders);
        Form18->Edit2->SetText(files.items);
        resetPeakMemory();
        const qint64 before = residentKb("VmRSS:");
        // A window repaints between two turns of the event loop: each turn is timed, and
        // a timer makes sure the loop is asked to turn often.
        QTimer tick;
        tick.start(20);
        QElapsedTimer turn;
        state.ResumeTiming();
        turn.start();
        Form18->SpeedButton6->Click();
        longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        while (TMyThread::running()) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        }
        peakGrowthKb = qMax(peakGrowthKb, residentKb("VmHWM:") - before);
        state.PauseTiming();
        while (Form1->mergeThread) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        Form1->MemTableEh1->waitForRows();
        state.ResumeTiming();
    }
    state.counters["orders"] = files.count;
    state.counters["file MB"] = fileMb;
    state.counters["longest turn ms"] = double(longestTurnMs);
    state.counters["peak growth MB"] = double(peakGrowthKb) / 1024;
    state.counters["peak growth / file"] = double(peakGrowthKb) / 1024 / fileMb;
}

// Every column of shou for the same rows, as a CSV: what the import writes, and each
// other column's default; the row ids given, as the shell gives every column a value.
QString baselineCsv()
{
    static const QString path = [] {
        sqlite3* db = nullptr;
        check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("order.dba"))).constData(), &db));
        sqlite3_stmt* info = nullptr;
        check(db, sqlite3_prepare_v2(db, "PRAGMA table_info(shou)", -1, &info, nullptr));
        QStringList columns, defaults;
        while (sqlite3_step(info) == SQLITE_ROW) {
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
            const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)));
            defaults << (type == "TEXT" || type == "DATETIME" ? QString() : QStringLiteral("0"));
        }
        sqlite3_finalize(info);
        sqlite3_close(db);

        QByteArray text;
        for (int i = 0; i < kLines; ++i) {
            const ReportOrderRow r = rowAt(i);
            const QString mobile = r.mobile.mid(1), landline = r.landline.mid(1);
            const QHash<QString, QString> written = {
                {"id", QString::number(i + 1)}, {"oid", r.number}, {"订单号", r.number}, {"tid", r.number},
                {"orderno", "1"}, {"ordercount", "1"}, {"statu", "等待发货"}, {"昵称", r.buyer}, {"buyer_nick", r.buyer},
                {"运费", "8"}, {"付款总额", "99.5"}, {"买家留言", r.message == "null" ? "" : r.message},
                {"message", r.message == "null" ? "0" : "-1"}, {"总数量", "1"}, {"数量", "1"}, {"姓名", r.recipient},
                {"name", r.recipient}, {"地址", r.address}, {"省", "浙江省"}, {"城市", "杭州市"}, {"区", "西湖区"},
                {"详细地址", r.address.section(' ', 3)}, {"town", "留下街道"}, {"固话", landline}, {"手机", mobile},
                {"电话", mobile + ' ' + landline}, {"creatime", r.created}, {"pay_time", r.paidAt},
                {"paytime", r.paidAt}, {"品名", "连衣裙"}, {"内件信息", "-"}, {"店铺", r.shop}, {"trade_from", "pc"},
                {"规格", "尺码：M"}, {"properties", "尺码：M"}};
            QStringList cells;
            for (int c = 0; c < columns.size(); ++c) cells << written.value(columns[c], defaults[c]);
            text += cells.join(QLatin1Char(',')).toUtf8() + '\n';
        }
        const QString p = programDir().file(QStringLiteral("rows.csv"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return p;
    }();
    return path;
}

void BM_SqliteShellImport(benchmark::State& state)
{
    const QString csv = baselineCsv();
    const QString path = programDir().file(QStringLiteral("order.dba"));
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyOrders();
        state.ResumeTiming();
        QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral(".import --csv ") + csv + QStringLiteral(" shou")});
        listed = mergeAndListBare(path, window);
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = listed;
}

} // namespace

BENCHMARK(BM_ReportImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SqliteShellImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LargeReportImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
