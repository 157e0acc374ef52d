#include "ChineseLocale.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void chooseChineseLocale()
{
    // Qt reads LC_ALL first; the C library never sees the name, so it need not be
    // installed. QFileSystemModel formats its dates and sizes with the system locale.
    const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray was = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    (void)QLocale::system();
    if (wasSet) qputenv("LC_ALL", was);
    else qunsetenv("LC_ALL");
    // The browser engine asks for its pages' language by the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void installChineseTexts()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The standard buttons (确定, 取消, 是, 否), the file dialogs, the browser's menus.
    for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        auto* texts = new QTranslator(QCoreApplication::instance());
        if (texts->load(QString::fromLatin1(catalogue), folder)) QCoreApplication::installTranslator(texts);
        else delete texts;
    }
}
