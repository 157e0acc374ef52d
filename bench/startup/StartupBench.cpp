// What the seller waits for at every start: from the splash to the login window, with
// an order database of 100,000 lines (compaction, connections, archive copy and purge,
// the default order list). Beside it, the floor of the same work: a bare SQLite
// VACUUM INTO of the file and a bare read of the default list's statement.
#include "BareSqlite.h"
#include "DialogScript.h"
#include "IniFiles.h"
#include "JetSql.h"
#include "Forms.h"
#include "Program.h"
#include "ProgramDir.h"
#include "TForm1.h"
#include "TestPaths.h"
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int kLines = 100000;

void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error ? error : "sqlite error");
}

// The built program folder with the print library and 100,000 order lines of the last
// month: a fifth waiting, the rest printed and archived; a thousand printed since the
// last start, to be archived.
const TempProgramDir& templateFolder()
{
    static TempProgramDir* dir = [] {
        auto* d = new TempProgramDir;
        QFile::copy(builtProgramDir() + QStringLiteral("libprint.so"), d->file(QStringLiteral("libprint.so")));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(d->file(QStringLiteral("order.dba"))).constData(), &db);
        exec(db, QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<KLINES)"
                     " INSERT INTO shou (tid,gid,orderno,ordercount,refound,昵称,姓名,pay_time,paytime,地址,电话,快递,"
                     "品名,规格,数量,内件信息,statu,快单打印,outb,printime)"
                     " SELECT 'T'||i, 0, 1, 1, 0, 'nick'||i, '收件人'||i,"
                     " datetime('now','localtime','-'||(i%30)||' days'), datetime('now','localtime','-'||(i%30)||' days'),"
                     " '浙江省杭州市西湖区文三路'||i||'号', '1380000'||i, '中通', '连衣裙', '红色 L', 1, '连衣裙*1',"
                     " CASE WHEN i%5=0 THEN '等待发货' ELSE '卖家已发货' END,"
                     " CASE WHEN i%5=0 THEN 0 ELSE -1 END,"
                     " CASE WHEN i%5=0 THEN 0 WHEN i%100=1 THEN 1 ELSE 2 END,"
                     " CASE WHEN i%5=0 THEN NULL ELSE datetime('now','localtime','-'||(i%30)||' days') END FROM n")
                     .replace(QStringLiteral("KLINES"), QString::number(kLines)));
        sqlite3_close(db);
        // Printed orders stay for the whole month of lines.
        TIniFile(d->file(QStringLiteral("zered.dba"))).WriteInteger(QStringLiteral("secm"), QStringLiteral("days"), 60);
        return d;
    }();
    return *dir;
}

// The default list's statement as the start-up ran it, for the baseline's read.
QString& defaultListStatement()
{
    static QString statement;
    return statement;
}

// A fresh copy of the template folder for one run.
std::unique_ptr<TempProgramDir> freshFolder()
{
    auto folder = std::make_unique<TempProgramDir>();
    for (const char* name : {"order.dba", "backup.dba", "zered.dba", "libprint.so"}) {
        QFile::remove(folder->file(QString::fromLatin1(name)));
        QFile::copy(templateFolder().file(QString::fromLatin1(name)), folder->file(QString::fromLatin1(name)));
    }
    return folder;
}

void StartUpToLogin(benchmark::State& state)
{
    DialogScript::SetUnexpectedReporter([](const DialogRecord&) {});
    for (auto _ : state) {
        std::unique_ptr<TempProgramDir> folder = freshFolder();
        setExeDirOverride(folder->path());
        auto application = std::make_unique<TApplication>();
        Application = application.get();
        DialogScript script;
        QElapsedTimer clock;
        double seconds = 0;
        script.Modal([&](TForm*) { seconds = clock.nsecsElapsed() / 1e9; }, mrOk);
        clock.start();
        showSplash();
        createWindows();
        state.SetIterationTime(seconds);
        defaultListStatement() = Form1->ADOQuery1->SQL()->Text();
        application.reset();
        Application = nullptr;
    }
    setExeDirOverride(QString());
    state.SetItemsProcessed(state.iterations() * kLines);
}

void VacuumIntoAndListBaseline(benchmark::State& state)
{
    if (defaultListStatement().isEmpty()) {
        state.SkipWithError("the start-up benchmark did not run first");
        return;
    }
    const QString source = templateFolder().file(QStringLiteral("order.dba"));
    const QString target = templateFolder().file(QStringLiteral("vacuum.de"));
    const QByteArray list = jet::translate(defaultListStatement()).sql;
    for (auto _ : state) {
        QFile::remove(target);
        QElapsedTimer clock;
        clock.start();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(source).constData(), &db);
        jet::registerFunctions(db);
        exec(db, QStringLiteral("VACUUM INTO '%1'").arg(target));
        readEveryCell(db, list);
        sqlite3_close(db);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    QFile::remove(target);
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(StartUpToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(VacuumIntoAndListBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
