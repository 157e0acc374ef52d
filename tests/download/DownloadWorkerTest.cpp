// The download worker against the fake relay: paging, the token, the time window
// and its changes, and what the seller sees when the relay fails.
#include "DownloadFixture.h"
#include "Gbk.h"
#include "SellerPrintTest.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TMyThreada.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>

namespace {
// Trade number n ends in n: index 41 gives order 3900000000041 with recipient 收件人41. Ranges that
// do not overlap therefore give distinct orders, and the same range gives the same order numbers
// in a later run.
std::vector<FakeTrade> tradesFrom(int first, int count) { return generatedTrades(first, count); }

// Counts item lines, not trades. The order table holds one row per line, so this is the number
// that count(*) is compared with.
int lineCount(const std::vector<std::vector<FakeTrade>>& pages)
{
    int n = 0;
    for (const auto& page : pages)
        for (const FakeTrade& t : page) n += int(t.lines.size());
    return n;
}
}

// The waybills print into the suite's private print queue.
class PrintedDownloadTest : public SellerPrintTest<DownloadTest> {};

// Two runs over the same 95 orders. The first must page through the window and store each line
// once. The second, after a waybill was printed, must overwrite what the shop changed and leave
// what the seller added.
TEST_F(PrintedDownloadTest, AFullDownloadLandsEveryOrderOnceAndADownloadAgainUpdatesInPlace)
{
    // Pages of 40, 40 and 15 orders whose indexes follow on without overlap, so a repeated oid in
    // the table can come only from the download.
    const std::vector<std::vector<FakeTrade>> pages{tradesFrom(0, 40), tradesFrom(40, 40), tradesFrom(80, 15)};
    // The shop lowers one order's payment before the next download.
    std::vector<std::vector<FakeTrade>> before = pages;
    // Only the first run's copy is altered. `pages` keeps the generated payment of 100, which the
    // second run has to bring back.
    before[0][2].payment = QStringLiteral("1.00");
    // The flag given to tradePage says whether another page follows: true, true, false makes the
    // run stop after page 3. Page 2 is sent as UTF-8 between two GBK pages, so the encoding has to
    // be settled page by page.
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "1", FakeAnswer::gbk(tradePage(before[0], true)));
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "2", FakeAnswer::utf8(tradePage(pages[1], true)));
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "3", FakeAnswer::gbk(tradePage(pages[2], false)));
    openOrdersPage();

    download();

    const QStringList bodies = sent(QStringLiteral("order.jsp"));
    ASSERT_EQ(bodies.size(), 3);
    // Page numbers start at 1, and the window's start and end stay the same from page to page. The
    // whole body is compared, so a changed order of the fields fails here too.
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(bodies[page - 1], QStringLiteral("sess=s-1&type=&status=WAIT_SELLER_SEND_GOODS&start=2024-05-01 00:00:00"
                                                   "&end=2024-05-31 23:59:59&page=%1").arg(page));
    const int lines = lineCount(pages);
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), lines);
    // Together with the row count this shows that no line was stored twice and none is missing.
    EXPECT_EQ(stored(QStringLiteral("count(distinct oid)")).value(0).value(0).toInt(), lines);
    // Both encodings read back as the same text.
    EXPECT_EQ(stored(QStringLiteral("姓名,品名,详细地址"), QStringLiteral("oid='3900000000041-1'")),
              (QList<QStringList>{{"收件人41", "商品1", "文三路41号"}}));
    // Order 1 came on the GBK page and order 41, checked above, on the UTF-8 one.
    EXPECT_EQ(stored(QStringLiteral("姓名"), QStringLiteral("oid='3900000000001-1'")).value(0).value(0), "收件人1");
    // The merge pass has composed every item text.
    EXPECT_EQ(stored(QStringLiteral("count(*)"), QStringLiteral("内件信息='-'")).value(0).value(0), "0");
    // The window's start is pinned to the second; lasttime is checked only for having been
    // written, which the failed run further down must not do.
    EXPECT_EQ(shopValue(QStringLiteral("firsttime")), "2024-05-01 00:00:00");
    EXPECT_FALSE(shopValue(QStringLiteral("lasttime")).isEmpty());
    // 0 means the full download is done. Runs that break off leave it at 1, as the tests of
    // failing pages check.
    EXPECT_EQ(fullDownload, 0);
    EXPECT_EQ(Form1->SpeedButton10->Caption(), "刷新");
    EXPECT_FALSE(Form14->Visible());

    // The seller numbers and prints a waybill; the next full download rewrites the orders
    // where they stand.
    printed(stored(QStringLiteral("tid"), QStringLiteral("oid='3900000000002-1'")).value(0).value(0));
    EXPECT_EQ(stored(QStringLiteral("付款总额"), QStringLiteral("oid='3900000000002-1'")).value(0).value(0), "1.0");
    // Drops the first run's answers, so that page 1 now carries the payment of 100 instead of the
    // lowered one.
    relay.clearAnswers(QStringLiteral("/order.jsp"));
    servePages(QStringLiteral("order.jsp"), pages);
    // Asks for a full download outright. An ordinary press would now ask for changes only, since
    // the window has been fetched once.
    Form1->MenuItem5->Click();
    runToEnd();
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), lines);
    // The row keeps the waybill number and print mark set between the runs while its payment goes
    // from 1.0 to 100.0, which shows it was updated and not deleted and inserted anew.
    EXPECT_EQ(stored(QStringLiteral("快递单号,快单打印,付款总额"), QStringLiteral("oid='3900000000002-1'")),
              (QList<QStringList>{{"ZT100", "-1", "100.0"}}));
}

// A stored lasttime inside the window would allow a download of changes, yet the first press after
// the start goes to order.jsp for the whole window.
TEST_F(DownloadTest, AfterTheProgramStartsTheFirstDownloadFetchesTheWholeWindow)
{
    // An earlier run of the program downloaded up to the 20th.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set firsttime='2024-05-01 00:00:00', "
                                                        "lasttime='2024-05-20 12:00:00'"));
    servePages(QStringLiteral("order.jsp"), {tradesFrom(0, 3)});
    openOrdersPage();

    download();
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 1);
    EXPECT_TRUE(sent(QStringLiteral("orderi.jsp")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("count(distinct 订单号)")).value(0).value(0), "3");

    // The next press asks for changes only: the last download now covers the window.
    download();
    // The relay's record runs over both presses, so a count still at 1 means the second press sent
    // nothing to order.jsp.
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 1);
}

// A run of changes makes three requests to orderi.jsp: two pages of orders waiting to be sent,
// then one for the closed orders over the same span.
TEST_F(DownloadTest, ADownloadOfChangesAsksForTheSpanAndTheClosedOrdersAndMovesLasttimeBack)
{
    // An earlier download reached 2024-05-20 12:00; the window reaches to the 31st.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set firsttime='2024-05-01 00:00:00', "
                                                        "lasttime='2024-05-20 12:00:00'"));
    relay.answerFor(QStringLiteral("/orderi.jsp"), "page", "1", FakeAnswer::gbk(tradePage(tradesFrom(0, 5), true)));
    relay.answerFor(QStringLiteral("/orderi.jsp"), "page", "2", FakeAnswer::gbk(tradePage(tradesFrom(5, 5), false)));
    FakeTrade closed = tradesFrom(10, 1)[0];
    closed.status = QStringLiteral("TRADE_CLOSED");
    // Matched by status instead of page, because the request for closed orders goes out with
    // page=0.
    relay.answerFor(QStringLiteral("/orderi.jsp"), "status", "ALL_CLOSED", FakeAnswer::gbk(tradePage({closed}, false)));
    openOrdersPage();

    // Unlike the ordinary press in the test above, this item starts a download of changes even as
    // the first run after the start.
    Form1->N39->Click();
    runToEnd();

    const QStringList bodies = sent(QStringLiteral("orderi.jsp"));
    ASSERT_EQ(bodies.size(), 3);
    // Cuts out what stands between "&start=" and "&page=", that is "2024-05-20
    // 12:00:00&end=<end>". The end is taken from the request itself, as the test fixes only the
    // start, and is then used to check the other bodies.
    const QString span = bodies[0].section(QStringLiteral("&start="), 1).section(QStringLiteral("&page="), 0, 0);
    EXPECT_TRUE(span.startsWith(QStringLiteral("2024-05-20 12:00:00&end="))) << span.toStdString();
    EXPECT_EQ(bodies[0], QStringLiteral("sess=s-1&type=&status=WAIT_SELLER_SEND_GOODS&start=") + span + "&page=1");
    EXPECT_EQ(bodies[1], QStringLiteral("sess=s-1&type=&status=WAIT_SELLER_SEND_GOODS&start=") + span + "&page=2");
    EXPECT_EQ(bodies[2], QStringLiteral("sess=s-1&type=&status=ALL_CLOSED&start=") + span + "&page=0");
    EXPECT_TRUE(sent(QStringLiteral("order.jsp")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("statu"), QStringLiteral("订单号='3900000000010'")).value(0).value(0), "已关闭");
    const QDateTime end = QDateTime::fromString(span.section(QStringLiteral("&end="), 1), "yyyy-MM-dd HH:mm:ss");
    // lasttime is set ten hours before the end that was asked for: an end of 2024-05-21 12:00:00
    // would store 2024-05-21 02:00:00. The next span starts at lasttime, so it overlaps this one.
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), end.addSecs(-10 * 3600).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(shopValue(QStringLiteral("firsttime")), "2024-05-01 00:00:00");
}

TEST_F(DownloadTest, TheFastModeSkipsAWindowTheLastDownloadCoversAndTheNormalModeFetchesIt)
{
    // Later than the window's end, 2024-05-31 23:59:59, so the last download covers the whole
    // window.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set lasttime='2024-06-02 08:00:00'"));
    servePages(QStringLiteral("order.jsp"), {tradesFrom(0, 3)});
    openOrdersPage();

    Form1->N39->Click();
    runToEnd();
    EXPECT_TRUE(relay.requests().isEmpty());
    EXPECT_FALSE(Form14->Visible());

    // Item 1 is the normal mode, in which the covered window is fetched all the same.
    Form1->RadioGroup1->SetItemIndex(1);
    download();
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), lineCount({tradesFrom(0, 3)}));
    // Fetching a window that ends in May does not pull lasttime back from June.
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), "2024-06-02 08:00:00");
}

struct TokenCase {
    // The token's age when the download starts, written to the shop's retime.
    int minutes;
    bool renewed;
};
class TokenAgeTest : public DownloadTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenAgeTest, ATokenOlderThan4290MinutesIsRenewedBeforeTheOrders)
{
    // The answer begins with blanks and has other keys around the two tokens, so the worker must
    // find them by name.
    relay.answer(QStringLiteral("/token.jsp"),
                 FakeAnswer::gbk(QStringLiteral("  {\"r2_expires_in\":86400,\"access_token\":\"s-2\",\"expires_in\":86400,"
                                                "\"refresh_token\":\"r-2\",\"w1_expires_in\":86400}")));
    servePages(QStringLiteral("order.jsp"), {tradesFrom(0, 1)});
    openOrdersPage();
    // Taken just before the download: at 4290 minutes, one more minute would turn the case into
    // the other one.
    const QString retime = minutesAgo(GetParam().minutes);
    setShopValue(QStringLiteral("retime"), retime);

    download();

    const QStringList orderRequests = sent(QStringLiteral("order.jsp"));
    ASSERT_EQ(orderRequests.size(), 1);
    if (GetParam().renewed) {
        EXPECT_EQ(sent(QStringLiteral("token.jsp")), QStringList{"resess=r-1"});
        EXPECT_EQ(shopValue(QStringLiteral("sess")), "s-2");
        EXPECT_EQ(shopValue(QStringLiteral("resess")), "r-2");
        EXPECT_NE(shopValue(QStringLiteral("retime")), retime);
        // The token held in the window must change along with the stored one, and the order
        // request of this same run already has to carry s-2.
        EXPECT_EQ(Form1->shopSess, "s-2");
        EXPECT_TRUE(orderRequests[0].startsWith(QStringLiteral("sess=s-2&")));
    } else {
        EXPECT_TRUE(sent(QStringLiteral("token.jsp")).isEmpty());
        EXPECT_EQ(shopValue(QStringLiteral("retime")), retime);
        EXPECT_TRUE(orderRequests[0].startsWith(QStringLiteral("sess=s-1&")));
    }
}
// Both sides of the limit: 4290 minutes, 71.5 hours, is still accepted and 4291 is renewed.
INSTANTIATE_TEST_SUITE_P(Minutes, TokenAgeTest, ::testing::Values(TokenCase{4290, false}, TokenCase{4291, true}));

TEST_F(DownloadTest, ATokenAnswerWithoutItsKeysAsksForTheAuthorisationAndChangesNothing)
{
    // An empty retime leads to a renewal just as an old one does; the answer below then lacks both
    // tokens.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set retime=''"));
    relay.answer(QStringLiteral("/token.jsp"), FakeAnswer::gbk(QStringLiteral("{\"r2_expires_in\":86400}")));
    openOrdersPage();

    download();

    EXPECT_TRUE(progressText().contains(QStringLiteral("获取授权"))) << progressText().toStdString();
    EXPECT_TRUE(Form14->Button1->Visible());
    EXPECT_TRUE(sent(QStringLiteral("order.jsp")).isEmpty());
    // The old token and the empty retime stay, so a failed renewal does not overwrite the shop's
    // row with blanks.
    EXPECT_EQ(shopValue(QStringLiteral("sess")), "s-1");
    EXPECT_EQ(shopValue(QStringLiteral("retime")), "");
}

// The relay refuses the span of a download of changes. The run closes quietly, still does its
// merge pass, and sets the flags that send the next press to order.jsp.
TEST_F(DownloadTest, TheSpanRefusalEndsWithoutAMessageAndMakesTheNextDownloadFull)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set lasttime='2024-05-20 12:00:00'"));
    // The '-' marks an item text not yet composed. Its replacement further down is the proof that
    // the merge pass ran.
    execSql(QStringLiteral("order.dba"), QStringLiteral("insert into shou (tid, 订单号, statu, pay_time, 内件信息) values "
                                                        "('t1', 't1', '等待发货', '2024-05-03 12:00:00', '-')"));
    relay.answer(QStringLiteral("/orderi.jsp"),
                 FakeAnswer::gbk(QStringLiteral("{\"error_response\":{\"msg\":\"跨度不能超过一天\"}}")));
    servePages(QStringLiteral("order.jsp"), {tradesFrom(0, 2)});
    openOrdersPage();

    Form1->N39->Click();
    runToEnd();

    EXPECT_FALSE(Form14->Visible());
    EXPECT_EQ(fullDownload, 1);
    EXPECT_EQ(windowChanged, 1);
    // lasttime stays where it was, because nothing was fetched for the refused span.
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), "2024-05-20 12:00:00");
    // The merge pass ran over what was there.
    EXPECT_NE(stored(QStringLiteral("内件信息"), QStringLiteral("tid='t1'")).value(0).value(0), "-");

    download();
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 1);
    // Still the one refused request: the second press went to order.jsp and did not try the
    // changes again.
    EXPECT_EQ(sent(QStringLiteral("orderi.jsp")).size(), 1);
}

TEST_F(DownloadTest, UnansweredRequestsAreSentAgainThreeTimesAndTheFourthFailureEndsTheRun)
{
    // A relay that stalls mid-answer, then fails twice, then answers: the count starts
    // again, and the next page fails every time.
    const QString order = QStringLiteral("/order.jsp");
    relay.answerFor(order, "page", "1", FakeAnswer{tradePage(tradesFrom(0, 2), true).toUtf8(), 200, 0, "text/html", 3000});
    relay.answerFor(order, "page", "1", FakeAnswer{"", 500});
    relay.answerFor(order, "page", "1", FakeAnswer{"", 502});
    relay.answerFor(order, "page", "1", FakeAnswer::gbk(tradePage(tradesFrom(0, 2), true)));
    // One answer serves all four requests for page 2: the last answer set for a page is given
    // again when it is asked for once more.
    relay.answerFor(order, "page", "2", FakeAnswer{"", 500});
    openOrdersPage();

    download();

    const QStringList bodies = sent(QStringLiteral("order.jsp"));
    // Page 1 takes four requests (stall, 500, 502, answer). Page 2 takes four as well, the first
    // and three retries. Had the count not started again after page 1, the run would have ended at
    // the fifth request.
    ASSERT_EQ(bodies.size(), 8);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(bodies[i].endsWith(QStringLiteral("&page=1")));
    for (int i = 4; i < 8; ++i) EXPECT_TRUE(bodies[i].endsWith(QStringLiteral("&page=2")));
    EXPECT_EQ(progressText(), "数据获取失败！请检查网络是否已连接？");
    EXPECT_TRUE(Form14->Button1->Visible());
    // The page that came stays; the run did not end as complete.
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), lineCount({tradesFrom(0, 2)}));
    // With the flag still at 1 and lasttime empty, the next press starts over with the whole
    // window instead of asking for changes.
    EXPECT_EQ(fullDownload, 1);
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), "");

    // The next run has its own three retries.
    relay.clearAnswers(order);
    relay.answerFor(order, "page", "1", FakeAnswer{"", 500});
    relay.answerFor(order, "page", "1", FakeAnswer::gbk(tradePage(tradesFrom(0, 3), false)));
    // The failed run leaves the progress window open with its button showing, so it is closed
    // before the next press.
    Form14->Close();
    download();
    // Two of these three orders are already stored from the broken run. A total of three orders'
    // lines means they were updated in place.
    const int lines = lineCount({tradesFrom(0, 3)});
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), lines);
    EXPECT_EQ(stored(QStringLiteral("count(distinct oid)")).value(0).value(0).toInt(), lines);
}

struct BadPage {
    const char* name;
    // Sent as the whole body of page 2, after a good page 1.
    QByteArray answer;
    QString message;   // empty: the progress window closes without one
};
class BadPageTest : public DownloadTest, public ::testing::WithParamInterface<BadPage> {};

TEST_P(BadPageTest, AnUnreadablePageEndsTheRunWithItsMessageAndKeepsTheStoredOrders)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("insert into shou (tid, 订单号, statu) values ('t1', 't1', '等待发货')"));
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "1", FakeAnswer::gbk(tradePage(tradesFrom(0, 2), true)));
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "2", FakeAnswer{GetParam().answer});
    openOrdersPage();

    download();

    EXPECT_EQ(progressText(), GetParam().message);
    // The order stored before the run plus the lines of page 1: the bad page adds nothing and does
    // not undo the page before it.
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), 1 + lineCount({tradesFrom(0, 2)}));
    EXPECT_EQ(fullDownload, 1);
}

namespace {
// Arrays nested `depth` deep, so nested(2) gives {"trades_sold_get_response":[[]]}. The text is
// well formed, which leaves the depth as the thing that makes it unreadable.
QByteArray nested(int depth)
{
    return "{\"trades_sold_get_response\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + '}';
}
}
// An empty body and a broken structure get different messages, and an error answer with code 27 is
// reported as a lapsed authorisation rather than as a bad page.
INSTANTIATE_TEST_SUITE_P(
    Pages, BadPageTest,
    ::testing::Values(
        BadPage{"Empty", "", QStringLiteral("订单下载未完成：服务器返回的内容无法识别，请稍后再试！")},
        BadPage{"Truncated", "{\"trades_sold_get_response\":{\"has_next\":false,\"trades\":{\"trade\":[{\"tid\":\"1",
                QStringLiteral("结构错误或订单信息含有特殊字符需要处理！")},
        BadPage{"TooDeep", nested(5000), QStringLiteral("结构错误或订单信息含有特殊字符需要处理！")},
        BadPage{"NotAuthorised", "{\"error_response\":{\"code\":27}}", QStringLiteral("店铺授权已失效，请在基础设置中重新获取授权！")}),
    [](const ::testing::TestParamInfo<BadPage>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, TheListStaysInTheSellersHandsWhileThePagesCome)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("insert into shou (tid, 订单号, statu, pay_time, 内件信息, 姓名) values "
                                                        "('t1', 't1', '等待发货', '2024-05-03 12:00:00', 'x', '李四')"));
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "1", FakeAnswer::gbk(tradePage(tradesFrom(0, 2), true)));
    FakeAnswer slow = FakeAnswer::gbk(tradePage(tradesFrom(2, 2), false));
    // Holds back page 2 long enough for the seller's steps below to fall inside the run.
    slow.delayMs = 800;
    relay.answerFor(QStringLiteral("/order.jsp"), "page", "2", slow);
    openOrdersPage();

    // Clicked directly, since the test has to act while the run is still going and waits for its
    // end only further down.
    Form1->SpeedButton10->Click();
    const QDeadlineTimer deadline(ceilingMs(10000));
    // Waits until page 2 has been asked for, so page 1 has come. Events are processed meanwhile to
    // keep the program's windows working, and the deadline stops the loop if the request does not
    // come.
    while (relay.requests(QStringLiteral("/order.jsp")).size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(Form1->downloadThread);
    // The seller searches and moves through the list meanwhile.
    Form1->SpeedButton22->Click();
    Form1->MemTableEh1->Last();
    EXPECT_GE(Form1->MemTableEh1->RecordCount(), 1);
    // Had the search or the move waited for the worker, the run would be over by now and the
    // thread gone.
    EXPECT_TRUE(Form1->downloadThread) << "the list waited for the download";
    // A second press does not start a second download.
    Form1->SpeedButton10->Click();
    runToEnd();

    // Two pages, two requests: the second press added none.
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 2);
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), 1 + lineCount({tradesFrom(0, 4)}));
}
