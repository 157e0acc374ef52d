#include "TWebBrowser.h"
#include "ServiceAddress.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <dlfcn.h>

namespace {
// The engine module beside the program, or else where the program's own search path
// finds it (the build tree's program folder, for the tests); loaded once, for the
// process's life. Opened from here, not through a Qt library, so that the search path
// is the program's.
CreateBrowserPageFn engine()
{
    static const CreateBrowserPageFn create = []() -> CreateBrowserPageFn {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kBrowserModule);
        void* module = dlopen(QFileInfo::exists(beside) ? QFile::encodeName(beside).constData() : kBrowserModule, RTLD_NOW | RTLD_LOCAL);
        void* found = module ? dlsym(module, kCreateBrowserPageSymbol) : nullptr;
        if (!found) qWarning("The web pages cannot be shown: %s", dlerror());
        return reinterpret_cast<CreateBrowserPageFn>(found);
    }();
    return create;
}

// Addresses are built by joining "file:///" with the program folder, which on
// this system starts with "/" itself: the handlers get the address with three
// slashes, as the engine reports it.
QUrl browserUrl(const QString& text)
{
    if (text.startsWith(QLatin1Char('/'))) {
        static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
        const qsizetype cut = text.indexOf(queryOrFragment);
        const QString path = cut < 0 ? text : text.left(cut);
        const QString rest = cut < 0 ? QString() : text.mid(cut);
        return QUrl(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + rest, QUrl::TolerantMode);
    }
    static const QRegularExpression fileSlashes(QStringLiteral("^file:/+"), QRegularExpression::CaseInsensitiveOption);
    QString address = text;
    address.replace(fileSlashes, QStringLiteral("file:///"));
    const QUrl url(address, QUrl::TolerantMode);
    return url.scheme().isEmpty() ? QUrl::fromUserInput(address) : url;
}

// The engine shows a local file by its extension and, unlike the system browser,
// shows one whose extension names no type as plain text, never as a page. The
// program's own local pages have such names ("wangw.dbc").
bool isUntypedLocalFile(const QUrl& url)
{
    if (!url.isLocalFile()) return false;
    const QString path = url.toLocalFile();
    return QFileInfo(path).isFile() && QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).isDefault();
}

// One round trip to the renderer for all that the handlers read, in the isolated
// world so that page scripts cannot stand in for the DOM's own members.
const QString kReadDocumentScript = QStringLiteral(
    "(function() { var d = document, b = d.body;"
    " return { compatMode: d.compatMode,"
    " outerHTML: d.documentElement ? d.documentElement.outerHTML : '',"
    " bodyOuterHTML: b ? b.outerHTML : '',"
    " bodyText: b ? b.innerText : '' }; })()");

// The page shown in place of one that cannot be shown, in the seller's language.
QString messagePage(const QString& text)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>提示</title></head>"
                          "<body style=\"font-family:sans-serif;margin:40px;color:#333\">"
                          "<h3 style=\"color:#c00\">网页无法显示</h3><p>%1</p></body></html>")
        .arg(text.toHtmlEscaped());
}

QString loadFailedText(const QUrl& url)
{
    return QStringLiteral("无法打开 %1 。请检查网络连接是否正常，以及 services.ini 中的服务地址是否填写正确，然后重试。")
        .arg(url.host().isEmpty() ? url.toString() : url.host());
}

std::optional<TWebDocument> toDocument(const QVariant& answer)
{
    if (answer.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = answer.toMap();
    return TWebDocument{map.value(QStringLiteral("compatMode")).toString(),
                        map.value(QStringLiteral("outerHTML")).toString(),
                        map.value(QStringLiteral("bodyOuterHTML")).toString(),
                        map.value(QStringLiteral("bodyText")).toString()};
}
}

// The control's own widget: holds the engine's view once there is one, and asks for it
// when it is first shown.
class TWebBrowser::Holder : public QWidget {
public:
    explicit Holder(TWebBrowser* owner) : owner_(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        owner_->page();
    }

private:
    TWebBrowser* owner_;
};

TWebBrowser::TWebBrowser(TComponent* AOwner) : TWinControl(AOwner, new Holder(this)) {}

BrowserPage* TWebBrowser::page()
{
    if (page_) return page_;
    if (const CreateBrowserPageFn create = engine()) page_ = create(this, widget_);
    return page_;
}

void TWebBrowser::loadFinished(const QUrl& url, bool succeeded)
{
    // Our own message page, shown in place of one that failed, is no load of the handlers'.
    const bool ownMessage = !messageUrl_.isEmpty() && (url == messageUrl_ || url.scheme() == QLatin1String("data"));
    messageUrl_.clear();
    if (ownMessage) return;
    loadSucceeded_ = succeeded;
    // A page that sends on to a service whose address is not set (a grant's landing
    // page) names the line of services.ini to fill, as a navigation to it does.
    if (!loadSucceeded_) showMessage(unreachedServiceMessage(url.toString(), loadFailedText(url)), url);
    complete(url.toString());
}

void TWebBrowser::complete(const QString& url)
{
    if (!OnDocumentComplete) return;
    RunHandler([&] { OnDocumentComplete(this, url); });
}

void TWebBrowser::showMessage(const QString& text, const QUrl& url)
{
    if (!page()) return;
    messageUrl_ = url;
    page_->setHtml(messagePage(text), url);
}

TWebBrowser::~TWebBrowser() { *alive_ = false; }

void TWebBrowser::RunJavaScript(const QString& script)
{
    if (page()) page_->runJavaScript(script, false, nullptr);
}

void TWebBrowser::Navigate(const QString& url)
{
    const QUrl target = browserUrl(url);
    if (!inBeforeNavigate_) {
        load(target);
        return;
    }
    // The engine is in the middle of deciding on a navigation: start the new one after it.
    QTimer::singleShot(0, widget_, [this, target] { load(target); });
}

void TWebBrowser::load(const QUrl& url)
{
    contentUrl_.clear();
    if (!page()) return;
    // A service whose address was never filled in: no waiting for a host that is not there.
    if (const QString key = unsetServiceKey(url.toString()); !key.isEmpty()) {
        loadSucceeded_ = false;
        showMessage(unsetServiceMessage(key), url);
        QTimer::singleShot(0, widget_, [this, alive = alive_, address = url.toString()] {
            if (*alive) complete(address);
        });
        return;
    }
    if (!isUntypedLocalFile(url)) {
        page_->load(url);
        return;
    }
    // Handed over as a page whose address stays the file's, query included, so
    // its scripts and the handlers see the address they were given.
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        page_->load(url);
        return;
    }
    contentUrl_ = url;
    page_->setContent(file.readAll(), QStringLiteral("text/html"), url);
}

QString TWebBrowser::LocationURL() const { return page_ ? page_->url().toString() : QString(); }

// Without a page there is no history to move in.
void TWebBrowser::GoBack()
{
    if (page_) page_->back();
}
void TWebBrowser::GoForward()
{
    if (page_) page_->forward();
}

bool TWebBrowser::acceptNavigation(const QUrl& url)
{
    // A local page handed over as content arrives here as a data: address.
    QUrl shown = url;
    if (url.scheme() == QLatin1String("data") && !contentUrl_.isEmpty()) {
        shown = contentUrl_;
        contentUrl_.clear();
    }
    if (!OnBeforeNavigate2) return true;
    bool cancel = false;
    inBeforeNavigate_ = true;
    RunHandler([&] { OnBeforeNavigate2(this, shown.toString(), cancel); });
    inBeforeNavigate_ = false;
    return !cancel;
}

BrowserPage* TWebBrowser::createWindow()
{
    if (!OnNewWindow2) return nullptr;
    TWebBrowser* target = nullptr;
    bool cancel = false;
    RunHandler([&] { OnNewWindow2(this, target, cancel); });
    return cancel || !target ? nullptr : target->page();
}

void TWebBrowser::ReadDocument(std::function<void(const std::optional<TWebDocument>&)> done)
{
    if (!page()) {
        RunHandler([&] { done(std::nullopt); });
        return;
    }
    page_->runJavaScript(kReadDocumentScript, true, [alive = alive_, done = std::move(done)](const QVariant& answer) {
                              if (!*alive) return;
                              const auto doc = toDocument(answer);
                              RunHandler([&] { done(doc); });
                          });
}

std::optional<TWebDocument> TWebBrowser::Document(int timeoutMs)
{
    // The answer may come after the wait gave up, so it lands in shared state.
    struct Wait {
        bool answered = false;
        std::optional<TWebDocument> doc;
        QPointer<QEventLoop> loop;
    };
    if (!page()) return std::nullopt;
    auto wait = std::make_shared<Wait>();
    page_->runJavaScript(kReadDocumentScript, true, [wait](const QVariant& answer) {
        wait->answered = true;
        wait->doc = toDocument(answer);
        if (wait->loop) wait->loop->quit();
    });
    if (!wait->answered) {
        QEventLoop loop;
        wait->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return wait->doc;
}

QImage TWebBrowser::Picture() const { return widget_ ? widget_->grab().toImage() : QImage(); }
