// The bare start the program's start-up is measured against: a process that pays what
// any Qt program with windows pays (its start, Qt, a window of the splash's size with a
// line of text painted, so the fonts too), then the same database work on the bare SQLite C API as the program
// does before its login, then shows a window titled 登录. The statements come from the
// benchmark, already in SQLite's dialect: STARTUP_FOLDER, STARTUP_LIST, STARTUP_PURGE.
#include "Compaction.h"
#include "JetSql.h"
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <sqlite3.h>

namespace {
void exec(sqlite3* db, const QByteArray& sql) { sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); }

QByteArray ids(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QByteArray list;
    while (sqlite3_step(st) == SQLITE_ROW) list += (list.isEmpty() ? "" : ",") + QByteArray::number(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return list;
}

// Compaction, the archive copy and purge of printed orders, the default order list read.
void databaseWork()
{
    const QString folder = qEnvironmentVariable("STARTUP_FOLDER");
    const QString orderFile = folder + QStringLiteral("order.dba");
    if (worthCompacting(orderFile)) compactDatabase(orderFile, folder + QStringLiteral("item.de"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(orderFile).constData(), &db);
    jet::registerFunctions(db);
    exec(db, "update shou set gid=0 where gid=1");
    exec(db, "attach '" + QFile::encodeName(folder + QStringLiteral("backup.dba")) + "' as archive");
    const QByteArray printed = ids(db, "select id from shou where outb=1");
    if (!printed.isEmpty()) {
        const QByteArray rows = " where id in (" + printed + ")";
        exec(db, "begin; delete from archive.shou where tid in (select distinct tid from main.shou" + rows
                     + "); insert into archive.shou select * from main.shou" + rows + "; update main.shou set outb=2" + rows
                     + " and outb=1; commit");
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, qgetenv("STARTUP_PURGE").constData(), -1, &st, nullptr);
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":star"), now.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    // Every cell of the default list, as the grid's first read takes it.
    sqlite3_prepare_v2(db, qgetenv("STARTUP_LIST").constData(), -1, &st, nullptr);
    qint64 touched = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) touched += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (touched < 0) std::abort();
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget splash(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.resize(486, 288);
    splash.setStyleSheet(QStringLiteral("background:#1078d8"));
    auto* name = new QLabel(QStringLiteral("Tessaly"), &splash);
    name->setGeometry(0, 0, splash.width(), splash.height() / 3);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color:white; font-size:%1px").arg(splash.height() / 6));
    splash.show();
    QWidget login;
    login.setWindowTitle(QStringLiteral("登录"));
    auto* layout = new QVBoxLayout(&login);
    layout->addWidget(new QLabel(QStringLiteral("用户名")));
    login.resize(360, 240);
    // The work starts once the splash is on the display, as the program's does.
    QTimer::singleShot(0, [&] {
        while (!splash.windowHandle()->isExposed()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        splash.repaint();
        databaseWork();
        login.show();
    });
    return app.exec();
}
