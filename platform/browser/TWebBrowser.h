#pragma once
// The embedded browser control over Qt WebEngine. The engine is loaded and starts its
// processes and graphics when the first page is made, so a control makes its page only
// when it is first shown or used; until then it is an empty panel.
#include "BrowserPage.h"
#include "Controls.h"
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class TWebBrowser;

// What handlers read of the current document: the live DOM, scripts' changes included.
struct TWebDocument {
    QString compatMode;     // "CSS1Compat" (standards mode) or "BackCompat"
    QString outerHTML;      // documentElement.outerHTML
    QString bodyOuterHTML;  // body.outerHTML; empty when the document has no body
    QString bodyText;       // the body's text as rendered, without markup
};

using TDocumentCompleteEvent = std::function<void(TObject* Sender, const QString& url)>;
using TBeforeNavigate2Event = std::function<void(TObject* Sender, const QString& url, bool& Cancel)>;
// The handler names the browser control the new window opens in (ppDisp), or cancels it.
using TNewWindow2Event = std::function<void(TObject* Sender, TWebBrowser*& ppDisp, bool& Cancel)>;

class TWebBrowser : public TWinControl, private BrowserPageOwner {
public:
    explicit TWebBrowser(TComponent* AOwner);
    ~TWebBrowser() override;

    // Web addresses, file:/// addresses, local paths (a "?" or "#" part stays the
    // query or fragment) and about:blank. A local file with an extension of no
    // known type is shown as a web page, as the program's own pages need.
    void Navigate(const QString& url);
    QString LocationURL() const;
    void GoBack();
    void GoForward();

    // Runs once the top document has loaded, error pages included; a load that
    // was cancelled or replaced by another does not complete. Frames do not run it.
    TDocumentCompleteEvent OnDocumentComplete;
    // Whether the last completed load brought its page; false when our message page
    // stands in for it (no connection, an HTTP error, a service address not set).
    bool LoadSucceeded() const { return loadSucceeded_; }
    // Runs before every navigation, of the top document and of frames. Cancel keeps
    // the current page; Navigate called inside starts once the handler returns.
    TBeforeNavigate2Event OnBeforeNavigate2;
    // Runs when a page opens a new window (a link with a blank target, window.open).
    // Without a browser named by the handler the new window is not opened.
    TNewWindow2Event OnNewWindow2;

    // The document is read in the renderer process, so the answer comes later:
    // done runs with the document, or with nothing when it cannot be read.
    void ReadDocument(std::function<void(const std::optional<TWebDocument>&)> done);
    // The same, for handlers that need the page before they go on: waits for the
    // answer in a local event loop, at most timeoutMs. Timers, network replies and
    // other browsers keep running meanwhile; user input waits until it returns.
    std::optional<TWebDocument> Document(int timeoutMs = 10000);

    // The control's pixels as they are shown, at the control's size.
    QImage Picture() const;

    // Runs a script as the page's own would run it; nothing comes back.
    void RunJavaScript(const QString& script);

private:
    class Holder;

    // The control's page, made on first use; none when the engine cannot be loaded.
    BrowserPage* page();

    bool acceptNavigation(const QUrl& url) override;
    BrowserPage* createWindow() override;
    void loadFinished(const QUrl& url, bool succeeded) override;
    void load(const QUrl& url);
    void complete(const QString& url);
    // Our page with `text` in place of the page of `url`, which cannot be shown.
    void showMessage(const QString& text, const QUrl& url);

    BrowserPage* page_ = nullptr;
    bool inBeforeNavigate_ = false;
    bool loadSucceeded_ = false;
    QUrl messageUrl_;  // the page our message page is on its way to stand in for
    QUrl contentUrl_;  // the local file whose content is on its way to the page
    // Cleared when the control goes, so answers arriving later reach no handler.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
