#include "IdHTTP.h"
#include "LiveWait.h"
#include "Library.h"
#include "ServiceAddress.h"
#include <QScopeGuard>
#include <curl/curl.h>
#include <chrono>
#include <memory>
#include <utility>
#include <mutex>

namespace {
// libcurl and the TLS, directory and authentication libraries it depends on are loaded
// when the first HTTP client is made.
struct Curl : LoadedLibrary {
    Curl() : LoadedLibrary("libcurl.so.4") {}
    TESS_LIBRARY_FUNCTION(curl_global_init)
    TESS_LIBRARY_FUNCTION(curl_easy_init)
    TESS_LIBRARY_FUNCTION(curl_easy_cleanup)
    TESS_LIBRARY_FUNCTION(curl_easy_reset)
    TESS_LIBRARY_FUNCTION(curl_easy_setopt)
    TESS_LIBRARY_FUNCTION(curl_easy_perform)
    TESS_LIBRARY_FUNCTION(curl_easy_getinfo)
    TESS_LIBRARY_FUNCTION(curl_easy_strerror)
    TESS_LIBRARY_FUNCTION(curl_slist_append)
    TESS_LIBRARY_FUNCTION(curl_slist_free_all)
};

const Curl& libcurl()
{
    static const Curl library;
    return library;
}

// A request that cannot be made for want of the library fails as one that found no
// server, so that every caller ends its run as it ends a failed request.
const Curl& libcurlForRequest()
{
    try {
        return libcurl();
    } catch (const Exception& e) {
        throw EHttpError(e.Message(), 0, false);
    }
}

size_t appendAnswer(char* data, size_t size, size_t count, void* answer)
{
    static_cast<QByteArray*>(answer)->append(data, qsizetype(size * count));
    return size * count;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { libcurl().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Watches a transfer for a stall, and for its client being told to stop: curl reports
// its progress often while bytes move, and about once a second while they do not.
struct StallWatch {
    std::chrono::milliseconds limit;
    const std::atomic_bool* stop = nullptr;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    curl_off_t moved = 0;
    bool stalled = false;
};

int watchStall(void* watch, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto* w = static_cast<StallWatch*>(watch);
    if (w->stop && w->stop->load()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (received + sent != w->moved) {
        w->moved = received + sent;
        w->lastMove = now;
        return 0;
    }
    w->stalled = now - w->lastMove > w->limit;
    return w->stalled ? 1 : 0;
}

// Frees the header list however perform() leaves.
struct HeaderList {
    curl_slist* list = nullptr;
    void add(const QString& header) { list = libcurl().curl_slist_append(list, header.toUtf8().constData()); }
    ~HeaderList() { libcurl().curl_slist_free_all(list); }
};
}

QString networkLibraryProblem()
{
    try {
        libcurl();
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    }
}

TIdHTTP::TIdHTTP(TComponent* AOwner) : TComponent(AOwner) {}

TIdHTTP::~TIdHTTP()
{
    if (curl_) libcurl().curl_easy_cleanup(static_cast<CURL*>(curl_));
}

QByteArray TIdHTTP::Post(const QString& url, const QByteArray& body) { return perform(url, &body, true); }

QByteArray TIdHTTP::Get(const QString& url) { return perform(url, nullptr, true); }

QByteArray TIdHTTP::Download(const QString& url) { return perform(url, nullptr, false); }

QByteArray TIdHTTP::perform(const QString& url, const QByteArray* postBody, bool wholeLimited)
{
    responseCode_ = 0;
    // A service whose address was never filled in: said at once, not after a time-out.
    if (const QString key = unsetServiceKey(url); !key.isEmpty()) throw EHttpError(unsetServiceMessage(key), 0, false);
    // The windows hold their clients from the start: the library is loaded, and the
    // client's handle made, by the first request, so a program that never goes online
    // neither waits for them nor needs them.
    const Curl& lib = libcurlForRequest();
    if (!handleMade_) {
        initCurlOnce();
        curl_ = lib.curl_easy_init();
        handleMade_ = true;
    }
    // While a long request keeps the windows alive, a timer may send another one with this
    // client: the client's handle is lent to one request at a time, the others take their own.
    CURL* const lent = static_cast<CURL*>(std::exchange(curl_, nullptr));
    std::unique_ptr<CURL, void (*)(CURL*)> own(lent ? nullptr : lib.curl_easy_init(), lib.curl_easy_cleanup);
    CURL* const curl = lent ? lent : own.get();
    const auto giveBack = qScopeGuard([&] { if (lent) curl_ = lent; });
    if (!curl) throw EHttpError(QStringLiteral("HTTP client could not be created"), 0, false);
    lib.curl_easy_reset(curl);

    const QByteArray urlBytes = url.toUtf8();
    QByteArray answer;
    char error[CURL_ERROR_SIZE] = {};
    HeaderList headers;
    headers.add(QStringLiteral("Accept: ") + request_.Accept());
    // curl would otherwise hold larger bodies back for a "100 Continue" that few servers send.
    headers.add(QStringLiteral("Expect:"));
    if (postBody) headers.add(QStringLiteral("Content-Type: ") + request_.ContentType());
    const QByteArray userAgent = request_.UserAgent().toUtf8();

    lib.curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    lib.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    lib.curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    lib.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendAnswer);
    lib.curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    lib.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    lib.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);   // worker threads: no SIGALRM for time-outs
    lib.curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    lib.curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    lib.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_));
    lib.curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, wholeLimited ? long(timeout_) : 0L);
    StallWatch stall{std::chrono::milliseconds(readTimeout_), stop_};
    lib.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchStall);
    lib.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stall);
    if (postBody) {
        lib.curl_easy_setopt(curl, CURLOPT_POST, 1L);
        lib.curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->constData());
        lib.curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    }

    const auto result = CURLcode(waitWithLiveWindows([&lib, curl] { return int(lib.curl_easy_perform(curl)); }));
    // The handle must not keep pointers to this call's locals.
    lib.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    lib.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    lib.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);

    if (result != CURLE_OK) {
        const QString detail = stall.stalled ? QStringLiteral("nothing moved for %1 ms").arg(readTimeout_)
                                             : QString::fromLocal8Bit(error[0] ? error : lib.curl_easy_strerror(result));
        throw EHttpError(QStringLiteral("HTTP request to %1 failed: %2").arg(url, detail), 0,
                         stall.stalled || result == CURLE_OPERATION_TIMEDOUT);
    }
    long status = 0;
    lib.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = int(status);
    if (status >= 400)
        throw EHttpError(QStringLiteral("HTTP request to %1 answered %2").arg(url).arg(status), int(status), false);
    return answer;
}
