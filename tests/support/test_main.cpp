// Every test program runs inside one QApplication, offscreen unless told otherwise,
// and a message box that no test answered fails the running test. The desktop's
// opener is a stand-in that finds no program for anything, so that no test opens a
// real one; tests that need another answer record the calls (setShellRecorder). The
// language is the program's own, chosen as its start chooses it.
#include "ChineseLocale.h"
#include "DialogScript.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifdef TESS_TSAN
#include "ForkedChildren.h"
#endif

int main(int argc, char** argv)
{
#ifdef TESS_TSAN
    StartChildrenByFork();
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir opener;
    QFile script(opener.filePath(QStringLiteral("xdg-open")));
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexit 3\n") < 0) return 2;
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(opener.path()) + ':' + qgetenv("PATH"));
    chooseChineseLocale();
    QApplication app(argc, argv);
    installChineseTexts();
    keepNumbersWithPoint();
    ::testing::InitGoogleTest(&argc, argv);
    DialogScript::SetUnexpectedReporter([](const DialogRecord& r) {
        ADD_FAILURE() << "Unexpected dialog: caption \"" << r.caption.toStdString() << "\", text \""
                      << r.text.toStdString() << "\"";
    });
    return RUN_ALL_TESTS();
}
