#pragma once
// The HTTP client: synchronous POST and GET of bytes, one connection per request.
// It blocks the calling thread without running an event loop; every thread that
// talks to a service has its own client object.
#include "Classes.h"
#include "SysUtils.h"
#include "TObject.h"
#include <QByteArray>
#include <QString>
#include <atomic>

// A transport failure (no connection, time-out) or an answer with status 400 or above.
class EHttpError : public Exception {
public:
    EHttpError(const QString& message, int statusCode, bool timedOut)
        : Exception(message), statusCode_(statusCode), timedOut_(timedOut) {}
    int StatusCode() const { return statusCode_; }   // 0 when no answer arrived
    bool TimedOut() const { return timedOut_; }

private:
    int statusCode_;
    bool timedOut_;
};

// Why no request can be made on this PC (the network library cannot be loaded, named
// with the loader's reason); empty when requests can be made.
QString networkLibraryProblem();

// The request headers every call sends.
class TIdHTTPRequest {
public:
    QString ContentType() const { return contentType_; }   // sent with POST only
    void SetContentType(const QString& v) { contentType_ = v; }
    QString Accept() const { return accept_; }
    void SetAccept(const QString& v) { accept_ = v; }
    QString UserAgent() const { return userAgent_; }
    void SetUserAgent(const QString& v) { userAgent_ = v; }

private:
    QString contentType_ = QStringLiteral("application/x-www-form-urlencoded;charset=gbk");
    QString accept_ = QStringLiteral("text/html, */*");
    QString userAgent_ = QStringLiteral("Mozilla/3.0 (compatible; Tessaly)");
};

class TIdHTTP : public TComponent {
public:
    explicit TIdHTTP(TComponent* AOwner = nullptr);
    ~TIdHTTP() override;

    TIdHTTPRequest* Request() { return &request_; }

    // Milliseconds; an expired time-out is a transport failure. The defaults are short:
    // the user-interface thread waits for every request.
    int ConnectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(int ms) { connectTimeout_ = ms; }
    // The longest time in which no byte goes out or comes in: a stalled transfer.
    int ReadTimeout() const { return readTimeout_; }
    void SetReadTimeout(int ms) { readTimeout_ = ms; }
    // The whole request, from connecting to the last byte of the answer; Download
    // has no such limit.
    int Timeout() const { return timeout_; }
    void SetTimeout(int ms) { timeout_ = ms; }

    // The answer's body; raises EHttpError.
    QByteArray Post(const QString& url, const QByteArray& body);
    QByteArray Get(const QString& url);
    // A GET of a large file (an archive): it may take long on a slow line, so only a
    // stall (ReadTimeout) ends it, never its length.
    QByteArray Download(const QString& url);
    // The same with streams: the answer is appended to what `answer` holds.
    void Post(const QString& url, const TStream* request, TStream* answer) { answer->Write(Post(url, request->Bytes())); }
    void Get(const QString& url, TStream* answer) { answer->Write(Get(url)); }

    // Status code of the last answer, 0 when none arrived.
    int ResponseCode() const { return responseCode_; }

    // A request of this client gives up, as a failed one, soon after `*stop` turns true
    // (within about a second while it waits for a silent server); nullptr for none.
    void SetStopFlag(const std::atomic_bool* stop) { stop_ = stop; }

private:
    QByteArray perform(const QString& url, const QByteArray* postBody, bool wholeLimited);

    TIdHTTPRequest request_;
    int connectTimeout_ = 5000;
    int readTimeout_ = 10000;
    int timeout_ = 15000;
    int responseCode_ = 0;
    const std::atomic_bool* stop_ = nullptr;
    void* curl_ = nullptr;   // one handle per client, made by its first request and reused
    bool handleMade_ = false;
};
