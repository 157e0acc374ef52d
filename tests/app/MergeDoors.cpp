/*
 * Triggers a merge pass through its worker thread or the editor's buttons, handling Qt events
 * while it waits for the worker.
 */
#include "MergeDoors.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TMyThreadb.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

void runIntakeMergePass()
{
    startMergeThread();
    waitForMergeWorker();
}

void waitForMergeWorker()
{
    const QDeadlineTimer deadline(ceilingMs(60000));
    while (Form1->mergeThread && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // ASSERT_EQ returns from this function only, so a caller carries on after a timeout.
    ASSERT_EQ(Form1->mergeThread, nullptr) << "the merge worker did not end";
}

void closeEditorOnCurrentOrder()
{
    Form1->MenuItem3Click(nullptr);
    Form10->SpeedButton8->Click();
}
