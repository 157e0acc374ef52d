// What the seller waits for at every start, at 0, 10,000, 100,000 and 300,000 order
// lines: from launching the built tessdesk on a real display (xcb; scripts/bench runs
// this program under its own Xvfb) to its splash painted, and to its login window
// painted (process start, library loading, the splash, compaction, connections, archive
// copy and purge, the default order list, and whatever else is made before the login).
// Beside them, a bare Qt process launched the same way (BareStart.cpp): a window of the
// splash's size with a line of text painted, then the same database work on the bare
// SQLite C API and a window titled 登录. The splash's own pacing, seven ticks of 200 ms
// after the work before it hands over to the login window, stands on a line of its own.
//
// The same start on an install whose download host is configured (download= in
// services.ini), with a host that takes the version question and never answers, and one
// that answers after 2 s: the login must not wait for either, so both stand beside the
// bare start and the splash's ticks as the plain start does.
//
// Every launch of ours has a launch of the bare one beside it, in turns (ours first, then
// the bare one first), so that both meet the same machine: the other work on it, the
// same cached files. Each launch starts as a seller's does, on a quiet display from
// databases already on the disk that the program has started on before: the files are
// synced after they are put back, and the display gets time to clear away the windows of
// the run killed before (it takes tens of milliseconds of the display server's time,
// which a launch right after would pay).
#include "BareSqlite.h"
#include "FakeWebService.h"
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
#include <QThread>
#include <benchmark/benchmark.h>
#include <deque>
#include <map>
#include <sqlite3.h>
#include <tuple>
#include <unistd.h>

namespace {
constexpr int kRetentionDays = 60;
const char* const kDatabases[] = {"order.dba", "backup.dba", "zered.dba"};

void exec(sqlite3* db, const QString& sql) { check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr)); }

// A program folder with the built program, its print library and its web engine.
const TempProgramDir& runFolder()
{
    static TempProgramDir* dir = [] {
        auto* d = new TempProgramDir;
        for (const char* name : {"tessdesk", "libprint.so", "libtessweb.so", "update"}) {
            QFile::remove(d->file(QString::fromLatin1(name)));
            QFile::copy(builtProgramDir() + QString::fromLatin1(name), d->file(QString::fromLatin1(name)));
        }
        return d;
    }();
    return *dir;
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

enum class Program { Ours, Bare };
enum class Until { FirstWindow, Login };
// The download host the install names: none (the shipped services.ini), one that never
// answers the version question, one that answers it after 2 s.
enum class Host { None, Silent, Slow };

// The download host of a row, serving for the whole run of the program.
QString downloadHost(Host host)
{
    static FakeWebService* silent = [] {
        auto* web = new FakeWebService;
        web->hold(QStringLiteral("/files/version.txt"));
        web->answer(QStringLiteral("/files/version.txt"), FakeAnswer::gbk(QStringLiteral("361")));
        return web;
    }();
    static FakeWebService* slow = [] {
        auto* web = new FakeWebService;
        FakeAnswer later = FakeAnswer::gbk(QStringLiteral("361"));
        later.delayMs = 2000;
        web->answer(QStringLiteral("/files/version.txt"), later);
        return web;
    }();
    switch (host) {
    case Host::Silent: return silent->url(QStringLiteral("/"));
    case Host::Slow: return slow->url(QStringLiteral("/"));
    case Host::None: break;
    }
    return QString();
}

// Launches the program on the display and waits until it says `until` painted; seconds
// from the launch, or a negative number with `error` set. Both programs run with the
// same environment, the bare one working on the same databases in a folder of its own.
double launch(Program which, Until until, const QString& folder, QString& error)
{
    QTemporaryDir runtime;  // its own instance mark, browser profile and caches
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), runtime.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TESS_BENCH_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("loginpaintprobe"));
    environment.insert(QStringLiteral("STARTUP_FOLDER"), folder);
    environment.insert(QStringLiteral("STARTUP_LIST"), QString::fromUtf8(defaultList()));
    environment.insert(QStringLiteral("STARTUP_PURGE"),
                       QString::fromUtf8(jet::translate(QStringLiteral("delete from shou where outb=2 and datediff('h',printime,:star)>%1")
                                                            .arg(kRetentionDays * 24))
                                             .sql));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setReadChannel(QProcess::StandardError);  // what waitForReadyRead waits on
    const QByteArray awaited = until == Until::Login ? "login window painted\n" : "first window painted\n";
    QElapsedTimer clock;
    clock.start();
    program.start(which == Program::Ours ? runFolder().file(QStringLiteral("tessdesk")) : QStringLiteral(TESS_BARE_START), {});
    QByteArray said;
    double seconds = -1;
    while (seconds < 0 && clock.elapsed() < 60000) {
        if (!program.waitForReadyRead(100) && program.state() == QProcess::NotRunning) break;
        said += program.readAllStandardError();
        if (said.contains(awaited)) seconds = clock.nsecsElapsed() / 1e9;
    }
    program.kill();
    program.waitForFinished();
    if (seconds < 0) error = QStringLiteral("no window painted: ") + QString::fromLocal8Bit(said.right(400));
    return seconds;
}

// Copies the data files of one program folder into another, and onto the disk, so that
// their writing back does not fall into a launch.
void copyDatabases(const QString& from, const QString& to)
{
    for (const char* name : kDatabases) {
        const QString file = to + QString::fromLatin1(name);
        QFile::remove(file);
        QFile::copy(from + QString::fromLatin1(name), file);
        QFile copy(file);
        if (copy.open(QIODevice::ReadWrite)) ::fsync(copy.handle());
    }
}

// The shipped data files as the program leaves them once it has started on them (its
// first start makes the editor's tables and the first user). Orders reach a database
// through a started program, so each launch times the start a seller has every day.
const TempProgramDir& startedFolder()
{
    static TempProgramDir* dir = [] {
        auto* d = new TempProgramDir;
        copyDatabases(d->path(), runFolder().path());
        QString error;
        if (launch(Program::Ours, Until::Login, runFolder().path(), error) < 0) qFatal("%s", qPrintable(error));
        copyDatabases(runFolder().path(), d->path());
        return d;
    }();
    return *dir;
}

// The shipped data files with `lines` order lines of the last month: a fifth waiting,
// the rest printed and archived; one in a hundred printed since the last start, to be archived.
const TempProgramDir& templateFolder(int lines)
{
    static std::map<int, TempProgramDir*> folders;
    TempProgramDir*& dir = folders[lines];
    if (dir) return *dir;
    dir = new TempProgramDir;
    copyDatabases(startedFolder().path(), dir->path());
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(dir->file(QStringLiteral("order.dba"))).constData(), &db));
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
                 .arg(lines));
    sqlite3_close(db);
    // Printed orders stay for the whole month of lines.
    TIniFile(dir->file(QStringLiteral("zered.dba"))).WriteInteger(QStringLiteral("secm"), QStringLiteral("days"), kRetentionDays);
    return *dir;
}

// Puts the template's databases into `folder`, as they were before the launch.
void restoreDatabases(const QString& folder, int lines) { copyDatabases(templateFolder(lines).path(), folder); }

// Restores the databases of the program's folder, names the row's download host in its
// services.ini, lets the display and the disk settle, and launches the program: seconds
// until `until` painted.
double run(Program which, Until until, int lines, Host host, QString& error)
{
    static QTemporaryDir bareFolder;
    const QString folder = which == Program::Ours ? runFolder().path() : bareFolder.path() + QLatin1Char('/');
    restoreDatabases(folder, lines);
    TIniFile(folder + QStringLiteral("services.ini")).WriteString(QStringLiteral("services"), QStringLiteral("download"), downloadHost(host));
    QThread::msleep(300);
    return launch(which, until, folder, error);
}

// The bare launches made beside ours, for each figure and line count, in the order they
// ran (seconds, or a negative number and what went wrong); the bare benchmarks report them.
std::deque<std::pair<double, QString>>& bareRuns(Until until, int lines, Host host)
{
    static std::map<std::tuple<Until, int, Host>, std::deque<std::pair<double, QString>>> runs;
    return runs[{until, lines, host}];
}

void measureOurs(benchmark::State& state, Until until, Host host = Host::None)
{
    const int lines = static_cast<int>(state.range(0));
    static int turn = 0;
    for (auto _ : state) {
        QString error, bareError;
        double ours = -1, bare = -1;
        if (turn++ % 2 == 0) {
            ours = run(Program::Ours, until, lines, host, error);
            bare = run(Program::Bare, until, lines, host, bareError);
        } else {
            bare = run(Program::Bare, until, lines, host, bareError);
            ours = run(Program::Ours, until, lines, host, error);
        }
        bareRuns(until, lines, host).emplace_back(bare, bareError);
        if (ours < 0) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(ours);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

// Reports the bare launches made beside ours; launches its own where ours did not run
// (a filter that names the bare benchmark alone).
void measureBare(benchmark::State& state, Until until, Host host = Host::None)
{
    const int lines = static_cast<int>(state.range(0));
    auto& made = bareRuns(until, lines, host);
    for (auto _ : state) {
        QString error;
        double seconds = -1;
        if (made.empty()) {
            seconds = run(Program::Bare, until, lines, host, error);
        } else {
            std::tie(seconds, error) = made.front();
            made.pop_front();
        }
        if (seconds < 0) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void StartUpToLoginPainted(benchmark::State& state) { measureOurs(state, Until::Login); }
void StartUpToLoginPaintedSilentUpdateHost(benchmark::State& state) { measureOurs(state, Until::Login, Host::Silent); }
void StartUpToLoginPaintedSlowUpdateHost(benchmark::State& state) { measureOurs(state, Until::Login, Host::Slow); }
void StartUpToSplashPainted(benchmark::State& state) { measureOurs(state, Until::FirstWindow); }
void BareStartToLoginPainted(benchmark::State& state) { measureBare(state, Until::Login); }
void BareStartBesideSilentUpdateHost(benchmark::State& state) { measureBare(state, Until::Login, Host::Silent); }
void BareStartBesideSlowUpdateHost(benchmark::State& state) { measureBare(state, Until::Login, Host::Slow); }
void BareStartToWindowPainted(benchmark::State& state) { measureBare(state, Until::FirstWindow); }

// The splash's fixed part: seven ticks of 200 ms after the work before it may close.
void SplashTicksPacing(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(7 * 0.2);
}
// The same ticks beside each row of a download host.
void SplashTicksPacingSilentUpdateHost(benchmark::State& state) { SplashTicksPacing(state); }
void SplashTicksPacingSlowUpdateHost(benchmark::State& state) { SplashTicksPacing(state); }

void lineCounts(benchmark::internal::Benchmark* b)
{
    for (int lines : {0, 10000, 100000, 300000}) b->Arg(lines);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// The rows of a download host: the empty databases.
void noLines(benchmark::internal::Benchmark* b) { b->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3); }

// Each login figure stands beside its bare run and the ticks, in the order declared; each
// splash figure beside the bare window.
BENCHMARK(StartUpToLoginPainted)->Apply(lineCounts);
BENCHMARK(StartUpToLoginPaintedSilentUpdateHost)->Apply(noLines);
BENCHMARK(StartUpToLoginPaintedSlowUpdateHost)->Apply(noLines);
BENCHMARK(StartUpToSplashPainted)->Apply(lineCounts);
BENCHMARK(BareStartToLoginPainted)->Apply(lineCounts);
BENCHMARK(BareStartBesideSilentUpdateHost)->Apply(noLines);
BENCHMARK(BareStartBesideSlowUpdateHost)->Apply(noLines);
BENCHMARK(BareStartToWindowPainted)->Apply(lineCounts);
BENCHMARK(SplashTicksPacing)->Apply(lineCounts);
BENCHMARK(SplashTicksPacingSilentUpdateHost)->Apply(noLines);
BENCHMARK(SplashTicksPacingSlowUpdateHost)->Apply(noLines);
}  // namespace
