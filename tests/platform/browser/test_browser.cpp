// The browser control against local files and a small web server on 127.0.0.1.
// Starting the engine costs seconds, so every case lives in this one program.
#include "TWebBrowser.h"
#include "TestTime.h"
#include "WithoutNetworkLibrary.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// The profile is kept out of the user's own folders.
const bool environmentPrepared = [] {
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    return true;
}();

// Runs the event loop until the condition holds, at most a ceiling of 20 s. A real loop rather
// than QTest::qWaitFor, whose short sleeps stall the engine's message pump.
bool loopUntil(const std::function<bool()>& condition)
{
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (condition()) loop.quit(); });
    poll.start(5);
    QTimer::singleShot(ceilingMs(20000), &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// Lets the engine run for a while, to show that something does not happen.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

class WebServer {
public:
    WebServer()
    {
        server_.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!DOCTYPE html><html><body><p>served <b>page</b></p></body></html>", "text/html");
        });
        server_.Get("/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "sid=seller42; Path=/");
            res.set_content("<html><body>logged in</body></html>", "text/html");
        });
        server_.Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<html><body>cookie[" + req.get_header_value("Cookie") + "]</body></html>", "text/html");
        });
        server_.Get("/language", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<html><body>" + req.get_header_value("Accept-Language") +
                                "|<script>document.write(navigator.language)</script></body></html>",
                            "text/html");
        });
        // An implicit grant hands its tokens over in the fragment of a redirect.
        server_.Get("/grant", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/page#access_token=T1&token_type=bearer");
        });
        server_.set_keep_alive_max_count(1);  // no idle connections to wait for at the end
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~WebServer()
    {
        server_.stop();
        thread_.join();
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path)); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A browser on screen (offscreen platform) that records every completed address.
struct Browser {
    TWebBrowser control{nullptr};
    QStringList completed;

    Browser()
    {
        control.SetBounds(0, 0, 400, 300);
        control.Show();
        control.OnDocumentComplete = [this](TObject* sender, const QString& url) {
            EXPECT_EQ(sender, &control);
            completed << url;
        };
    }
    // Navigates and waits for the next completion, returning its address.
    QString load(const QString& url)
    {
        const qsizetype before = completed.size();
        control.Navigate(url);
        if (!loopUntil([&] { return completed.size() > before; })) return QStringLiteral("<no completion>");
        return completed.last();
    }
};

class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new WebServer; }
    static void TearDownTestSuite() { delete server; }

    QString writePage(const QString& name, const QByteArray& html)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
        return f.fileName();
    }

    static WebServer* server;
    QTemporaryDir dir;
};
WebServer* BrowserTest::server = nullptr;

TEST_F(BrowserTest, EveryKindOfAddressCompletesWithItsAddress)
{
    const QString file = writePage(QStringLiteral("help.html"), "<html><body>help</body></html>");
    const QString fileUrl = QStringLiteral("file://") + file;
    struct Case {
        QString navigate;
        QString completes;
    } cases[] = {
        {file, fileUrl},
        {fileUrl, fileUrl},
        // "file:///" joined with a folder that starts with "/" itself
        {QStringLiteral("file:///") + file, fileUrl},
        {file + QStringLiteral("?id=buyer one"), fileUrl + QStringLiteral("?id=buyer one")},
        {file + QStringLiteral("#http://127.0.0.1/p.jpg"), fileUrl + QStringLiteral("#http://127.0.0.1/p.jpg")},
        {server->url("/page"), server->url("/page")},
        {server->url("/grant"), server->url("/page#access_token=T1&token_type=bearer")},
        {QStringLiteral("about:blank"), QStringLiteral("about:blank")},
    };
    Browser b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.navigate.toStdString());
        EXPECT_EQ(b.load(c.navigate), c.completes);
        EXPECT_EQ(b.control.LocationURL(), c.completes);
        EXPECT_TRUE(b.control.LoadSucceeded());
    }
}

TEST_F(BrowserTest, AFailedLoadCompletesWithItsErrorPage)
{
    Browser b;
    EXPECT_EQ(b.load(QStringLiteral("http://127.0.0.1:1/closed")), QStringLiteral("http://127.0.0.1:1/closed"));
    EXPECT_FALSE(b.control.LoadSucceeded());
    settle();
    EXPECT_EQ(b.completed.size(), 1) << "one completion per load";

    // A page the server does not have completes too, and is no page of its own.
    b.load(server->url("/page"));
    EXPECT_TRUE(b.control.LoadSucceeded());
    EXPECT_EQ(b.load(server->url("/missing")), server->url("/missing"));
    EXPECT_FALSE(b.control.LoadSucceeded());
}

// What the seller sees where a page cannot be shown: our page, in Chinese; for a service
// whose address is not set, at once and naming the key of services.ini to fill in.
TEST_F(BrowserTest, APageThatCannotBeShownGivesOurChineseMessage)
{
    const struct {
        const char* address;
        const char* says;
    } cases[] = {{"http://127.0.0.1/vendor/notice.htm", "vendor="}, {"http://127.0.0.1:1/closed", "127.0.0.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Browser b;
        EXPECT_EQ(b.load(QString::fromLatin1(c.address)), QString::fromLatin1(c.address));
        EXPECT_FALSE(b.control.LoadSucceeded());
        QString shown;
        EXPECT_TRUE(loopUntil([&] {
            const auto doc = b.control.Document();
            shown = doc ? doc->bodyText : QString();
            return shown.contains(QStringLiteral("网页无法显示"));
        })) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.says))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("services.ini"))) << shown.toStdString();
        settle();
        EXPECT_EQ(b.completed.size(), 1) << "our page is no load of the handlers'";
    }
}

namespace {
const char* const NoNetworkLibraryFlag = "TESS_BROWSER_NO_NETWORK_LIBRARY_CHILD";
}

// The pages are fetched by the engine, not by the requests' network library: on a PC
// without that library a page that cannot be reached says so, and blames no library.
TEST_F(BrowserTest, APageThatCannotBeReachedWithoutTheNetworkLibraryChild)
{
    if (qEnvironmentVariableIsEmpty(NoNetworkLibraryFlag))
        GTEST_SKIP() << "run by BrowserTest.WithoutTheNetworkLibraryAPageSaysWhyItFailed";
    Browser b;
    b.load(QStringLiteral("http://127.0.0.1:1/closed"));
    QString shown;
    EXPECT_TRUE(loopUntil([&] {
        const auto doc = b.control.Document();
        shown = doc ? doc->bodyText : QString();
        return shown.contains(QStringLiteral("网页无法显示"));
    })) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("127.0.0.1"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("libcurl"))) << shown.toStdString();
}

TEST_F(BrowserTest, WithoutTheNetworkLibraryAPageSaysWhyItFailed)
{
    const ChildVerdict child = runWithoutNetworkLibrary(NoNetworkLibraryFlag, QStringLiteral("1"), QStringLiteral("BrowserTest.APageThatCannotBeReachedWithoutTheNetworkLibraryChild"));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

TEST_F(BrowserTest, ReadsTheLiveDocument)
{
    // A standards page changed by its own script, and a page in quirks mode.
    const QString standards = writePage(QStringLiteral("s.html"),
        "<!DOCTYPE html><html><head></head><body><p>fe_text</p>"
        "<script>document.body.insertAdjacentHTML('beforeend', '<i>added by script</i>');</script></body></html>");
    const QString quirks = writePage(QStringLiteral("q.html"), "<html><body><div>old <b>style</b></div></body></html>");
    Browser b;
    // Readers take the page inside the completion handler and go on with it.
    std::optional<TWebDocument> doc;
    b.control.OnDocumentComplete = [&](TObject*, const QString& url) {
        doc = b.control.Document();
        b.completed << url;
    };

    b.load(standards);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->compatMode, QStringLiteral("CSS1Compat"));
    EXPECT_TRUE(doc->outerHTML.startsWith(QStringLiteral("<html><head></head><body>"))) << doc->outerHTML.toStdString();
    EXPECT_TRUE(doc->outerHTML.contains(QStringLiteral("<i>added by script</i>")));
    EXPECT_TRUE(doc->bodyOuterHTML.startsWith(QStringLiteral("<body><p>fe_text</p>")));
    EXPECT_EQ(doc->bodyText.simplified(), QStringLiteral("fe_text added by script"));

    b.load(quirks);
    std::optional<TWebDocument> asyncDoc;
    bool answered = false;
    b.control.ReadDocument([&](const std::optional<TWebDocument>& d) {
        asyncDoc = d;
        answered = true;
    });
    ASSERT_TRUE(loopUntil([&] { return answered; }));
    ASSERT_TRUE(asyncDoc.has_value());
    EXPECT_EQ(asyncDoc->compatMode, QStringLiteral("BackCompat"));
    EXPECT_EQ(asyncDoc->bodyOuterHTML, QStringLiteral("<body><div>old <b>style</b></div></body>"));
    EXPECT_EQ(asyncDoc->bodyText, QStringLiteral("old style"));
}

// Whatever the system's locale (the tests run under C.UTF-8), the pages are asked for
// in Chinese, as the program's start chooses.
TEST_F(BrowserTest, PagesAreAskedForInChinese)
{
    Browser b;
    b.load(server->url("/language"));
    const QStringList said = b.control.Document()->bodyText.trimmed().split(QLatin1Char('|'));
    ASSERT_EQ(said.size(), 2) << b.control.Document()->bodyText.toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("zh-CN"))) << said[0].toStdString();
    EXPECT_EQ(said[1], QStringLiteral("zh-CN"));
}

TEST_F(BrowserTest, ALocalPageWithAnUntypedNameRunsAsAPage)
{
    const QString page = writePage(QStringLiteral("wangw.dbc"),
        "<html><body><script>document.write('buyer ' + location.search.substring(4));</script></body></html>");
    const QString address = QStringLiteral("file://") + page + QStringLiteral("?id=b7");
    Browser b;
    QStringList asked;
    b.control.OnBeforeNavigate2 = [&](TObject*, const QString& url, bool&) { asked << url; };

    EXPECT_EQ(b.load(QStringLiteral("file:///") + page + QStringLiteral("?id=b7")), address);
    EXPECT_EQ(b.control.LocationURL(), address);
    EXPECT_EQ(asked, QStringList{address});
    EXPECT_EQ(b.control.Document()->bodyText, QStringLiteral("buyer b7"));
}

TEST_F(BrowserTest, BeforeNavigateCancelsOrRedirects)
{
    const QString first = writePage(QStringLiteral("first.html"), "<html><body>first</body></html>");
    Browser b;
    const QString firstUrl = b.load(first);
    QStringList asked;
    b.control.OnBeforeNavigate2 = [&](TObject* sender, const QString& url, bool& Cancel) {
        EXPECT_EQ(sender, &b.control);
        asked << url;
        if (url.contains(QStringLiteral("/whoami"))) Cancel = true;
        // A landing on one address is turned into another, as a reader of the seller pages does.
        if (url.contains(QStringLiteral("/grant"))) {
            Cancel = true;
            b.control.Navigate(server->url("/page"));
        }
    };

    b.control.Navigate(server->url("/whoami"));
    ASSERT_TRUE(loopUntil([&] { return !asked.isEmpty(); }));
    settle();
    EXPECT_EQ(asked, QStringList{server->url("/whoami")});
    EXPECT_EQ(b.completed, QStringList{firstUrl});
    EXPECT_EQ(b.control.LocationURL(), firstUrl);
    EXPECT_EQ(b.control.Document()->bodyText, QStringLiteral("first"));

    asked.clear();
    b.control.Navigate(server->url("/grant"));
    ASSERT_TRUE(loopUntil([&] { return b.completed.size() == 2; }));
    EXPECT_EQ(b.completed.last(), server->url("/page"));
    EXPECT_EQ(asked, (QStringList{server->url("/grant"), server->url("/page")}));
}

TEST_F(BrowserTest, BackAndForward)
{
    Browser b;
    const QString one = b.load(writePage(QStringLiteral("1.html"), "<html><body>1</body></html>"));
    const QString two = b.load(writePage(QStringLiteral("2.html"), "<html><body>2</body></html>"));
    b.control.GoBack();
    ASSERT_TRUE(loopUntil([&] { return b.completed.size() == 3; }));
    EXPECT_EQ(b.completed.last(), one);
    b.control.GoForward();
    ASSERT_TRUE(loopUntil([&] { return b.completed.size() == 4; }));
    EXPECT_EQ(b.completed.last(), two);
}

TEST_F(BrowserTest, TwoBrowsersShareTheLogin)
{
    Browser first, second;
    first.load(server->url("/login"));
    second.load(server->url("/whoami"));
    EXPECT_EQ(second.control.Document()->bodyText, QStringLiteral("cookie[sid=seller42]"));
}

TEST_F(BrowserTest, ANewWindowOpensInTheBrowserTheHandlerGives)
{
    Browser opener, popup;
    opener.load(server->url("/page"));
    popup.load(QStringLiteral("about:blank"));
    opener.control.OnNewWindow2 = [&](TObject* sender, TWebBrowser*& ppDisp, bool&) {
        EXPECT_EQ(sender, &opener.control);
        ppDisp = &popup.control;
    };
    opener.control.RunJavaScript(QStringLiteral("window.open('/whoami?from=opener')"));
    ASSERT_TRUE(loopUntil([&] { return popup.completed.size() == 2; }));
    EXPECT_EQ(popup.completed.last(), server->url("/whoami?from=opener"));
    EXPECT_EQ(popup.control.LocationURL(), server->url("/whoami?from=opener"));
    EXPECT_EQ(opener.control.LocationURL(), server->url("/page"));
}

TEST_F(BrowserTest, PictureShowsThePageAtTheControlsSize)
{
    Browser b;
    b.load(writePage(QStringLiteral("red.html"), "<html><body style='background:#ff0000'></body></html>"));
    // The renderer paints a moment after the load completes.
    QImage picture;
    const bool painted = loopUntil([&] {
        picture = b.control.Picture();
        return picture.pixelColor(200, 150) == QColor(255, 0, 0);
    });
    EXPECT_TRUE(painted);
    EXPECT_EQ(picture.size(), QSize(400, 300));
}
}
