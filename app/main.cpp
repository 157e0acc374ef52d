#include "ChineseLocale.h"
#include "Forms.h"
#include "Program.h"
#include <QApplication>

int main(int argc, char** argv)
{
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
