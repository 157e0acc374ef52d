#include "BrowserEnvironment.h"
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <unistd.h>

namespace {
void addChromiumFlag(const QByteArray& flag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(flag)) return;
    if (!flags.isEmpty()) flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}
}

void prepareBrowserEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0) {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        addChromiumFlag("--no-sandbox");
    }
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") addChromiumFlag("--disable-gpu");
}

QWebEngineProfile* browserProfile()
{
    // Named, so cookies and cache live on disk between runs like the system
    // browser's; the application owns it, so it goes before the engine shuts down.
    static QWebEngineProfile* profile = new QWebEngineProfile(QStringLiteral("Tessaly"), QCoreApplication::instance());
    return profile;
}
