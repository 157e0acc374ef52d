#pragma once
// The line between the browser control and the web engine. The engine lives in a module
// of its own, libtessweb.so beside the program, loaded when the first page is made:
// linked into the program, it would load a hundred libraries and make its graphics
// context inside the application's constructor, before the splash could paint.
// Both sides see only this header.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;
class BrowserPage;

// What the engine asks of and tells the control that owns a page.
class BrowserPageOwner {
public:
    // Before every navigation, of the top document and of frames: false keeps the page.
    virtual bool acceptNavigation(const QUrl& url) = 0;
    // The page of the control a new window opens in, or none to refuse it.
    virtual BrowserPage* createWindow() = 0;
    // A load of the top document ended; `succeeded` is false for an error page too.
    virtual void loadFinished(const QUrl& url, bool succeeded) = 0;

protected:
    ~BrowserPageOwner() = default;
};

// One page and its view, owned by the widget it was made in.
class BrowserPage {
public:
    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void setContent(const QByteArray& data, const QString& mimeType, const QUrl& baseUrl) = 0;
    virtual QUrl url() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // In the isolated world a page's scripts cannot stand in for the DOM's own members;
    // in the main world the script acts as the page's own would.
    virtual void runJavaScript(const QString& script, bool isolated, std::function<void(const QVariant&)> done) = 0;

protected:
    ~BrowserPage() = default;
};

// The module's one entry: makes a page with its view filling `holder`.
using CreateBrowserPageFn = BrowserPage* (*)(BrowserPageOwner* owner, QWidget* holder);
inline constexpr char kBrowserModule[] = "libtessweb.so";
inline constexpr char kCreateBrowserPageSymbol[] = "tessCreateBrowserPage";
