/*
 * Serves scripted HTTP answers on a local port from a thread of its own and logs the requests. A
 * test queues answers for a path, or for a parameter value on it; handle() logs the request, picks
 * its answer, waits while the path is held or the answer delayed, and sends the body whole or in
 * pieces. Test and server threads share the state in Impl under one mutex, and one condition
 * variable serves all the waits.
 */
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include <QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <httplib.h>
#include <mutex>
#include <thread>

FakeAnswer FakeAnswer::gbk(const QString& text, int status) { return {toGbk(text), status, 0, "text/html"}; }

FakeAnswer FakeAnswer::utf8(const QString& text, int status) { return {text.toUtf8(), status, 0, "text/html"}; }

QByteArray FakeRequest::header(const QByteArray& name) const
{
    // HTTP header names ignore case. The first match wins, and a missing header reads the same as
    // an empty one.
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

struct FakeWebService::Impl {
    httplib::Server server;
    std::thread thread;
    // Set by the server thread and read by the constructor, so that its wait ends even if
    // listening fails at once.
    std::atomic<bool> listenEnded = false;
    int port = 0;

    // Standard locks, whose waits the race checker follows (Qt's wait releases its lock out of its sight).
    mutable std::mutex mutex;
    // release() wakes the held answers through it as well, so each wait checks its own condition
    // again.
    std::condition_variable stopping;   // wakes delayed answers when the service stops
    bool stopped = false;
    // Answers queued for a path, and for a parameter's value on a path ("path\nname=value").
    QHash<QString, QList<FakeAnswer>> script;
    QList<FakeRequest> log;
    QHash<QString, int> held;   // paths whose answers from their n-th request on wait for release()
    // Counts only answers sent in pieces; a body sent whole adds nothing here.
    QHash<QString, qint64> bytesSent;

    // Percent-encoding keeps a line break or = inside a name or value from being taken for a
    // separator, and turns bytes of any encoding into plain ASCII.
    static QString valueKey(const QString& path, const QByteArray& parameter, const QByteArray& value)
    {
        return path + QLatin1Char('\n') + QString::fromLatin1(parameter.toPercentEncoding()) + QLatin1Char('=') +
               QString::fromLatin1(value.toPercentEncoding());
    }

    // The queue that answers `r`: the first of its parameters that has answers of its own,
    // else the path's.
    QList<FakeAnswer>* answersFor(const FakeRequest& r)
    {
        const bool form = r.header("Content-Type").startsWith("application/x-www-form-urlencoded");
        // The query goes before the body. Within each, the QMap runs in the order of the parameter
        // names, not in the order they were sent.
        for (const QByteArray& fields : {r.query, form ? r.body : QByteArray()}) {
            const QMap<QByteArray, QByteArray> decoded = decodedForm(fields);
            for (auto it = decoded.cbegin(); it != decoded.cend(); ++it) {
                const auto found = script.find(valueKey(r.path, it.key(), it.value()));
                if (found != script.end() && !found->isEmpty()) return &*found;
            }
        }
        const auto found = script.find(r.path);
        return found != script.end() && !found->isEmpty() ? &*found : nullptr;
    }

    void handle(const httplib::Request& req, httplib::Response& res, const QByteArray& body)
    {
        FakeRequest r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        const auto q = req.target.find('?');
        // Kept as sent, still encoded, because answersFor() does the decoding.
        if (q != std::string::npos) r.query = QByteArray::fromStdString(req.target.substr(q + 1));
        for (const auto& [name, value] : req.headers)
            r.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        r.body = body;

        FakeAnswer a{QByteArray("not scripted"), 404, 0, "text/plain"};
        // Held to the end of the method except during the waits, which give it up so that other
        // requests and the test can go on.
        std::unique_lock lock(mutex);
        log.append(r);
        // The request is already in the log, so its number starts at 1. It is taken before the
        // wait, since later requests may be logged meanwhile.
        const int index = int(std::count_if(log.cbegin(), log.cend(), [&](const FakeRequest& o) { return o.path == r.path; }));
        // The last answer of a queue stays and repeats: with A and B queued, three requests get A,
        // B, B. The choice is made before the waits, so an answer queued during a hold doesn't
        // change it.
        if (QList<FakeAnswer>* answers = answersFor(r)) a = answers->size() > 1 ? answers->takeFirst() : answers->first();
        // With a path held from request 2, request 1 passes as 1 < 2, and request 2 waits until
        // the path is released or the service stops.
        stopping.wait(lock, [&] {
            return stopped || !held.contains(r.path) || index < held.value(r.path);
        });
        stopping.wait_for(lock, std::chrono::milliseconds(a.delayMs), [this] { return stopped; });
        res.status = a.status;
        if (a.pauseMs <= 0) {
            res.set_content(a.body.toStdString(), a.contentType.toStdString());
            return;
        }
        // httplib calls this after handle() has returned, so body, pause and path are captured as
        // copies.
        res.set_content_provider(size_t(a.body.size()), a.contentType.toStdString(),
                                 [this, body = a.body, pause = a.pauseMs, path = r.path](size_t offset, size_t,
                                                                                       httplib::DataSink& sink) {
                                     // A body of 2500 bytes goes out as 1024, 1024 and 452.
                                     const size_t chunk = std::min<size_t>(1024, size_t(body.size()) - offset);
                                     sink.write(body.constData() + offset, chunk);
                                     std::unique_lock lock(mutex);
                                     bytesSent[path] += qint64(chunk);
                                     // No pause after the last piece: for 2500 bytes, 2048 + 452
                                     // is no longer below the size.
                                     const int wait = offset + chunk < size_t(body.size()) ? pause : 0;
                                     stopping.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stopped; });
                                     // Returning false makes httplib break off the answer, so a
                                     // long one can't hold up the stop.
                                     return !stopped;
                                 });
    }
};

FakeWebService::FakeWebService() : d(std::make_unique<Impl>())
{
    // A client that gives up early closes its end while an answer is being written.
    std::signal(SIGPIPE, SIG_IGN);
    // One request per connection: no idle connection holds the stop back.
    d->server.set_keep_alive_max_count(1);
    d->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res, {}); });
    // Bodies come through a content reader: the plain handler refuses form bodies
    // over 8 KB, and the relay's batch requests are larger.
    d->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
        QByteArray body;
        // The body may come in several pieces; returning true asks for the next.
        reader([&](const char* data, size_t length) {
            body.append(data, qsizetype(length));
            return true;
        });
        d->handle(req, res, body);
    });
    d->port = d->server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, since destroying a std::thread that is still joinable ends
    // the program.
    if (d->port <= 0) throw std::runtime_error("fake web service: no free port on 127.0.0.1");
    d->thread = std::thread([this] {
        d->server.listen_after_bind();
        d->listenEnded = true;
    });
    // stop() does nothing to a server not yet running: wait until it runs.
    while (!d->server.is_running() && !d->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeWebService::~FakeWebService()
{
    {
        // Waiting answers are woken first. A handler still held would otherwise keep the server
        // thread from ending, and join() would wait for it. The join comes before Impl is
        // destroyed, because the handlers use it.
        std::lock_guard lock(d->mutex);
        d->stopped = true;
        d->stopping.notify_all();
    }
    d->server.stop();
    d->thread.join();
}

// The path is filled in last, so percent signs in it are not taken for places.
QString FakeWebService::url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(d->port).arg(path); }

int FakeWebService::port() const { return d->port; }

void FakeWebService::answer(const QString& path, const FakeAnswer& answer)
{
    std::lock_guard lock(d->mutex);
    d->script[path].append(answer);
}

void FakeWebService::answerFor(const QString& path, const QByteArray& parameter, const QByteArray& value,
                               const FakeAnswer& answer)
{
    std::lock_guard lock(d->mutex);
    d->script[Impl::valueKey(path, parameter, value)].append(answer);
}

void FakeWebService::clearAnswers(const QString& path)
{
    std::lock_guard lock(d->mutex);
    // The line break marks the end of the path in a key, so clearing /a leaves the answers of /ab
    // alone. Log and holds stay as they are.
    d->script.removeIf([&](const auto& queued) {
        return queued.key() == path || queued.key().startsWith(path + QLatin1Char('\n'));
    });
}

void FakeWebService::hold(const QString& path) { holdFrom(path, 1); }

// Counts from the service's start, so requests already logged for the path are included. A second
// call for the same path replaces the number.
void FakeWebService::holdFrom(const QString& path, int request)
{
    std::lock_guard lock(d->mutex);
    d->held.insert(path, request);
}

void FakeWebService::release(const QString& path)
{
    std::lock_guard lock(d->mutex);
    // Removing the entry frees the waiting requests and lets later ones through as well.
    d->held.remove(path);
    d->stopping.notify_all();
}

qint64 FakeWebService::sent(const QString& path) const
{
    std::lock_guard lock(d->mutex);
    return d->bytesSent.value(path);
}

QList<FakeRequest> FakeWebService::requests() const
{
    // Returns a copy made under the lock, so the caller can go through it while requests still
    // arrive.
    std::lock_guard lock(d->mutex);
    return d->log;
}

QList<FakeRequest> FakeWebService::requests(const QString& path) const
{
    QList<FakeRequest> matching;
    // Takes no lock here: requests() locks the mutex itself, and a std::mutex must not be locked
    // twice by one thread.
    for (const FakeRequest& r : requests())
        if (r.path == path) matching.append(r);
    return matching;
}
