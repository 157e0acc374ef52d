#include "ChineseLocale.h"
#include "Forms.h"
#include "Program.h"
#include <QApplication>
#include <csignal>

int main(int argc, char** argv)
{
    // Started by the upgrade tool, the program writes to the output of the start that
    // handed the update over, whose reader may have gone with it: a warning written there
    // must not end the program before it has started.
    std::signal(SIGPIPE, SIG_IGN);
    chooseChineseLocale();
    QApplication app(argc, argv);
    installChineseTexts();
    keepNumbersWithPoint();
    const int result = WinMain(QCoreApplication::arguments().value(1));
    // The windows go while the application is whole: the browser pages in them must go
    // before the browser profile, which goes with the application after the engine.
    Application->DestroyComponents();
    return result;
}
