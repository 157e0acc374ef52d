#pragma once
// The order download on a worker thread: renews the shop's access token when it is
// old, pages through the relay's order lists (the whole time window, or the changes
// since the last download and then the orders closed in that span), writes each page
// in one transaction on a connection of its own, and ends by starting the merge pass.
// It reaches the windows only through Synchronize; the order list stays in the
// seller's hands meanwhile. The end of the program ends it after the page in hand. It
// frees itself when it ends (downloadThread is then null).
#include "StdCtrls.h"
#include "Threads.h"
#include <QString>
#include <optional>

class TIdHTTP;

class TMyThreada : public TThread {
public:
    TMyThreada(bool CreateSuspended, const QString& text, TLabel* label);
    ~TMyThreada() override;

    TLabel* progressLabel;   // Form14's Label1
    QString progressText;    // what the next step on the window shows
    QString startText;       // "已下载及更新验证订单数量：", followed by the count

    // progressText on the label.
    void showProgress();
    // progressText as the finishing notice of the progress window, with its OK button.
    void showDone();

protected:
    void Execute() override;

private:
    void run();
    // The answer to a relay request as sent; nothing when no answer arrived.
    std::optional<QByteArray> post(TIdHTTP& http, const QString& endpoint, const QByteArray& form);
    // A notice on the progress window, shown again first when it was hidden.
    void finish(const QString& text);

    QString relayBase_;
};

// State of the download kept between runs and shared with its handlers.
extern int pageNo;            // 1-based page of the next order request
extern int utf8Flag;          // 1: the last page was GBK and read after conversion
extern int orderRetries;      // order requests unanswered in a row
extern QString statusParam;   // status= of the order requests
extern QString typeParam;     // type= of the order requests: "cod" or empty
extern int firstTimeChanged;  // tuser.firsttime differs from this window's start
extern int lastTimeDue;       // tuser.lasttime advances at this download's end
extern int interfaceMode;     // -1 web pages, 0 normal interface, 1 fast interface

// The download state as the program starts: the first download fetches the whole window.
void startDownloadState();
