#include "DatabaseUse.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Open-file-description locks: held by this descriptor alone, so a connection closing
// in this process leaves the marks of the others standing.
bool lockWhole(int fd, short type, int command)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;   // l_start 0 and l_len 0: the whole file
    int rc;
    while ((rc = ::fcntl(fd, command, &lock)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}
}

DatabaseUse::DatabaseUse(const QString& databaseFile)
{
    // O_CLOEXEC: a program started from here must not hold the mark after this one ends.
    const QByteArray path = QFile::encodeName(databaseFile + QStringLiteral("-lock"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);   // enough to share
}

DatabaseUse::~DatabaseUse()
{
    if (fd_ >= 0) ::close(fd_);
}

void DatabaseUse::share()
{
    if (fd_ >= 0 && !lockWhole(fd_, F_RDLCK, F_OFD_SETLKW)) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool DatabaseUse::tryAlone() { return fd_ >= 0 && lockWhole(fd_, F_WRLCK, F_OFD_SETLK); }
