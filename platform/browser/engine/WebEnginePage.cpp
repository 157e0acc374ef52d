// The web engine's side of the browser control, built as the module libtessweb.so.
#include "BrowserPage.h"
#include "EngineCallback.h"
#include <QCoreApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>
#include <unistd.h>

// The engine's own start, exported by its library. Linked into a program its library
// runs it inside the application's constructor; loaded later, it is run here, before
// the first page.
namespace QtWebEngineCore {
void initialize();
}

namespace {
void addChromiumFlag(const QByteArray& flag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(flag)) return;
    if (!flags.isEmpty()) flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}

// The program's language as pages are asked for it, with its country: "zh-CN".
QString programLanguage() { return QLocale().name().replace(QLatin1Char('_'), QLatin1Char('-')); }

// The engine's renderer sandbox cannot start under root, so it is switched off there;
// without a display (offscreen platform) the engine is kept off the GPU.
void startEngine()
{
    static const bool started = [] {
        if (geteuid() == 0) {
            if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            addChromiumFlag("--no-sandbox");
        }
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen") addChromiumFlag("--disable-gpu");
        // The engine names its language by the default locale without its country
        // ("zh"): pages and the engine's own texts are asked for in the program's.
        addChromiumFlag("--lang=" + programLanguage().toLatin1());
        QtWebEngineCore::initialize();
        return true;
    }();
    (void)started;
}

// The one profile every page uses, so a login made in one control (its cookies) serves
// the others, as in the system browser. Named, so cookies and cache live on disk between
// runs; the application owns it, so it goes before the engine shuts down.
QWebEngineProfile* sharedProfile()
{
    static QWebEngineProfile* shared = [] {
        auto* profile = new QWebEngineProfile(QStringLiteral("Tessaly"), QCoreApplication::instance());
        profile->setHttpAcceptLanguage(programLanguage() + QLatin1Char(',') + QLocale().bcp47Name());
        return profile;
    }();
    return shared;
}

class EnginePage : public QWebEnginePage, public BrowserPage {
public:
    EnginePage(BrowserPageOwner* owner, QWebEngineView* view) : QWebEnginePage(sharedProfile(), view), owner_(owner)
    {
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            const auto status = info.status();
            if (status != QWebEngineLoadingInfo::LoadSucceededStatus && status != QWebEngineLoadingInfo::LoadFailedStatus)
                return;
            const bool succeeded = status == QWebEngineLoadingInfo::LoadSucceededStatus && !info.isErrorPage();
            runOutsideEngineFrames([&] { owner_->loadFinished(info.url(), succeeded); });
        });
    }

    void load(const QUrl& url) override { QWebEnginePage::load(url); }
    void setHtml(const QString& html, const QUrl& baseUrl) override { QWebEnginePage::setHtml(html, baseUrl); }
    void setContent(const QByteArray& data, const QString& mimeType, const QUrl& baseUrl) override
    {
        QWebEnginePage::setContent(data, mimeType, baseUrl);
    }
    QUrl url() const override { return QWebEnginePage::url(); }
    void back() override { triggerAction(QWebEnginePage::Back); }
    void forward() override { triggerAction(QWebEnginePage::Forward); }
    void runJavaScript(const QString& script, bool isolated, std::function<void(const QVariant&)> done) override
    {
        const quint32 world = isolated ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
        if (done)
            QWebEnginePage::runJavaScript(script, world, [done = std::move(done)](const QVariant& answer) {
                runOutsideEngineFrames([&] { done(answer); });
            });
        else
            QWebEnginePage::runJavaScript(script, world);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        bool accepted = true;
        runOutsideEngineFrames([&] { accepted = owner_->acceptNavigation(url); });
        return accepted;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        BrowserPage* page = nullptr;
        runOutsideEngineFrames([&] { page = owner_->createWindow(); });
        return dynamic_cast<EnginePage*>(page);
    }

private:
    BrowserPageOwner* owner_;
};
}

extern "C" __attribute__((visibility("default"))) BrowserPage* tessCreateBrowserPage(BrowserPageOwner* owner, QWidget* holder)
{
    startEngine();
    auto* view = new QWebEngineView(holder);
    holder->layout()->addWidget(view);
    auto* page = new EnginePage(owner, view);
    view->setPage(page);
    return page;
}
