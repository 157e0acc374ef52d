#include "SingleInstance.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int openLockFile()
{
    // O_CLOEXEC: programs started from here (the restart after a restore) must not
    // inherit the descriptor, or the mark would outlive this process.
    return ::open(QFile::encodeName(SingleInstance::lockFilePath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}
}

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
    const int fd = openLockFile();
    if (fd < 0) return true;
    // Alone only for the test; then shared. Linux changes the lock's kind under one
    // kernel lock, so no other start can take the mark alone in between.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::lockBeside()
{
    if (fd_ >= 0) return;
    const int fd = openLockFile();
    if (fd < 0) return;
    // Waits only while another start tests for the mark, which takes it alone for a moment.
    int rc;
    while ((rc = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

void SingleInstance::unlock()
{
    if (fd_ < 0) return;
    ::close(fd_);   // closing the only descriptor releases the lock
    fd_ = -1;
}
