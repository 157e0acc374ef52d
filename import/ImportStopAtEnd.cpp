/*
 * Tries the note under one reason first and, when it cannot be kept, shows the text under another
 * in a box.
 */
#include "ImportStopAtEnd.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Threads.h"

void keepForTheNextStart(const QString& programFolder, ImportStop stop)
{
    stop.why = stoppedByTheEnd();
    if (keepStopNote(programFolder, stop.text())) return;
    stop.why = stoppedByThisEnd();
    TThread::Synchronize(
        [&stop] { Application->MessageBox(stop.text(), QStringLiteral("提示信息"), MB_OK | MB_ICONWARNING); });
}
