#pragma once
// The program's application object for one benchmark, in a program folder, on a
// pinned 1920 x 1080 screen at 96 dpi; a dialog nobody scripted passes unreported.
// Header only: the programs that use it link the program's libraries themselves.
#include "DialogScript.h"
#include "Forms.h"
#include "ProgramDir.h"

struct ProgramRun {
    explicit ProgramRun(const QString& programDir)
    {
        Application = &app;
        Screen->SetSize(1920, 1080);
        Screen->SetPixelsPerInch(96);
        DialogScript::SetUnexpectedReporter([](const DialogRecord&) {});
        setExeDirOverride(programDir);
    }
    ~ProgramRun()
    {
        Application = saved;
        setExeDirOverride(QString());
    }

    TApplication* saved = Application;
    TApplication app;
    DialogScript script;  // answers whatever start-up asks (no print library here)
};
