/*
 * Opens the path read-only, folders included, and has fsync push what the system still caches for
 * it out.
 */
#include "DiskSync.h"
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

bool syncToDisk(const QString& path)
{
    const int flags = QFileInfo(path).isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
