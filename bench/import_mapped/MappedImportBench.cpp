// What the seller waits for when a large sheet goes through the column mapping: the
// CSV read and the mapping proposed (导入), then, after 导入 in the mapping window,
// each row made into an order row (phones, carried values, address split with the
// region table, order number) and written in batches, the merge pass and the list
// read again, whole. The baseline is the sqlite3 command line's .import of the same
// rows (as UTF-8 CSV) into the same table, then the same merge pass and list read on
// the bare C API. Every iteration starts from an empty order table.
//
// A year's orders, a CSV file of about 200 MB, through the same road: what the seller
// sees of the window meanwhile (the longest the event loop went without a turn, so
// without a repaint) and how much memory the program took at most beyond what it held
// before, against the file's size.
#include "BareMergePass.h"
#include "BareSqlite.h"
#include "Gbk.h"
#include "JetSql.h"
#include "ListCondition.h"
#include "ListWindow.h"
#include "PeakMemory.h"
#include "Program.h"
#include "ProgramRun.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TForm3.h"
#include "TestPaths.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 100000;
const char header[] = "订单号,收件人,电话,地址,宝贝名称,规格,数量,代收金额,买家留言";

QString row(int i)
{
    // Every third line continues the order above with goods only.
    if (i % 3 == 2) return QStringLiteral(",,,,帽子,均码,1,,");
    return QStringLiteral("T%1,收件人%2,138%3 0571-8888,浙江省杭州市西湖区文三路%2号,夏季新款纯棉短袖T恤,颜色：白色 尺码：XL,%4,%5,请尽快发货")
        .arg(i)
        .arg(i % 5000)
        .arg(10000000 + i)
        .arg(1 + i % 3)
        .arg(i % 4 == 0 ? QStringLiteral("59.9") : QString());
}

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool made = [] {
        QString text = QString::fromUtf8(header) + QStringLiteral("\r\n");
        for (int i = 0; i < kRows; ++i) text += row(i) + QStringLiteral("\r\n");
        QFile gbkFile(dir.file(QStringLiteral("rows.csv")));
        gbkFile.open(QIODevice::WriteOnly);
        gbkFile.write(toGbk(text));
        QFile utf8File(dir.file(QStringLiteral("rows-utf8.csv")));
        utf8File.open(QIODevice::WriteOnly);
        utf8File.write(text.toUtf8());
        return true;
    }();
    (void)made;
    return dir;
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

// The rows are stamped with the time of their import: the list shows today's orders,
// oldest first, as it does after a mapped import.
BarePassWindow today()
{
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    return {listcond::timeWindowCond(QStringLiteral("pay_time"), date, QStringLiteral("00"), QStringLiteral("00"), date,
                                     QStringLiteral("23"), QStringLiteral("59")),
            QStringLiteral(" order by pay_time,tid,orderno"), QString()};
}

struct Program {
    ProgramRun run{programDir().path()};
    Program()
    {
        showSplash();
        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->CreateForm(Form14);
        Application->CreateForm(Form18);
        Application->CreateForm(Form21);
        const QString date = QDate::currentDate().toString(Qt::ISODate);
        choosePaidBetween(date, date);
        Form1->CheckBox47->SetChecked(true);   // 订单自动合并, as the program starts
    }
    ~Program() { Form1 = nullptr; }
};

void BM_MappedImport(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        emptyOrders();
        Form1->SpeedButton57->Click();   // 订单导入
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(programDir().file(QStringLiteral("rows.csv")));
        state.ResumeTiming();
        Form18->SpeedButton6->Click();
        while (Form18->Timer2->Enabled())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!Form21->Visible()) {
            state.SkipWithError("the mapping window did not open");
            break;
        }
        Form21->SpeedButton3->Click();
        // The user-interface thread serves the workers as its event loop would, without spinning.
        while (Form21->Timer1->Enabled() || Form1->mergeThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The list the seller sees is whole only once its rows read behind are in.
        Form1->MemTableEh1->waitForRows();
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = Form1->MemTableEh1->RecordCount();
}

// The large file: the same rows over and over, to about 200 MB.
QString largeFile()
{
    static const QString path = [] {
        const QString file = programDir().file(QStringLiteral("year.csv"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(toGbk(QString::fromUtf8(header) + QStringLiteral("\r\n")));
        QByteArray block;
        for (int i = 0; i < 10000; ++i) block += toGbk(row(i) + QStringLiteral("\r\n"));
        while (out.size() < qint64(200) * 1024 * 1024) out.write(block);
        return file;
    }();
    return path;
}

void BM_LargeCsvImport(benchmark::State& state)
{
    const QString path = largeFile();
    const double fileMb = double(QFile(path).size()) / (1024 * 1024);
    Program program;
    // The pass after the import (only the item texts, without merging) is waited for
    // outside the figures: over a year's orders it takes many minutes.
    Form1->CheckBox47->SetChecked(false);
    qint64 longestTurnMs = 0, peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyOrders();
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(path);
        resetPeakMemory();
        const qint64 before = residentKb("VmRSS:");
        // A window repaints between two turns of the event loop: each turn is timed, and
        // a timer makes sure the loop is asked to turn often.
        QTimer tick;
        tick.start(20);
        QElapsedTimer turn;
        auto serve = [&](auto busy) {
            while (busy()) {
                turn.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                longestTurnMs = qMax(longestTurnMs, turn.elapsed());
            }
        };
        state.ResumeTiming();
        turn.start();
        Form18->SpeedButton6->Click();
        longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        serve([] { return Form18->Timer2->Enabled(); });
        if (!Form21->Visible()) {
            state.SkipWithError("the mapping window did not open");
            break;
        }
        turn.start();
        Form21->SpeedButton3->Click();
        longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        serve([] { return Form21->Timer1->Enabled(); });
        peakGrowthKb = qMax(peakGrowthKb, residentKb("VmHWM:") - before);
        state.PauseTiming();
        while (Form1->mergeThread) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        Form1->MemTableEh1->waitForRows();
        state.ResumeTiming();
    }
    state.counters["file MB"] = fileMb;
    state.counters["longest turn ms"] = double(longestTurnMs);
    state.counters["peak growth MB"] = double(peakGrowthKb) / 1024;
    state.counters["peak growth / file"] = double(peakGrowthKb) / 1024 / fileMb;
}

void BM_Sqlite3Import(benchmark::State& state)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("the sqlite3 command line is not installed");
        return;
    }
    // A goods-only line takes the order number, recipient, phone and address of the line
    // above; the phone splits into mobile and landline; every row gets its time, status
    // and the mark for a new item text.
    QByteArray carried;
    for (const char* column : {"订单号", "收件人", "电话", "地址"})
        carried += QByteArray(carried.isEmpty() ? "" : ",") + '"' + column + "\"=(select p.\"" + column +
                   "\" from staging p where p.rowid<staging.rowid and p.订单号<>'' order by p.rowid desc limit 1)";
    const QByteArray script =
        ".mode csv\n.import '" + QFile::encodeName(programDir().file(QStringLiteral("rows-utf8.csv"))) +
        "' staging\n"
        "update staging set " + carried + " where 订单号='';\n"
        "insert into shou (订单号,tid,姓名,name,电话,手机,固话,地址,品名,规格,数量,代收金额,买家留言,creatime,pay_time,"
        "paytime,statu,内件信息)"
        " select 订单号,订单号,收件人,收件人,电话,substr(电话,1,11),substr(电话,13),地址,宝贝名称,规格,数量,代收金额,买家留言,"
        "t,t,t,'等待发货','-' from staging, (select datetime('now','localtime') as t);\n"
        "drop table staging;\n";
    const QString path = programDir().file(QStringLiteral("order.dba"));
    const BarePassWindow window = today();
    int listed = 0;
    for (auto _ : state) {
        emptyOrders();
        const auto start = std::chrono::steady_clock::now();
        QProcess process;
        process.start(shell, {path});
        process.write(script);
        process.closeWriteChannel();
        process.waitForFinished(-1);
        if (process.exitCode() != 0) state.SkipWithError(process.readAllStandardError().constData());
        listed = mergeAndListBare(path, window);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["listed"] = listed;
}
}

BENCHMARK(BM_MappedImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargeCsvImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Sqlite3Import)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
