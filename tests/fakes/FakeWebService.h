#pragma once
// A web service for tests: an HTTP server on 127.0.0.1 (a free port) in its own
// thread, answering each path as scripted and recording every request. It stops
// when the object goes, cutting short any answer still being delayed.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

struct FakeAnswer {
    QByteArray body;
    int status = 200;
    int delayMs = 0;   // the answer leaves only after this wait (time-out tests)
    QByteArray contentType = "text/html";
    int pauseMs = 0;   // the body leaves in chunks of 1 KB, this long apart (a slow line)

    static FakeAnswer gbk(const QString& text, int status = 200);
    static FakeAnswer utf8(const QString& text, int status = 200);
};

struct FakeRequest {
    QString method;                              // "GET", "POST"
    QString path;                                // without the query, "%XX" decoded
    QByteArray query;                            // as sent, after "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (names compare without case), empty if none.
    QByteArray header(const QByteArray& name) const;
};

class FakeWebService {
public:
    FakeWebService();
    ~FakeWebService();
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    // "http://127.0.0.1:<port>" + path; path starts with "/".
    QString url(const QString& path = QStringLiteral("/")) const;
    int port() const;

    // Queues an answer for requests to `path` (GET or POST). Requests take the queued
    // answers in turn; the last one stays and answers every later request. A path
    // with nothing queued answers 404.
    void answer(const QString& path, const FakeAnswer& answer);
    // Queues an answer for the requests to `path` that give `parameter` the value `value`
    // in the query or in a form body (a page asked by its number): they take these
    // answers in turn, the last one staying, before any answer queued for the whole path.
    void answerFor(const QString& path, const QByteArray& parameter, const QByteArray& value, const FakeAnswer& answer);
    // Forgets the answers queued for `path`, the ones that stay and those for a value included.
    void clearAnswers(const QString& path);
    // Holds the answers to `path` back until release(path): a server that takes the
    // request and says nothing until the test lets it (or the service goes).
    void hold(const QString& path);
    // The same from the `request`-th request to `path` on (1 the first): those before it
    // are answered at once.
    void holdFrom(const QString& path, int request);
    void release(const QString& path);

    // The body bytes sent so far in the answers to `path` that leave in chunks (pauseMs).
    qint64 sent(const QString& path) const;

    QList<FakeRequest> requests() const;
    QList<FakeRequest> requests(const QString& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
