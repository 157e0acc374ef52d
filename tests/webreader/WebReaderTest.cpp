// The web-page order reader driven as the download command opens it: the seller's list
// page and detail pages served on 127.0.0.1, read in the embedded browser into shou.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "ListWindow.h"
#include "SellerPageText.h"
#include "ServiceAddress.h"
#include "SqlRows.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm19.h"
#include "TWebBrowser.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>

namespace {
const QString listPath = QStringLiteral("/trade/itemlist/list_sold_items.htm");
const QString detailPath = QStringLiteral("/trade/detail/trade_order_detail.htm");

DetailLine detailLine(const QString& oid, const QString& price)
{
    return {oid, price, QStringLiteral("1"), QStringLiteral("未发货"), {QStringLiteral("颜色:红")},
            QStringLiteral("\\/\\/img.example\\/a.jpg_sum.jpg")};
}
}

class WebReaderTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        answerLogin(script);
        startProgram();
        script.ClearLog();
        choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        Form1->SpeedButton22->Click();
    }
    void TearDown() override
    {
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    // The list of orders 1001 (one line) and 1002 (three lines) and their detail pages,
    // one in GBK and one in UTF-8.
    void serveShop(const QString& memo) { serveShopOn(newSite(), memo); }
    void serveShopOn(FakeWebService& site, const QString& memo)
    {
        site.answer(listPath, FakeAnswer::gbk(pageAround(
                                  soldListText({{"1001", '2', {"A1"}}, {"1002", '0', {"B1", "B2", "B3"}}}, "2"), "gbk")));
        DetailOrder one;
        one.memo = memo;
        one.lines = {detailLine("1001", "10.00")};
        DetailOrder three;
        three.addressLine = QStringLiteral("李四，13900002222，0571-88886666，浙江省 杭州市 西湖区 西溪街道 文三路9号 ，");
        three.lines = {detailLine("3001", "20.00"), detailLine("3002", "21.00"), detailLine("3003", "22.00")};
        site.answerFor(detailPath, "biz_order_id", "1001", FakeAnswer::gbk(pageAround(detailText(one), "gbk")));
        site.answerFor(detailPath, "biz_order_id", "1002", FakeAnswer::utf8(pageAround(detailText(three), "utf-8")));
    }

    // Opens the reader on the waiting orders and waits until it has closed and the merge
    // pass it started has ended.
    void readShop()
    {
        Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
        waitForTheEnd();
    }

    QList<QStringList> rows(const QString& columns)
    {
        return sqlRows(file(QStringLiteral("order.dba")),
                       "select " + columns + " from shou where 订单号 in ('1001','1002') order by id");
    }

    // A site of its own for each read, so that each serves its own pages in turn.
    FakeWebService& newSite()
    {
        site_ = std::make_unique<FakeWebService>();
        setServiceAddressOverride(QStringLiteral("tradesite"), site_->url());
        setServiceAddressOverride(QStringLiteral("tradesitehttp"), site_->url());
        return *site_;
    }

    // The platform's login and seller-centre pages on hosts of their own, which the
    // engine takes to this machine: the list page first sends an expired session to the
    // login page, and the seller's login lands on the seller centre.
    void serveLoginFirst(FakeWebService& site)
    {
        const QString port = QString::number(site.port());
        loginUrl = QStringLiteral("http://login.localhost:") + port + loginPath;
        sellerUrl = QStringLiteral("http://seller.localhost:") + port + QStringLiteral("/home.htm");
        setServiceAddressOverride(QStringLiteral("loginprefix"), QStringLiteral("http://login.localhost:") + port + '/');
        setServiceAddressOverride(QStringLiteral("sellerprefix"), QStringLiteral("http://seller.localhost:") + port + '/');
        setServiceAddressOverride(QStringLiteral("cdnmarker"), QStringLiteral("static.cdn.example"));
        site.answer(listPath, FakeAnswer::utf8(QStringLiteral("<html><body><script>location.replace('") + loginUrl +
                                               QStringLiteral("')</script></body></html>")));
        site.answer(loginPath, FakeAnswer::utf8(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                                               "<meta name=\"static.cdn.example\"></head><body>"
                                                               "<form><input name=\"user\"></form></body></html>")));
    }

    // Waits until browser 1 shows the login page and the page is the seller's to use.
    void waitForLoginPage()
    {
        const QDeadlineTimer deadline(ceilingMs(30000));
        while (!(Form19->CppWebBrowser1->LocationURL() == loginUrl && !Form19->Panel1->Visible()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(Form19->CppWebBrowser1->LocationURL(), loginUrl);
        ASSERT_FALSE(Form19->Panel1->Visible()) << qPrintable(Form19->Label3->Caption());
    }

    // The seller logs in: the platform sends the browser on to the seller centre.
    void logIn()
    {
        Form19->CppWebBrowser1->RunJavaScript(QStringLiteral("location.href='") + sellerUrl + '\'');
    }

    // Waits until the reader window has closed and the merge pass it started has ended.
    void waitForTheEnd()
    {
        const QDeadlineTimer deadline(ceilingMs(60000));
        while ((Form19->Visible() || Form1->mergeThread) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Form19->Visible()) << qPrintable(Form19->Label3->Caption());
        ASSERT_EQ(Form1->mergeThread, nullptr);
    }

    const QString loginPath = QStringLiteral("/member/login.jhtml");
    QString loginUrl;
    QString sellerUrl;
    DialogScript script;
    std::unique_ptr<FakeWebService> site_;
};

TEST_F(WebReaderTest, ALoginThatLandsOnTheSellerCentreGoesOnToReadTheList)
{
    FakeWebService& site = newSite();
    serveLoginFirst(site);
    serveShopOn(site, QStringLiteral("先发"));
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    waitForLoginPage();

    logIn();
    waitForTheEnd();

    EXPECT_EQ(rows(QStringLiteral("oid,卖家备注")), (QList<QStringList>{{"1001", "先发"}, {"3001", ""}, {"3002", ""},
                                                                      {"3003", ""}}));
}

TEST_F(WebReaderTest, ASecondDownloadWithAnExpiredLoginLeavesTheLoginPageToTheSellerAndReadsTheNewList)
{
    serveShop(QStringLiteral("先发"));
    readShop();

    FakeWebService& site = newSite();
    serveLoginFirst(site);
    serveShopOn(site, QStringLiteral("改为后发"));
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    waitForLoginPage();
    // The seller takes time to log in: nothing is read meanwhile, the previous list least of all.
    const QDeadlineTimer typing(ceilingMs(12000));
    while (!typing.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Form19->Visible());
    EXPECT_FALSE(Form19->Panel1->Visible());
    EXPECT_EQ(rows(QStringLiteral("卖家备注")).value(0).value(0), "先发");

    logIn();
    waitForTheEnd();
    EXPECT_EQ(rows(QStringLiteral("卖家备注")).value(0).value(0), "改为后发");
}

// A fresh installation without tradesite=: the overlay names the line to fill, whole,
// inside its box.
TEST_F(WebReaderTest, AnUnsetSiteIsNamedWholeInTheOverlay)
{
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    const QString message = unsetServiceMessage(QStringLiteral("tradesite"));
    const QDeadlineTimer deadline(ceilingMs(30000));
    while (Form19->Label3->Caption() != message && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_EQ(Form19->Label3->Caption(), message);
    EXPECT_TRUE(Form19->Panel1->Visible());
    const auto* label = static_cast<const QLabel*>(Form19->Label3->Widget());
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_LE(Form19->Label3->Left() + Form19->Label3->Width(), Form19->Panel3->Width());
    EXPECT_LE(Form19->Label3->Top() + Form19->Label3->Height(), Form19->Panel3->Height());
    Form19->Close();
}

TEST_F(WebReaderTest, AListPageThatCannotBeReadEndsTheRunUnfinished)
{
    serveShop(QStringLiteral("先发"));
    readShop();

    // The page loads, and before its load is reported its renderer starts to spin, so
    // that the reader's read never gets an answer: a message posted in the load handler
    // runs ahead of any request that comes after the report, where a timer may be held
    // back for as long as the engine takes the page for hidden.
    FakeWebService& site = newSite();
    site.answer(listPath, FakeAnswer::gbk(pageAround(soldListText({{"1001", '0', {"A1"}}}, "1"), "gbk")
                                              .replace(QStringLiteral("</body>"),
                                                       QStringLiteral("<script>addEventListener('load', function() {"
                                                                      " var c = new MessageChannel();"
                                                                      " c.port1.onmessage = function() { for (;;) {} };"
                                                                      " c.port2.postMessage(0); });"
                                                                      "</script></body>"))));
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    const QDeadlineTimer deadline(ceilingMs(40000));
    while (!Form19->SpeedButton2->Visible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_TRUE(Form19->SpeedButton2->Visible()) << qPrintable(Form19->Label3->Caption());
    EXPECT_TRUE(Form19->Panel1->Visible());
    EXPECT_EQ(Form19->Label3->Caption(), QStringLiteral("未能读取网页，订单下载未完成，请点“开始下载”重试！"));
    EXPECT_EQ(Form1->mergeThread, nullptr);
    EXPECT_EQ(rows(QStringLiteral("卖家备注")).value(0).value(0), "先发");
    Form19->SpeedButton4->Click();
}

TEST_F(WebReaderTest, ListAndDetailPagesBecomeOrderRowsAndAReadAgainUpdatesThem)
{
    serveShop(QStringLiteral("先发"));
    readShop();

    const QList<QStringList> first = rows(QStringLiteral("订单号,oid,orderno,旗帜,卖家备注,单价,商家编码,name,手机,固话,statu"));
    EXPECT_EQ(first, (QList<QStringList>{
                         {"1001", "1001", "1", "2", "先发", "10.0", "A1", "张三", "13800001111", "", "等待发货"},
                         {"1002", "3001", "1", "0", "", "20.0", "B1", "李四", "13900002222", "0571-88886666", "等待发货"},
                         {"1002", "3002", "2", "0", "", "21.0", "B2", "李四", "13900002222", "0571-88886666", "等待发货"},
                         {"1002", "3003", "3", "0", "", "22.0", "B3", "李四", "13900002222", "0571-88886666", "等待发货"}}));
    // The merge pass took the new rows: one recipient's lines became one parcel, and
    // every row got its item text.
    EXPECT_EQ(rows(QStringLiteral("姓名")), (QList<QStringList>{{"张三"}, {"李四"}, {"已合并"}, {"已合并"}}));
    for (const QStringList& r : rows(QStringLiteral("内件信息"))) EXPECT_NE(r[0], QStringLiteral("-"));
    // Each order's total counts once, whatever its lines.
    const QList<QStringList> totals{{"128.0"}, {"128.0"}, {"0.0"}, {"0.0"}};
    EXPECT_EQ(rows(QStringLiteral("付款总额")), totals);

    serveShop(QStringLiteral("改为后发"));
    readShop();
    const QList<QStringList> again = rows(QStringLiteral("订单号,oid,卖家备注"));
    EXPECT_EQ(again, (QList<QStringList>{{"1001", "1001", "改为后发"}, {"1002", "3001", ""}, {"1002", "3002", ""},
                                         {"1002", "3003", ""}}));
    EXPECT_EQ(rows(QStringLiteral("付款总额")), totals);
}

TEST_F(WebReaderTest, AListWithoutOrdersSaysSoAndAPageNotTheDetailPageStopsTheWalk)
{
    newSite().answer(listPath, FakeAnswer::gbk(pageAround(soldListText({}, "0"), "gbk")));
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    QDeadlineTimer deadline(ceilingMs(30000));
    while (Form19->Label3->Caption() != QStringLiteral("未找到订单！") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Form19->Label3->Caption(), QStringLiteral("未找到订单！"));
    Form19->SpeedButton4->Click();

    FakeWebService& site = newSite();
    site.answer(listPath, FakeAnswer::gbk(pageAround(soldListText({{"1001", '0', {}}}, "1"), "gbk")));
    site.answer(detailPath, FakeAnswer::gbk(pageAround(QStringLiteral("<p>请登录</p>"), "gbk")));
    script.Answer(IDOK);
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    deadline = QDeadlineTimer(30000);
    while (script.Texts().isEmpty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(script.Texts(), QStringList({"无法从网页读取订单信息，建议在基础设置中获取授权使用接口下载订单！"}));
    EXPECT_TRUE(Form19->Visible());
    EXPECT_TRUE(rows(QStringLiteral("id")).isEmpty());
    Form19->SpeedButton4->Click();
}

TEST_F(WebReaderTest, TheLastOrderPaidBeforeTheListedWindowMovesItsStartBack)
{
    choosePaidBetween(QStringLiteral("2024-05-10"), QStringLiteral("2024-05-31"));
    Form1->SpeedButton22->Click();
    serveShop(QStringLiteral("先发"));
    readShop();
    EXPECT_EQ(DateToStr(Form1->DateTimePicker1->Date()), QStringLiteral("2024-05-02"));
    EXPECT_TRUE(Form1->listSql.contains(QStringLiteral("2024-05-02")));
    EXPECT_FALSE(Form1->listSql.contains(QStringLiteral("2024-05-10")));
    // The merge pass worked on the moved window: the new rows are described and listed.
    for (const QStringList& r : rows(QStringLiteral("内件信息"))) EXPECT_NE(r[0], QStringLiteral("-"));
    EXPECT_EQ(Form1->MemTableEh1->RecordCount(), 4);
}

struct Navigation {
    const char* name;
    bool stopped;
    const char* url;
    bool cancelled;
    bool overlay;   // the overlay shows the downloading text
};

class ListNavigationTest : public WebReaderTest, public ::testing::WithParamInterface<Navigation> {};

// Before browser 1 navigates: login pages cover it with the downloading text, a landing
// on the seller centre goes to the list instead, and after a stop it stays where it is.
TEST_P(ListNavigationTest, LoginAndSellerCentreAndStop)
{
    const Navigation& n = GetParam();
    setServiceAddressOverride(QStringLiteral("loginprefix"), QStringLiteral("https://login.shop.example/"));
    setServiceAddressOverride(QStringLiteral("sellerprefix"), QStringLiteral("https://myseller.example/"));
    newSite();
    Form1->SpeedButton10->Click();
    TForm19* r = Form19;
    ASSERT_TRUE(r->Visible());
    if (n.stopped) r->SpeedButton1->Click();
    bool cancel = false;
    r->CppWebBrowser1BeforeNavigate2(r->CppWebBrowser1, QString::fromUtf8(n.url), cancel);
    EXPECT_EQ(cancel, n.cancelled);
    EXPECT_EQ(r->Panel1->Visible() && r->Label3->Caption().startsWith(QStringLiteral("正在下载订单")), n.overlay);
    r->SpeedButton4->Click();
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ListNavigationTest,
    ::testing::Values(Navigation{"Login", false, "https://login.shop.example/member/login.jhtml", false, true},
                      Navigation{"SellerCentre", false, "https://myseller.example/home.htm", true, false},
                      Navigation{"Elsewhere", false, "https://other.example/", false, false},
                      Navigation{"LoginAfterStop", true, "https://login.shop.example/member/login.jhtml", true, false}),
    [](const ::testing::TestParamInfo<Navigation>& info) { return std::string(info.param.name); });

namespace {
// An order of one line as the reader finds it on its detail page: paid `total` with
// postage 8, sent to `street`, its line in `state`.
struct ReadOrder {
    const char* id;
    const char* total;
    const char* street = "文三路1号";
    const char* state = "未发货";
};

struct ReadRound {
    std::vector<ReadOrder> orders;
    const char* parcels;   // the waiting parcels, each as its orders joined by '+' and paid/postage, by '; '
};

struct OlderParcelCase {
    const char* name;
    std::vector<ReadRound> rounds;
};

class OlderParcelReadTest : public WebReaderTest, public ::testing::WithParamInterface<OlderParcelCase> {
protected:
    void read(const std::vector<ReadOrder>& orders)
    {
        FakeWebService& site = newSite();
        std::vector<ListedOrder> listed;
        for (const ReadOrder& o : orders) {
            listed.push_back({QString::fromLatin1(o.id), '0', {QStringLiteral("A1")}});
            DetailOrder page;
            page.postage = QStringLiteral("8.00");
            page.total = QString::fromLatin1(o.total);
            page.addressLine = QStringLiteral("张三，86-13800001111，浙江省 杭州市 西湖区 西溪街道 ") + QString::fromUtf8(o.street) +
                               QStringLiteral(" ，");
            DetailLine line = detailLine(QString::fromLatin1(o.id), QString::fromLatin1(o.total));
            line.state = QString::fromUtf8(o.state);
            page.lines = {line};
            site.answerFor(detailPath, "biz_order_id", o.id, FakeAnswer::gbk(pageAround(detailText(page), "gbk")));
        }
        site.answer(listPath, FakeAnswer::gbk(pageAround(soldListText(listed, QString::number(listed.size())), "gbk")));
        readShop();
    }
    // Each round read in turn, the waiting parcels checked after it.
    void readRounds(const std::vector<ReadRound>& rounds)
    {
        int round = 0;
        for (const ReadRound& r : rounds) {
            read(r.orders);
            EXPECT_EQ(waitingParcels().toStdString(), r.parcels) << "round " << ++round;
        }
    }
    // 分单 of the parcel's third order, nothing typed, automatic merging off as the split asks.
    void splitOffTheThirdOrder()
    {
        Form1->CheckBox47->SetChecked(false);
        if (!Form10) Application->CreateForm(Form10);
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("orderno"), 1));
        if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
        Form1->MenuItem3Click(Form1->MenuItem3);   // 修改订单
        Form10->MemTableEh1->SetRecNo(3);
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        Form10->SpeedButton11Click(Form10->SpeedButton11);   // 分单
        Form10->SpeedButton8->Click();   // 确定
        const QDeadlineTimer deadline(ceilingMs(60000));
        while (Form1->mergeThread && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(Form1->mergeThread, nullptr);
    }
    QString waitingParcels()
    {
        QStringList parcels;
        for (const QStringList& row : sqlRows(file(QStringLiteral("order.dba")),
                                              "select group_concat(订单号,'+'),sum(付款总额),sum(运费) from shou "
                                              "where statu='等待发货' group by tid")) {
            QStringList orders = row[0].split(QLatin1Char('+'));
            orders.sort();
            parcels << orders.join(QLatin1Char('+')) + QLatin1Char(' ') + QString::number(row[1].toDouble()) +
                           QLatin1Char('/') + QString::number(row[2].toDouble());
        }
        parcels.sort();
        return parcels.join(QStringLiteral("; "));
    }
};
}

// Orders 1001 (100) and 1002 (101) of one recipient read and merged by a build before
// the own-money columns, upgraded, 250 and 20 typed over the parcel: each order read
// again takes out what it brings, never the seller's figure.
TEST_P(OlderParcelReadTest, EachOrderOfAnOlderTypedParcelReadAgainTakesOutItsOwnMoney)
{
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    read({{"1001", "100.00"}, {"1002", "101.00"}});
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002 201/16");
    olderOrderLayoutUpgraded();
    Form1->SpeedButton22->Click();
    typeTotal(QStringLiteral("250"), QStringLiteral("20"));
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002 250/20");
    readRounds(GetParam().rounds);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, OlderParcelReadTest,
    ::testing::Values(
        // A newcomer joins the moved order: its own money, none of the seller's figure.
        OlderParcelCase{"ThePartnerMovesAway",
                        {{{{"1002", "101.00", "文二路2号"}}, "1001 100/8; 1002 101/8"},
                         {{{"1003", "50.00", "文二路2号"}}, "1001 100/8; 1002+1003 151/16"}}},
        OlderParcelCase{"TheHeadIsCancelled",
                        {{{{"1001", "100.00", "文三路1号", "已取消"}}, "1002 101/8"},
                         {{{"1002", "101.00"}, {"1003", "50.00"}}, "1002+1003 151/16"}}},
        OlderParcelCase{"ThePartnerMovesAwayWithAnotherPayment",
                        {{{{"1002", "111.00", "文二路2号"}}, "1001 90/8; 1002 111/8"}}},
        OlderParcelCase{"BothAgainUnchanged", {{{{"1001", "100.00"}, {"1002", "101.00"}}, "1001+1002 250/20"}}}),
    [](const ::testing::TestParamInfo<OlderParcelCase>& info) { return std::string(info.param.name); });

// 分单 of order 1003 out of a parcel read and merged before the own-money columns: its
// money is not known, so the staying part shows the whole parcel until the reader brings
// 1003 again; merged again, the parcel counts each order once.
TEST_F(OlderParcelReadTest, AnOrderSplitOffAnOlderParcelTakesItsMoneyWhenReadAgain)
{
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    read({{"1001", "100.00"}, {"1002", "101.00"}, {"1003", "102.00"}});
    olderOrderLayoutUpgraded();
    Form1->SpeedButton22->Click();
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002+1003 303/24");
    splitOffTheThirdOrder();
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002 303/24; 1003 0/0");

    read({{"1003", "102.00"}});
    EXPECT_EQ(waitingParcels().toStdString(), "1001+1002 201/16; 1003 102/8");
    Form1->CheckBox47->SetChecked(true);
    read({{"1001", "100.00"}, {"1002", "101.00"}, {"1003", "102.00"}});
    EXPECT_EQ(waitingParcels().toStdString(), "1001+1002+1003 303/24");
}

// The same with 250 and 20 typed over the older parcel before the split: the seller's
// figure holds 1003's money, which leaves it when the reader brings 1003.
TEST_F(OlderParcelReadTest, AnOrderSplitOffAnOlderTypedParcelTakesItsMoneyOutOfTheSellersFigure)
{
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    read({{"1001", "100.00"}, {"1002", "101.00"}, {"1003", "102.00"}});
    olderOrderLayoutUpgraded();
    Form1->SpeedButton22->Click();
    typeTotal(QStringLiteral("250"), QStringLiteral("20"));
    splitOffTheThirdOrder();
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002 250/20; 1003 0/0");

    read({{"1003", "102.00"}});
    EXPECT_EQ(waitingParcels().toStdString(), "1001+1002 148/12; 1003 102/8");
    read({{"1003", "102.00"}});
    EXPECT_EQ(waitingParcels().toStdString(), "1001+1002 148/12; 1003 102/8");
}

namespace {
class EditedParcelReadTest : public OlderParcelReadTest {};
}

// Orders 1001 (100) and 1002 (101) read and merged, then 250 and 20 typed over the parcel
// in the editor, which saves the street with the town in front while the reader writes
// it after the town: the orders read again, and a newcomer to the same address, still
// meet the parcel.
TEST_P(EditedParcelReadTest, AParcelEditedInTheEditorStaysOneWithItsOrdersReadAgain)
{
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    read({{"1001", "100.00"}, {"1002", "101.00"}});
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002 201/16");
    typeTotal(QStringLiteral("250"), QStringLiteral("20"));
    const QDeadlineTimer deadline(ceilingMs(60000));
    while (Form1->mergeThread && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(waitingParcels().toStdString(), "1001+1002 250/20");
    readRounds(GetParam().rounds);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, EditedParcelReadTest,
    ::testing::Values(OlderParcelCase{"BothReadAgain", {{{{"1001", "100.00"}, {"1002", "101.00"}}, "1001+1002 250/20"}}},
                      OlderParcelCase{"ThePartnerReadAgain", {{{{"1002", "101.00"}}, "1001+1002 250/20"}}},
                      OlderParcelCase{"ANewcomer", {{{{"1003", "50.00"}}, "1001+1002+1003 300/28"}}}),
    [](const ::testing::TestParamInfo<OlderParcelCase>& info) { return std::string(info.param.name); });

// 拆分数量 ships one of three now and two later: the reader bringing the order again
// shares it over the two parcels as the split shared it, counted once.
TEST_F(OlderParcelReadTest, AnOrderSplitByQuantityReadAgainStaysSharedOverItsParts)
{
    const auto readThreePairs = [this] {
        FakeWebService& site = newSite();
        DetailOrder page;
        page.postage = QStringLiteral("8.00");
        page.total = QStringLiteral("102.00");
        page.addressLine = QStringLiteral("张三，86-13800001111，浙江省 杭州市 西湖区 西溪街道 文三路1号 ，");
        DetailLine line = detailLine(QStringLiteral("1001"), QStringLiteral("34.00"));
        line.quantity = QStringLiteral("3");
        page.lines = {line};
        site.answerFor(detailPath, "biz_order_id", "1001", FakeAnswer::gbk(pageAround(detailText(page), "gbk")));
        site.answer(listPath, FakeAnswer::gbk(pageAround(soldListText({{"1001", '0', {QStringLiteral("A1")}}}, "1"), "gbk")));
        readShop();
    };
    readThreePairs();
    ASSERT_EQ(waitingParcels().toStdString(), "1001 102/8");

    Form1->CheckBox47->SetChecked(false);   // as the split asks
    if (!Form10) Application->CreateForm(Form10);
    Form1->SpeedButton22->Click();
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("orderno"), 1));
    Form1->MenuItem3Click(nullptr);   // 修改订单
    Form10->SpeedButton11Click(Form10->SpeedButton11);   // 分单, one item row: 拆分数量
    ASSERT_TRUE(Form10->Panel20->Visible());
    Form10->Edit20->SetText(QStringLiteral("1"));
    Form10->Button2Click(Form10->Button2);
    Form10->SpeedButton8->Click();   // 确定
    const QDeadlineTimer deadline(ceilingMs(60000));
    while (Form1->mergeThread && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(waitingParcels().toStdString(), "1001 34/8; 1001 68/0");

    // Merged at the third read, the parts are read again as rows of one parcel.
    const struct {
        bool merging;
        const char* parcels;
    } rounds[] = {{false, "1001 34/8; 1001 68/0"}, {false, "1001 34/8; 1001 68/0"}, {true, "1001+1001 102/8"},
                  {true, "1001+1001 102/8"}};
    int round = 0;
    for (const auto& [merging, parcels] : rounds) {
        ++round;
        Form1->CheckBox47->SetChecked(merging);   // 订单自动合并
        readThreePairs();
        EXPECT_EQ(waitingParcels().toStdString(), parcels) << "round " << round;
        EXPECT_EQ(sqlRows(file(QStringLiteral("order.dba")), "select sum(数量) from shou where 订单号='1001'").value(0).value(0).toStdString(),
                  "3")
            << "round " << round;
    }
}

namespace {
struct ArchivedReadCase {
    const char* name;
    int outb;             // order 1001's archive state before it is read again
    const char* memo;     // what the second read brings as its memo
    int pending;          // whether a transfer waits afterwards
};

class ArchivedReadTest : public WebReaderTest, public ::testing::WithParamInterface<ArchivedReadCase> {};
}

// An order read again waits for the archive only where its archived copy changed.
TEST_P(ArchivedReadTest, ATransferWaitsOnlyForAnArchivedOrderThatChanged)
{
    const ArchivedReadCase& c = GetParam();
    serveShop(QStringLiteral("先发"));
    readShop();
    ASSERT_EQ(Form1->archivePending, 0);
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set outb=%1 where 订单号='1001'").arg(c.outb));
    serveShop(QString::fromUtf8(c.memo));
    readShop();
    EXPECT_EQ(Form1->archivePending, c.pending);
}

INSTANTIATE_TEST_SUITE_P(Reader, ArchivedReadTest,
                         ::testing::Values(ArchivedReadCase{"ArchivedUnchanged", 2, "先发", 0},
                                           ArchivedReadCase{"ArchivedChanged", 2, "改为后发", 1},
                                           ArchivedReadCase{"ShippedSinceCopiedChanged", 3, "改为后发", 1},
                                           ArchivedReadCase{"NotArchivedChanged", 0, "改为后发", 0}),
                         [](const ::testing::TestParamInfo<ArchivedReadCase>& info) { return std::string(info.param.name); });
