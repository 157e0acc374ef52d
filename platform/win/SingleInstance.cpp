#include "SingleInstance.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// "<lock descriptor>,<pipe's reading end>", as the started program inherits them.
const char* const handedOverVariable = "TESS_HANDED_MARK";

int openLockFile()
{
    // O_CLOEXEC: programs started from here (the restart after a restore) must not
    // inherit the descriptor, or the mark would outlive this process.
    return ::open(QFile::encodeName(SingleInstance::lockFilePath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Waits only while another process holds the mark alone: a start testing for it, or the
// upgrade tool putting files in place.
bool lockShared(int fd)
{
    int rc;
    while ((rc = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    return rc == 0;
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
    if (!tryLockAlone()) return false;
    // Alone only for the test; then shared. Linux changes the lock's kind under one
    // kernel lock, so no other start can take the mark alone in between.
    if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        unlock();
        return false;
    }
    return true;
}

void SingleInstance::lockBeside()
{
    if (fd_ >= 0) return;
    const int fd = openLockFile();
    if (fd < 0) return;
    if (!lockShared(fd)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

bool SingleInstance::tryLockAlone()
{
    if (fd_ < 0) {
        const int fd = openLockFile();
        if (fd < 0) return true;   // as tryLock: no mark to be had, none to wait for
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        return true;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    // Linux lets the shared lock go when the change fails: it is taken again at once.
    if (!lockShared(fd_)) unlock();
    return false;
}

void SingleInstance::unlock()
{
    if (handedOverEnd_ >= 0) ::close(handedOverEnd_);   // the end the started program waits for
    handedOverEnd_ = -1;
    if (fd_ < 0) return;
    ::close(fd_);   // closing the only descriptor releases the lock
    fd_ = -1;
}

bool SingleInstance::handOver(const std::function<bool(const QProcessEnvironment&)>& start)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int ends[2];
    if (fd_ < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return start(environment);
    // Copies without O_CLOEXEC, for this one start only: a program started meanwhile by
    // another thread could keep them, so they live no longer than the start.
    const int lockCopy = ::fcntl(fd_, F_DUPFD, 3);
    const int readCopy = ::fcntl(ends[0], F_DUPFD, 3);
    ::close(ends[0]);
    if (lockCopy >= 0 && readCopy >= 0)
        environment.insert(QString::fromLatin1(handedOverVariable), QStringLiteral("%1,%2").arg(lockCopy).arg(readCopy));
    const bool started = start(environment);
    for (const int copy : {lockCopy, readCopy})
        if (copy >= 0) ::close(copy);
    if (!started || lockCopy < 0 || readCopy < 0) {
        ::close(ends[1]);
        return started;
    }
    if (handedOverEnd_ >= 0) ::close(handedOverEnd_);
    handedOverEnd_ = ends[1];
    return true;
}

SingleInstance::Handed SingleInstance::takeHandedOver(int waitMs)
{
    const QStringList fds = qEnvironmentVariable(handedOverVariable).split(QLatin1Char(','));
    // Not passed on to the programs this one starts: the descriptors are not theirs.
    qunsetenv(handedOverVariable);
    bool lockOk = false, pipeOk = false;
    const int lockFd = fds.value(0).toInt(&lockOk), endFd = fds.value(1).toInt(&pipeOk);
    if (fds.size() != 2 || !lockOk || !pipeOk || fd_ >= 0) return Handed::None;
    // Only the mark's own lock file is taken, never a descriptor that happens to carry
    // the number.
    struct stat given {}, markFile {}, pipe {};
    if (::fstat(lockFd, &given) != 0 || ::stat(QFile::encodeName(lockFilePath()).constData(), &markFile) != 0 ||
        given.st_dev != markFile.st_dev || given.st_ino != markFile.st_ino || ::fstat(endFd, &pipe) != 0 ||
        !S_ISFIFO(pipe.st_mode))
        return Handed::None;
    for (const int fd : {lockFd, endFd}) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = lockFd;

    // The writing end closes when the process that handed the mark over ends, however
    // it ends: then the pipe reads its end.
    const QDeadlineTimer deadline(waitMs);
    bool ended = false;
    while (!ended) {
        pollfd end{endFd, POLLIN, 0};
        const int ready = ::poll(&end, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char byte;
        const ssize_t got = ::read(endFd, &byte, 1);
        ended = got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
    }
    ::close(endFd);
    // Held shared from here, as tryLock holds it: the upgrade tool hands over the mark it
    // held alone, and an instance started beside this one must be able to join it.
    if (ended && lockShared(fd_)) return Handed::Held;
    unlock();
    return Handed::HolderStillRunning;
}
