#include "BrowserEnvironment.h"
#include "Program.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    prepareBrowserEnvironment();
    QApplication app(argc, argv);
    // Every text of the program is Chinese: the standard buttons of its message
    // boxes (确定, 取消, 是, 否) must be too.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    return WinMain(QCoreApplication::arguments().value(1));
}
