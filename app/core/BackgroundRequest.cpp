#include "BackgroundRequest.h"
#include "IdHTTP.h"

BackgroundRequest::BackgroundRequest(std::function<Answer(TIdHTTP&)> ask, std::function<void(const Answer&)> answered)
{
    thread_ = std::thread([this, ask = std::move(ask), answered = std::move(answered)] {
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
