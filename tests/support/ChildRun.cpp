/*
 * Runs a filtered test in a second process and watches it from outside. The child is told in an
 * environment variable which file to write its database path to; waitUntil and waitForEnd pick
 * that path up, and peek can then query the database while the child still runs.
 */
#include "ChildRun.h"
#include "TestTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

ChildRun::ChildRun(const char* infoVariable, const QString& filter)
    : info_(scratch_.filePath(QStringLiteral("child.info")))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(infoVariable), info_);
    child_.setProcessEnvironment(env);
    child_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
}

ChildRun::~ChildRun() { kill(); }

bool ChildRun::started() { return child_.waitForStarted(); }

bool ChildRun::waitUntil(const std::function<bool(const QString& database)>& underWay, int timeoutMs)
{
    const QDeadlineTimer deadline(ceilingMs(timeoutMs));
    // A child still starting does not count as Running, so without started() first this can return
    // false at once.
    while (child_.state() == QProcess::Running && !deadline.hasExpired()) {
        readInfo();
        if (!database_.isEmpty() && underWay(database_)) return true;
        QThread::msleep(5);
    }
    return false;
}

bool ChildRun::waitForEnd(int timeoutMs)
{
    const bool ended = child_.waitForFinished(ceilingMs(timeoutMs));
    // The child may have ended before any poll read its path.
    readInfo();
    return ended;
}

void ChildRun::readInfo()
{
    if (!database_.isEmpty() || !QFileInfo::exists(info_)) return;
    QFile f(info_);
    if (f.open(QIODevice::ReadOnly)) database_ = QFile::decodeName(f.readAll());
}

void ChildRun::kill()
{
    // Nothing is left to do once the child has ended, as when the destructor follows an earlier
    // kill().
    if (child_.state() == QProcess::NotRunning) return;
    child_.kill();
    child_.waitForFinished();
}

QStringList ChildRun::peek(const char* sql) const
{
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database_).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, so the close runs on both paths.
    sqlite3_close(db);
    return values;
}
