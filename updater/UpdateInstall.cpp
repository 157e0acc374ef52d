#include "UpdateInstall.h"
#include "ProgramDir.h"
#include "Shell.h"
#include "SingleInstance.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {
constexpr int kProgramEndWaitMs = 60000;
constexpr int kPollMs = 200;

// tessdesk holds the single-instance mark while it runs.
bool waitForProgramEnd()
{
    QDeadlineTimer deadline(kProgramEndWaitMs);
    for (;;) {
        SingleInstance mark;
        if (mark.tryLock()) return true;   // released again as `mark` goes
        if (deadline.hasExpired()) return false;
        QThread::msleep(kPollMs);
    }
}
}

bool installDownloadedUpdate(QString* error)
{
    const QString dir = exeDir();
    const QString library = dir + QStringLiteral("libprint.so");
    const QString oldLibrary = dir + QStringLiteral("libprintold.so");

    if (!waitForProgramEnd()) {
        // Unpacking under a running program would mix old and new files; it is still
        // there for the seller, so nothing is started either.
        if (error) *error = QStringLiteral("tessdesk is still running; the update was not applied");
        return false;
    }

    QString failure;
    const int status = runArchiver({QStringLiteral("x"), QStringLiteral("app.zip"), QStringLiteral("-y")}, dir);
    if (status != 0) failure = QStringLiteral("unpacking app.zip failed (archiver status %1)").arg(status);
    else if (!QFile::exists(library)) failure = QStringLiteral("app.zip brought no libprint.so");

    // A failed unpacking may have cut libprint.so short (the archiver writes in place), or
    // not brought it at all: the whole old library takes its place in one rename.
    if (failure.isEmpty()) QFile::remove(oldLibrary);
    else if (QFile::exists(oldLibrary) && std::rename(QFile::encodeName(oldLibrary).constData(),
                                                      QFile::encodeName(library).constData()) != 0)
        failure += QStringLiteral("; libprintold.so could not be put back as libprint.so");

    if (!startProgram(dir + QStringLiteral("tessdesk"), {}, dir, false) && failure.isEmpty())
        failure = QStringLiteral("tessdesk could not be started");

    if (error) *error = failure;
    return failure.isEmpty();
}
