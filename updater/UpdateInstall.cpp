#include "UpdateInstall.h"
#include "ProgramDir.h"
#include "Shell.h"
#include "SingleInstance.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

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

    // Without libprint.so the next start would have no print library at all.
    if (failure.isEmpty()) QFile::remove(oldLibrary);
    else if (!QFile::exists(library)) QFile::rename(oldLibrary, library);

    if (!startProgram(dir + QStringLiteral("tessdesk"), {}, dir, false) && failure.isEmpty())
        failure = QStringLiteral("tessdesk could not be started");

    if (error) *error = failure;
    return failure.isEmpty();
}
