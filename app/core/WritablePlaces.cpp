#include "WritablePlaces.h"
#include "IniFiles.h"
#include "ProgramDir.h"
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

// `folder` when it cannot be written, then those of its `files` present that cannot.
QStringList unwritableOf(const QString& folder, std::initializer_list<const char*> files)
{
    QStringList places;
    if (!folderWritable(folder)) places << folder;
    for (const char* name : files) {
        const QString path = folder + QLatin1String(name);
        if (QFileInfo::exists(path) && !writable(path, W_OK)) places << path;
    }
    return places;
}
}

QStringList unwritablePlacesAtStart(const QString& folder)
{
    QStringList places = unwritableOf(folder, {"order.dba", "backup.dba", "zered.dba", "rm.dba", "notice.ini"});
    // With a LAN server set, the databases are the share's. A share that cannot be
    // reached is not named: the run then works on the local files.
    const QString server = TIniFile(folder + QStringLiteral("zered.dba")).ReadString(QStringLiteral("rname"), QStringLiteral("id"), QString());
    if (!server.isEmpty() && QFileInfo(lanShareDir(server)).isDir())
        places << unwritableOf(lanShareDir(server), {"order.dba", "backup.dba"});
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
