// Every test program runs inside one QApplication, offscreen unless told otherwise,
// and a message box that no test answered fails the running test.
#include "DialogScript.h"
#include <QApplication>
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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    DialogScript::SetUnexpectedReporter([](const DialogRecord& r) {
        ADD_FAILURE() << "Unexpected dialog: caption \"" << r.caption.toStdString() << "\", text \""
                      << r.text.toStdString() << "\"";
    });
    return RUN_ALL_TESTS();
}
