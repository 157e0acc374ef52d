#include "Forms.h"
#include "Program.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every text of the program is Chinese: the standard buttons of its message
    // boxes (确定, 取消, 是, 否) must be too.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    const int result = WinMain(QCoreApplication::arguments().value(1));
    // The windows go while the application is whole: the browser pages in them must go
    // before the browser profile, which goes with the application after the engine.
    Application->DestroyComponents();
    return result;
}
