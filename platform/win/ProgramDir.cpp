/*
 * Builds the program folder and LAN share paths with a closing slash, so a file name can be
 * appended directly.
 */
#include "ProgramDir.h"
#include <QFileInfo>
#include <QMutex>

namespace {
QMutex overrideMutex;
QString overrideDir;

QString withSlash(QString dir)
{
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}
}

QString exeDir()
{
    {
        QMutexLocker lock(&overrideMutex);
        // Checked on each call, ahead of the cached path, so setting or clearing the override
        // takes effect at once.
        if (!overrideDir.isEmpty()) return overrideDir;
    }
    // /proc/self/exe names the executable even inside the print library, where no
    // application object need exist yet.
    static const QString dir = withSlash(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path());
    return dir;
}

void setExeDirOverride(const QString& dir)
{
    QMutexLocker lock(&overrideMutex);
    overrideDir = dir.isEmpty() ? QString() : withSlash(dir);
}

QString lanShareDir(const QString& server)
{
    QString root = qEnvironmentVariable("TESSALY_LAN_ROOT", QStringLiteral("/mnt"));
    while (root.endsWith('/')) root.chop(1);
    // A root of "/" has been trimmed to nothing, giving "/server/Tessaly/".
    return root + '/' + server + QStringLiteral("/Tessaly/");
}
