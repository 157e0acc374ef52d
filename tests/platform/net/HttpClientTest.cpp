// The HTTP client against the fake web service: what goes on the wire, and that
// every failure raises instead of hanging or passing as an answer.
#include "FakeWebService.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include <QUrl>
#include <atomic>
#include <optional>
#include <thread>
#include <gtest/gtest.h>

TEST(HttpClient, PostSendsTheBodyBytesAndFormHeadersAndReturnsTheAnswer)
{
    FakeWebService web;
    web.answer("/order.jsp", FakeAnswer::gbk(QStringLiteral("  订单 ok  ")));
    // The spaces, '%' and GBK bytes are deliberately left unescaped: the client must send the body
    // as given, and encoding it is the caller's task.
    const QByteArray body = toGbk(QStringLiteral("sess=abc&name=张三&addr=北京市 朝阳区%&"));

    TIdHTTP http;
    const QByteArray answer = http.Post(web.url("/order.jsp"), body);

    EXPECT_EQ(answer, toGbk(QStringLiteral("  订单 ok  ")));
    EXPECT_EQ(http.ResponseCode(), 200);
    // Also guards the first() below, which must not be called on an empty list.
    ASSERT_EQ(web.requests().size(), 1);
    const FakeRequest r = web.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/order.jsp");
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded;charset=gbk");
    EXPECT_EQ(r.header("Accept"), "text/html, */*");
}

// One answer stream serves both calls, so it ends with its earlier text followed by the answer of
// the POST and then that of the GET. A caller who wants only the latest answer needs a fresh
// stream.
TEST(HttpClient, StreamsGetTheAnswerAppended)
{
    FakeWebService web;
    web.answer("/noticea.jsp", FakeAnswer::gbk(QStringLiteral("公告")));
    TIdHTTP http;
    TStringStream request(toGbk(QStringLiteral("user=店主")));
    TStringStream answer("kept:");
    http.Post(web.url("/noticea.jsp"), &request, &answer);
    http.Get(web.url("/noticea.jsp"), &answer);

    EXPECT_EQ(answer.DataString(), "kept:" + toGbk(QStringLiteral("公告公告")));
    EXPECT_EQ(web.requests().first().body, toGbk(QStringLiteral("user=店主")));
}

TEST(HttpClient, LargePostAndConfiguredHeadersAreSentAsGiven)
{
    FakeWebService web;
    web.answer("/api/Eorderservice", FakeAnswer::utf8(QStringLiteral("{\"Success\":true}")));
    QByteArray body = "RequestData=";
    body += QStringLiteral("收件人;").toUtf8().repeated(2000);   // beyond any single-packet size

    TIdHTTP http;
    // Replaces the default GBK content type, so it has to be set before the request is made.
    http.Request()->SetContentType("application/x-www-form-urlencoded;charset=utf-8");
    http.Request()->SetUserAgent("TestAgent/1.0");
    EXPECT_EQ(http.Post(web.url("/api/Eorderservice"), body), "{\"Success\":true}");

    const FakeRequest r = web.requests().first();
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(r.header("User-Agent"), "TestAgent/1.0");
}

TEST(HttpClient, GetKeepsTheQueryAsSentAndReturnsBinaryAnswers)
{
    FakeWebService web;
    // The length is given because the bytes include a zero, at which a plain C string would end.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\xff", 10);
    web.answer("/pic/1.jpg", {picture, 200, 0, "image/png"});

    TIdHTTP http;
    EXPECT_EQ(http.Get(web.url("/pic/1.jpg?w=120&text=a%20b")), picture);
    const FakeRequest r = web.requests().first();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query, "w=120&text=a%20b");
    // A GET has no body, so the form content type that a POST gets by default must be absent.
    EXPECT_EQ(r.header("Content-Type"), "");
}

TEST(HttpClient, FailuresRaiseAndTheClientStaysUsable)
{
    int closedPort = 0;
    {
        // Takes a port and gives it up again at the end of the block, leaving an address where
        // nobody listens.
        FakeWebService gone;
        closedPort = gone.port();
    }
    FakeWebService web;
    web.answer("/fail.jsp", FakeAnswer::utf8("server error", 500));
    // The answer is due after 20 seconds, far beyond the 300 ms this case allows, so only the
    // time-out can end the request.
    web.answer("/slow.jsp", {"late", 200, 20000, "text/html"});
    web.answer("/ok.jsp", FakeAnswer::utf8("ok"));

    // The failures that answer raise at their first answer, asking once; a late answer
    // raises once the configured time-out expires, before it comes.
    struct Case {
        const char* name;
        QString url;
        int timeoutMs;   // 0: the default
        int status;
        bool timedOut;
    } cases[] = {
        {"connection refused", QStringLiteral("http://127.0.0.1:%1/order.jsp").arg(closedPort), 0, 0, false},
        {"error status", web.url("/fail.jsp"), 0, 500, false},
        {"not found", web.url("/unscripted.jsp"), 0, 404, false},
        {"answer later than the time-out", web.url("/slow.jsp"), 300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case keeps one case's time-out from reaching the next; within a
        // case the same client is used again after the failure.
        TIdHTTP http;
        if (c.timeoutMs) http.SetTimeout(c.timeoutMs);
        try {
            http.Post(c.url, "a=1");
            ADD_FAILURE() << "no error raised";
        } catch (const EHttpError& e) {
            EXPECT_EQ(e.StatusCode(), c.status);
            EXPECT_EQ(e.TimedOut(), c.timedOut);
            EXPECT_FALSE(e.Message().isEmpty());
        }
        // At most one, because a failed POST sent again could place an order twice. The refused
        // connection leaves none at all.
        EXPECT_LE(web.requests(QUrl(c.url).path()).size(), 1);
        EXPECT_EQ(http.Post(web.url("/ok.jsp"), "a=1"), "ok");
    }
}

TEST(HttpClient, ADownloadRunsAsLongAsBytesKeepComingAndEndsWhenTheyStall)
{
    FakeWebService web;
    const QByteArray archive(6 * 1024, 'z');
    web.answer("/slow.zip", {archive, 200, 0, "application/zip", 200});       // a slow line: about a second
    web.answer("/stalled.zip", {archive, 200, 0, "application/zip", 20000});  // one chunk, then nothing
    TIdHTTP http;
    // The two limits are set around the slow line: its whole second exceeds the 500 ms for a
    // request, while its pauses of 200 ms stay under the 700 ms allowed between bytes. The same
    // address therefore fails with Get and succeeds with Download.
    http.SetTimeout(500);
    http.SetReadTimeout(700);

    // A small request is held to its whole time-out; a download only to the stall.
    try {
        http.Get(web.url("/slow.zip"));
        ADD_FAILURE() << "a slow small request passed its time-out";
    } catch (const EHttpError& e) {
        EXPECT_TRUE(e.TimedOut());
    }
    EXPECT_EQ(http.Download(web.url("/slow.zip")), archive);

    try {
        http.Download(web.url("/stalled.zip"));
        ADD_FAILURE() << "a stalled download passed";
    } catch (const EHttpError& e) {
        EXPECT_TRUE(e.TimedOut());
        // No status is reported although part of the answer had arrived, so a caller cannot take
        // the broken download for a complete one.
        EXPECT_EQ(e.StatusCode(), 0);
    }
}

// A client told to stop gives up a request to a server that took it and says nothing,
// long before any of its limits: as a failure, not as a time-out.
TEST(HttpClient, AStoppedClientGivesUpARequestInFlight)
{
    FakeWebService web;
    web.hold("/version.txt");
    web.answer("/version.txt", FakeAnswer::gbk("361"));
    // Atomic because this thread sets it while the request's thread reads it. The client is given
    // its address, so it must live as long as the request runs.
    std::atomic_bool stop = false;
    TIdHTTP http;
    // All three limits are ten minutes, so nothing but the flag can end the request within the
    // test's time.
    http.SetConnectTimeout(600000);
    http.SetTimeout(600000);
    http.SetReadTimeout(600000);
    http.SetStopFlag(&stop);
    std::optional<EHttpError> failure;
    std::thread request([&] {
        try {
            http.Get(web.url("/version.txt"));
        } catch (const EHttpError& e) {
            failure = e;
        }
    });
    while (web.requests("/version.txt").isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // Set only after the service has recorded the request, so the stop meets a request in flight
    // and not one that has yet to start.
    stop = true;
    // The join must come before failure is read: the other thread writes it without a lock.
    request.join();

    ASSERT_TRUE(failure.has_value()) << "the request was answered";
    EXPECT_FALSE(failure->TimedOut());
    EXPECT_EQ(failure->StatusCode(), 0);
}
