#include "IdHTTP.h"
#include <curl/curl.h>
#include <mutex>

namespace {
size_t appendAnswer(char* data, size_t size, size_t count, void* answer)
{
    static_cast<QByteArray*>(answer)->append(data, qsizetype(size * count));
    return size * count;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Frees the header list however perform() leaves.
struct HeaderList {
    curl_slist* list = nullptr;
    void add(const QString& header) { list = curl_slist_append(list, header.toUtf8().constData()); }
    ~HeaderList() { curl_slist_free_all(list); }
};
}

TIdHTTP::TIdHTTP(TComponent* AOwner) : TComponent(AOwner)
{
    initCurlOnce();
    curl_ = curl_easy_init();
}

TIdHTTP::~TIdHTTP() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

QByteArray TIdHTTP::Post(const QString& url, const QByteArray& body) { return perform(url, &body); }

QByteArray TIdHTTP::Get(const QString& url) { return perform(url, nullptr); }

QByteArray TIdHTTP::perform(const QString& url, const QByteArray* postBody)
{
    responseCode_ = 0;
    CURL* curl = static_cast<CURL*>(curl_);
    if (!curl) throw EHttpError(QStringLiteral("HTTP client could not be created"), 0, false);
    curl_easy_reset(curl);

    const QByteArray urlBytes = url.toUtf8();
    QByteArray answer;
    char error[CURL_ERROR_SIZE] = {};
    HeaderList headers;
    headers.add(QStringLiteral("Accept: ") + request_.Accept());
    // curl would otherwise hold larger bodies back for a "100 Continue" that few servers send.
    headers.add(QStringLiteral("Expect:"));
    if (postBody) headers.add(QStringLiteral("Content-Type: ") + request_.ContentType());
    const QByteArray userAgent = request_.UserAgent().toUtf8();

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);   // worker threads: no SIGALRM for time-outs
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout_));
    if (postBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    }

    const CURLcode result = curl_easy_perform(curl);
    // The handle must not keep pointers to this call's locals.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    if (result != CURLE_OK) {
        const QString detail = QString::fromLocal8Bit(error[0] ? error : curl_easy_strerror(result));
        throw EHttpError(QStringLiteral("HTTP request to %1 failed: %2").arg(url, detail), 0,
                         result == CURLE_OPERATION_TIMEDOUT);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = int(status);
    if (status >= 400)
        throw EHttpError(QStringLiteral("HTTP request to %1 answered %2").arg(url).arg(status), int(status), false);
    return answer;
}
