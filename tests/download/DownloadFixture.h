#pragma once
// The orders page of a shop authorised on the second relay base, which a fake relay
// on 127.0.0.1 serves: the waiting orders of May 2024 listed, the download mode
// 极速接口, and a press of 下载 run until the download and its merge pass have ended.
#include "AppFixture.h"
#include "DialogScript.h"
#include "FakeWebService.h"
#include "TradePages.h"
#include <QStringList>
#include <memory>

class DownloadTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window with the progress windows, the list of May shown; with every
    // window of the program when the test ends it or `wholeProgram` is set.
    void openOrdersPage(bool everyWindow = false);
    // Presses 下载 (or runs `press`) and waits until the worker and the merge pass have ended.
    void download();
    void runToEnd();
    // 下载 with the web-page reader chosen, the shop's seller pages showing `orders`
    // (SellerSite.h): waits until the reader has closed and its merge pass has ended; the
    // download mode is 极速接口 again afterwards.
    void readSellerPages(const std::vector<FakeTrade>& orders);
    // Serves `pages` on the endpoint, each as the page of its number ("page=1" first),
    // in GBK unless `utf8`; and the memo of each trade that has one on its own page.
    void servePages(const QString& endpoint, const std::vector<std::vector<FakeTrade>>& pages, bool utf8 = false);
    // The form bodies sent to an endpoint, each field decoded as the relay reads it.
    QStringList sent(const QString& endpoint) const;
    // Rows of shou, one list of `columns` per row, in id order.
    QList<QStringList> stored(const QString& columns, const QString& where = QStringLiteral("1=1")) const;
    QString shopValue(const QString& column) const;
    // What the progress window shows at the end of a run.
    QString progressText() const;
    // The program's now, minus `minutes`, as "yyyy-MM-dd HH:mm:ss".
    QString minutesAgo(int minutes) const;
    // Sets a column of the current shop row as the program holds it.
    void setShopValue(const QString& column, const QString& value);

    FakeWebService relay;
    DialogScript script;
    // The program starts whole (login, every window, the template strip) wherever the
    // orders page opens.
    bool wholeProgram = false;
    std::unique_ptr<FakeWebService> sellerSite;   // a site of its own for each read
};
