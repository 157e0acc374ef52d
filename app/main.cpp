#include "BrowserEnvironment.h"
#include "Program.h"
#include <QApplication>

int main(int argc, char** argv)
{
    prepareBrowserEnvironment();
    QApplication app(argc, argv);
    return WinMain(QCoreApplication::arguments().value(1));
}
