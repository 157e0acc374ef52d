/*
 * Builds the text about an import that stopped early and keeps it as a UTF-8 file between two runs
 * of the program.
 */
#include "StoppedImport.h"
#include <QFile>
#include <QSaveFile>

namespace {
// Joined without a separator, so the folder must already end with one.
QString notePath(const QString& programFolder) { return programFolder + QStringLiteral("importstop.txt"); }
}

QString ImportStop::text() const { return why + QLatin1Char('\n') + kept(); }

QString ImportStop::kept() const
{
    QStringList lines = stored;
    // With firstUnread 121, this line follows the counts and names record 121.
    lines << QStringLiteral("%1从第%2条记录起未导入。").arg(file).arg(firstUnread);
    return lines.join(QLatin1Char('\n'));
}

QString stoppedByTheEnd() { return QStringLiteral("上次退出程序时，订单导入在中途停止。"); }
QString stoppedByThisEnd() { return QStringLiteral("退出程序时，订单导入在中途停止。"); }

bool keepStopNote(const QString& programFolder, const QString& text)
{
    QSaveFile note(notePath(programFolder));
    if (!note.open(QIODevice::WriteOnly)) return false;
    note.write(text.toUtf8());
    // commit() also fails after a failed write, so the write's own result needs no check.
    return note.commit();
}

QString stopNote(const QString& programFolder)
{
    QFile note(notePath(programFolder));
    if (!note.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(note.readAll());
}

void removeStopNote(const QString& programFolder) { QFile::remove(notePath(programFolder)); }
