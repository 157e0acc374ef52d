// What the seller waits for at every start, with an order database of 100,000 lines:
// from launching the built tessdesk to its login window painted (process start,
// library loading, the splash, compaction, connections, archive copy and purge, the
// default order list, and whatever else is made before the login). Beside it, the floor
// of the same database work on the bare SQLite C API (the compaction only where the
// program compacts too), and the splash's own pacing: it widens its bar for seven
// ticks of 200 ms before it hands over to the login window.
#include "BareSqlite.h"
#include "Compaction.h"
#include "IniFiles.h"
#include "JetSql.h"
#include "ListCondition.h"
#include "TestPaths.h"
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int kLines = 100000;
constexpr int kRetentionDays = 60;
const char* const kDatabases[] = {"order.dba", "backup.dba", "zered.dba"};

void exec(sqlite3* db, const QString& sql) { check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr)); }

// The shipped data files with 100,000 order lines of the last month: a fifth waiting,
// the rest printed and archived; a thousand printed since the last start, to be archived.
const TempProgramDir& templateFolder()
{
    static TempProgramDir* dir = [] {
        auto* d = new TempProgramDir;
        sqlite3* db = nullptr;
        check(db, sqlite3_open(QFile::encodeName(d->file(QStringLiteral("order.dba"))).constData(), &db));
        exec(db, QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1)"
                     " INSERT INTO shou (tid,gid,orderno,ordercount,refound,昵称,姓名,pay_time,paytime,地址,电话,快递,"
                     "品名,规格,数量,内件信息,statu,快单打印,outb,printime)"
                     " SELECT 'T'||i, 0, 1, 1, 0, 'nick'||i, '收件人'||i,"
                     " datetime('now','localtime','-'||(i%30)||' days'), datetime('now','localtime','-'||(i%30)||' days'),"
                     " '浙江省杭州市西湖区文三路'||i||'号', '1380000'||i, '中通', '连衣裙', '红色 L', 1, '连衣裙*1',"
                     " CASE WHEN i%5=0 THEN '等待发货' ELSE '卖家已发货' END,"
                     " CASE WHEN i%5=0 THEN 0 ELSE -1 END,"
                     " CASE WHEN i%5=0 THEN 0 WHEN i%100=1 THEN 1 ELSE 2 END,"
                     " CASE WHEN i%5=0 THEN NULL ELSE datetime('now','localtime','-'||(i%30)||' days') END FROM n")
                     .arg(kLines));
        sqlite3_close(db);
        // Printed orders stay for the whole month of lines.
        TIniFile(d->file(QStringLiteral("zered.dba"))).WriteInteger(QStringLiteral("secm"), QStringLiteral("days"), kRetentionDays);
        return d;
    }();
    return *dir;
}

// Puts the template's databases into `folder`, as they were before any start.
void restoreDatabases(const QString& folder)
{
    for (const char* name : kDatabases) {
        const QString file = folder + QString::fromLatin1(name);
        QFile::remove(file);
        QFile::copy(templateFolder().file(QString::fromLatin1(name)), file);
    }
}

// A program folder with the built program and its print library, and the template's data.
const TempProgramDir& runFolder()
{
    static TempProgramDir* dir = [] {
        auto* d = new TempProgramDir;
        for (const char* name : {"tessdesk", "libprint.so", "update"}) {
            QFile::remove(d->file(QString::fromLatin1(name)));
            QFile::copy(builtProgramDir() + QString::fromLatin1(name), d->file(QString::fromLatin1(name)));
        }
        return d;
    }();
    return *dir;
}

// Starts the program and waits until its login window paints; seconds from the launch,
// or a negative number with `error` set.
double launchToLogin(QString& error)
{
    QTemporaryDir runtime;  // its own instance mark, browser profile and caches
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), runtime.filePath(QStringLiteral("cache")));
    // A platform whose windows really open and paint, as on a display (off screen the
    // program takes no modal window, the login included).
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal:enable_fonts"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TESS_BENCH_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("loginpaintprobe"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(runFolder().path());
    QElapsedTimer clock;
    clock.start();
    program.start(runFolder().file(QStringLiteral("tessdesk")), {});
    QByteArray said;
    double seconds = -1;
    while (seconds < 0 && clock.elapsed() < 60000) {
        if (!program.waitForReadyRead(100) && program.state() == QProcess::NotRunning) break;
        said += program.readAllStandardError();
        if (said.contains("login window painted\n")) seconds = clock.nsecsElapsed() / 1e9;
    }
    program.kill();
    program.waitForFinished();
    if (seconds < 0) error = QStringLiteral("no login window: ") + QString::fromLocal8Bit(said.right(400));
    return seconds;
}

void StartUpToLoginPainted(benchmark::State& state)
{
    for (auto _ : state) {
        restoreDatabases(runFolder().path());
        QString error;
        const double seconds = launchToLogin(error);
        if (seconds < 0) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The default order list the start-up opens: waiting orders paid from 17:00 six days
// ago to the end of today.
QByteArray defaultList()
{
    const QDate today = QDate::currentDate();
    const QString statement = listcond::plainHead
        + listcond::timeWindowCond(QStringLiteral("pay_time"), today.addDays(-6).toString(Qt::ISODate), QStringLiteral("17"),
                                   QStringLiteral("00"), today.toString(Qt::ISODate), QStringLiteral("23"), QStringLiteral("59"))
        + listcond::statusCond(QStringLiteral("等待发货")) + listcond::statusTabCond(1)
        + QStringLiteral(" order by pay_time DESC,tid,orderno");
    return jet::translate(statement).sql;
}

// The ids of the rows a statement lists, joined by commas.
QByteArray ids(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    QByteArray list;
    while (sqlite3_step(st) == SQLITE_ROW) list += (list.isEmpty() ? "" : ",") + QByteArray::number(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return list;
}

void BareSameDatabaseWork(benchmark::State& state)
{
    QTemporaryDir scratch;
    const QString folder = scratch.path() + QLatin1Char('/');
    const QString orderFile = folder + QStringLiteral("order.dba");
    const QByteArray list = defaultList();
    const QByteArray purge = jet::translate(QStringLiteral("delete from shou where outb=2 and datediff('h',printime,:star)>%1")
                                                .arg(kRetentionDays * 24)).sql;
    for (auto _ : state) {
        state.PauseTiming();
        restoreDatabases(folder);
        state.ResumeTiming();
        if (worthCompacting(orderFile)) compactDatabase(orderFile, folder + QStringLiteral("item.de"));
        sqlite3* db = nullptr;
        check(db, sqlite3_open(QFile::encodeName(orderFile).constData(), &db));
        jet::registerFunctions(db);
        exec(db, QStringLiteral("update shou set gid=0 where gid=1"));
        exec(db, QStringLiteral("attach '%1' as archive").arg(folder + QStringLiteral("backup.dba")));
        const QByteArray printed = ids(db, "select id from shou where outb=1");
        if (!printed.isEmpty()) {
            const QByteArray rows = " where id in (" + printed + ")";
            check(db, sqlite3_exec(db, "begin; delete from archive.shou where tid in (select distinct tid from main.shou" + rows
                                           + "); insert into archive.shou select * from main.shou" + rows
                                           + "; update main.shou set outb=2" + rows + " and outb=1; commit",
                                   nullptr, nullptr, nullptr));
        }
        sqlite3_stmt* st = nullptr;
        check(db, sqlite3_prepare_v2(db, purge.constData(), -1, &st, nullptr));
        const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":star"), now.constData(), -1, SQLITE_TRANSIENT);
        check(db, sqlite3_step(st));
        sqlite3_finalize(st);
        readEveryCell(db, list);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The splash's fixed part: seven ticks of 200 ms after the work before it may close.
void SplashPacing(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(7 * 0.2);
}

BENCHMARK(StartUpToLoginPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareSameDatabaseWork)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SplashPacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
