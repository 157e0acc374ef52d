#include "BackgroundRequest.h"
#include "IdHTTP.h"
#include "Workers.h"

BackgroundRequest::BackgroundRequest(std::function<Answer(TIdHTTP&)> ask, std::function<void(const Answer&)> answered)
{
    // On the program's list of workers from before its start until its thread ends: the end
    // stops it with the others and waits for it while the windows stand. One asked after
    // the end has begun is stopped at once.
    auto running = std::make_unique<RunningWorker>([this] { stop_ = true; });
    thread_ = std::thread([this, running = std::move(running), ask = std::move(ask), answered = std::move(answered)] {
        TIdHTTP http;
        http.SetStopFlag(&stop_);
        Answer answer;
        try {
            answer = ask(http);
        } catch (...) {   // a failure of any kind is no answer
        }
        if (stop_) return;
        QMetaObject::invokeMethod(
            &receiver_,
            [this, answered, answer = std::move(answer)] {
                if (stop_) return;   // the end began before it was handed over
                pending_ = false;
                answered(answer);
            },
            Qt::QueuedConnection);
    });
}

BackgroundRequest::~BackgroundRequest()
{
    stop_ = true;
    thread_.join();
}
