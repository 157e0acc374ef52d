#include "UpdateInstall.h"
#include "ProgramDir.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "UpdatePackage.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {
constexpr int kProgramEndWaitMs = 60000;
constexpr int kPollMs = 200;

// tessdesk holds the single-instance mark while it runs, and hands it over with the
// start of this tool; one of an earlier version does not, and the mark is taken once it
// has ended.
bool waitForProgramEnd(SingleInstance& mark)
{
    const QDeadlineTimer deadline(kProgramEndWaitMs);
    if (mark.takeHandedOver(kProgramEndWaitMs) == SingleInstance::Handed::HolderStillRunning) return false;
    // Every copy started beside it has ended too (the restart after a restore): files
    // replaced under one would mix old and new, and the new program would find it
    // running. The mark stays held alone until the files are in place, so that a copy
    // started meanwhile waits for them.
    for (;;) {
        if (mark.tryLockAlone()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(kPollMs);
    }
}
}

bool installDownloadedUpdate(QString* error)
{
    const QString dir = exeDir();
    // Held from this tool's start until the files are in place: a plain start of the
    // program meanwhile is a second start, which neither mixes old and new files nor
    // clears the staged ones away. A start after a kill hands the checked files to the
    // tool again.
    SingleInstance mark;
    if (!waitForProgramEnd(mark)) {
        // Replacing files under a running program would mix old and new ones; it is still
        // there for the seller, so nothing is started either.
        if (error) *error = QStringLiteral("tessdesk is still running; the update was not applied");
        return false;
    }

    QString failure;
    update::replaceProgramFiles(dir, &failure);
    // The mark goes to the program started here: a start between this tool's end and its
    // would run beside the new files (an old program, started before they were put in
    // place) and refuse the new one.
    const QString program = dir + QStringLiteral("tessdesk");
    if (!startProgramWithMark(mark, program, {}, dir)) {
        // The new program does not start: the old one, kept whole, does.
        update::restoreKeptCopies(dir);
        startProgramWithMark(mark, program, {}, dir);
        if (failure.isEmpty()) failure = QStringLiteral("the new tessdesk could not be started; the old one was put back");
    }
    if (error) *error = failure;
    return failure.isEmpty();
}
