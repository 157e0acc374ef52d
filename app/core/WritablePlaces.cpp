#include "WritablePlaces.h"
#include "UpdatePackage.h"
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
// As the kernel judges an open for writing by this user: missing rights, a read-only
// mount and an immutable file all refuse, while an administrator writes anyway.
bool writable(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

bool folderWritable(const QString& folder) { return QFileInfo(folder).isDir() && writable(folder, W_OK | X_OK); }
}

QStringList unwritablePlacesAtStart(const QString& folder)
{
    QStringList places;
    if (!folderWritable(folder)) places << folder;
    for (const char* name : {"order.dba", "backup.dba", "zered.dba", "rm.dba", "notice.ini"}) {
        const QString path = folder + QLatin1String(name);
        if (QFileInfo::exists(path) && !writable(path, W_OK)) places << path;
    }
    return places;
}

QStringList unwritablePlacesForUpdate(const QString& folder)
{
    QStringList places;
    if (!folderWritable(folder)) places << folder;
    const QString staging = update::stagingDir(folder);
    if (QFileInfo::exists(staging) && !folderWritable(staging)) places << staging;
    return places;
}

QString cannotWriteMessage(const QStringList& places, const QString& consequence, const QString& retry)
{
    return QStringLiteral("以下文件夹或文件不能写入，") + consequence + QStringLiteral("：\n\n") + places.join('\n') +
           QStringLiteral("\n\n请为当前用户开放它们的写入权限（文件去掉只读属性）后") + retry + QStringLiteral("！");
}
