/*
 * Talks to the helper process line by line: a statement goes to its standard input, and one line
 * of its standard output answers it. Each `send` needs one `answer`, or later answers are taken
 * for the wrong statement.
 */
#include "DatabaseHolder.h"
#include "TestTime.h"
#include <QCoreApplication>

DatabaseHolder::DatabaseHolder(const QString& connectionString)
{
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/hold_database"), {connectionString});
    opened_ = answer() == QStringLiteral("open");
}

DatabaseHolder::~DatabaseHolder()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(ceilingMs(10000))) process_.kill();
    process_.waitForFinished();
}

QString DatabaseHolder::run(const QString& sql)
{
    send(sql);
    return answer();
}

void DatabaseHolder::send(const QString& sql)
{
    // The newline ends the request, so `sql` must hold none itself.
    process_.write(sql.toUtf8() + '\n');
    process_.waitForBytesWritten();
}

QString DatabaseHolder::answer()
{
    // A statement may wait for the busy timeout of the other program's connection.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(30000)) return QStringLiteral("no answer: ") + process_.readAllStandardError();
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}
