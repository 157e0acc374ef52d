// The download button, its menu and the download mode.
#include "DownloadFixture.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm16.h"
#include "TForm19.h"
#include "TForm2.h"
#include "TMyThreada.h"
#include "ServiceAddress.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>

// Covers ver=0 in two states: while the main window is hidden the mode falls back silently, and
// once it is shown the same refusal brings a message. The download button then has to use the
// web-page reader.
TEST_F(DownloadTest, WithoutTheSecondRelayBaseTheModeFallsBackAndTheButtonReadsTheWebPages)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set ver=0"));
    writeSettings(QStringLiteral("[secna]\nradiog=3\n"));
    openOrdersPage();   // the mode chosen there is refused without a word: the window is not shown yet
    Application->CreateForm(Form2);
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
    EXPECT_TRUE(script.Texts().isEmpty());

    Form1->Show();
    script.Answer(IDOK);
    Form1->RadioGroup1->SetItemIndex(1);
    EXPECT_EQ(script.Texts(), QStringList{"用接口下载订单需使用新接口获取授权！"});
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);

    // The seller site is pointed at the same fake, and an empty page is enough, since the test
    // looks at the request and not at what is read from it.
    setServiceAddressOverride(QStringLiteral("tradesite"), relay.url(QStringLiteral("/")));
    relay.answer(QStringLiteral("/trade/itemlist/list_sold_items.htm"), FakeAnswer::gbk(QStringLiteral("<html></html>")));
    Application->CreateForm(Form19);
    Form1->SpeedButton10->Click();
    // This text is appended to auctionStatus= in the query, so it carries the status and a further
    // tabCode parameter together.
    EXPECT_EQ(Form19->soldListStatus, "PAID&tabCode=waitSend");
    const QDeadlineTimer deadline(ceilingMs(20000));
    while (relay.requests().isEmpty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(relay.requests().size(), 1);
    EXPECT_EQ(relay.requests()[0].path, "/trade/itemlist/list_sold_items.htm");
    EXPECT_EQ(relay.requests()[0].query,
              "action=itemlist/SoldQueryAction&event_submit_do_query=1&auctionStatus=PAID&tabCode=waitSend");
    EXPECT_EQ(Form19->Label3->Caption(), "准备下载订单...");
    EXPECT_TRUE(Form19->Visible());
}

// For this status the reader's address ends in the seller's start page instead of a list, and its
// window stays hidden.
TEST_F(DownloadTest, CashOnDeliveryHasNoWebPageOfItsOwn)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set ver=0"));
    openOrdersPage();
    Application->CreateForm(Form19);
    Form1->ComboBox5->SetItemIndex(3);

    Form1->SpeedButton10->Click();

    EXPECT_TRUE(Form19->soldListStatus.endsWith(QStringLiteral("seller_admin.htm")));
    EXPECT_FALSE(Form19->Visible());
}

TEST_F(DownloadTest, TheNormalInterfaceResetsTheCaptionAndTheFastOneKeepsIt)
{
    servePages(QStringLiteral("order.jsp"), {{fakeTrade(QStringLiteral("A1"))}});
    openOrdersPage();
    download();
    ASSERT_EQ(Form1->SpeedButton10->Caption(), "刷新");

    Form1->RadioGroup1->SetItemIndex(1);
    EXPECT_EQ(interfaceMode, 0);
    EXPECT_EQ(Form1->SpeedButton10->Caption(), "下载");
    EXPECT_EQ(Form1->SpeedButton10->Hint(), "订单同步下载");
    // Set by hand because the step before has just reset it; otherwise the fast mode would have
    // nothing to keep.
    Form1->SpeedButton10->SetCaption(QStringLiteral("刷新"));
    Form1->RadioGroup1->SetItemIndex(2);
    EXPECT_EQ(interfaceMode, 1);
    EXPECT_EQ(Form1->SpeedButton10->Caption(), "刷新");
}

TEST_F(DownloadTest, AStaleListIsQueriedFirstAndOnlyAnAuthorisedShopOfARightfulUserDownloads)
{
    servePages(QStringLiteral("order.jsp"), {{fakeTrade(QStringLiteral("A1"))}});
    openOrdersPage();
    // Calling the change handler marks the list stale. The download must query first, which clears
    // listStale, and then still fetch its single page.
    Form1->ComboBox5->OnChange(Form1->ComboBox5);   // the seller picks the status again

    download();
    EXPECT_EQ(listStale, 0);
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 1);

    // A user without the order right may not download.
    TMemTableEh* user = Form16->MemTableEh1;
    // The right is read from the logged-in user's row in this window, so changing it there takes
    // effect without a new login.
    user->Edit();
    user->FieldByName(QStringLiteral("odedit"))->SetAsBoolean(false);
    user->Post();
    script.Answer(IDOK);
    Form1->SpeedButton10->Click();
    EXPECT_EQ(script.Texts(), QStringList{"无此权限，请用主账号登录！"});
    EXPECT_FALSE(Form1->downloadThread);
    // The right is given back so that the next refusal can come only from the missing
    // authorisation.
    user->Edit();
    user->FieldByName(QStringLiteral("odedit"))->SetAsBoolean(true);
    user->Post();
    script.ClearLog();

    int authorisations = 0;
    // The counter replaces the real authorisation, so the test sees that it is started without
    // running it. It refers to a local variable and must not be called after the test ends.
    Form1->SpeedButton7->OnClick = [&](TObject*) { ++authorisations; };
    setShopValue(QStringLiteral("sess"), QString());
    script.Answer(IDOK);
    Form1->SpeedButton10->Click();
    EXPECT_EQ(script.Texts(), QStringList{"店铺尚未授权，请先获取授权后再下载订单！"});
    EXPECT_EQ(authorisations, 1);
    EXPECT_FALSE(Form1->downloadThread);
}
