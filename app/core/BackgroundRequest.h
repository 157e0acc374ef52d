#pragma once
// A request to an outside service that nobody waits for: it is made on a thread of its
// own, and its answer is handed over on the thread that made the request, by that
// thread's event loop, whenever it comes. Its thread is one of the program's workers
// (Workers.h): the end of the program stops it, and drops its answer.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class TIdHTTP;

class BackgroundRequest {
public:
    // What the request gives: an answer, or nothing when it failed.
    using Answer = std::optional<QString>;

    // Starts `ask` at once with a client of the thread's own; `answered` gets what it
    // gives. `ask` touches no window and nothing of the calling thread.
    BackgroundRequest(std::function<Answer(TIdHTTP&)> ask, std::function<void(const Answer&)> answered);
    // Stops a request still in flight and waits for its thread: a close of the program
    // is never held up by a silent server for longer than the client takes to notice
    // (about a second), and an answer not yet handed over is dropped.
    ~BackgroundRequest();
    BackgroundRequest(const BackgroundRequest&) = delete;
    BackgroundRequest& operator=(const BackgroundRequest&) = delete;

    // Until the answer has been handed over.
    bool pending() const { return pending_; }

private:
    std::atomic_bool stop_ = false;
    bool pending_ = true;
    QObject receiver_;   // lives on the calling thread: the answer is handed over there
    std::thread thread_;
};
