#include "SingleInstance.h"
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::~SingleInstance() { unlock(); }

QString SingleInstance::lockFilePath()
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty()) return runtimeDir + QStringLiteral("/RunOnlyOneInstance");
    // /tmp is shared by all users: one user's lock must not stop another's program.
    return QStringLiteral("/tmp/RunOnlyOneInstance-%1").arg(getuid());
}

bool SingleInstance::tryLock()
{
    if (fd_ >= 0) return true;
    // O_CLOEXEC: programs started from here (the restart after a restore) must not
    // inherit the descriptor, or the mark would outlive this process.
    const int fd = ::open(QFile::encodeName(lockFilePath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::unlock()
{
    if (fd_ < 0) return;
    ::close(fd_);   // closing the only descriptor releases the lock
    fd_ = -1;
}
