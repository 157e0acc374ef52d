// Notices, help and feedback through the main window, against fake web services:
// the notice mark and the login's notice check, the notice button, the help pages
// and their download, the feedback form and the shop's QR code.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm15.h"
#include "TForm17.h"
#include "TForm22.h"
#include "TForm3.h"
#include "TFormqr.h"
#include "TWebBrowser.h"
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace {
// Runs the event loop until the condition holds, at most 20 s (the browser engine
// needs a real loop).
bool waitUntil(const std::function<bool()>& condition)
{
    // A condition that already holds returns at once, without starting an event loop.
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (condition()) loop.quit(); });
    poll.start(10);
    // The loop is the receiver of this one-shot, so the timeout is dropped with it when the
    // condition was met earlier and the function has returned.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more after the loop, since the loop also ends on the timeout: a condition that
    // still fails then gives false, and the caller's ASSERT_TRUE stops the test.
    return condition();
}

// A file that can't be opened reads as empty, so comparing the result with a non-empty text also
// proves that the file exists.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two fake hosts keep the traffic apart: `web` stands for relay, vendor and QR service together,
// `downloads` for the update host alone. The version check therefore never shows up in the
// requests that the tests count on `web`.
class NoticesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* service : {Service::Relay, Service::Vendor, Service::Qr})
            setServiceAddressOverride(service, web.url());
        setServiceAddressOverride(Service::Download, downloads.url());
        // Shell calls are recorded and answered with 0 instead of being run, so a test sees the
        // archiver's arguments but no unpacked files.
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            shellCalls << call;
            return 0;
        });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it has to be removed before the fixture
        // is gone.
        setShellRecorder({});
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    // The program starts with the download host offering `version` (none when empty)
    // and the relay confirming no update; the login is answered unseen.
    void start(const QString& version = QString())
    {
        // The answers must be in place before the program starts, because it asks for the version
        // during its start.
        offer(version);
        answerLogin(script);
        startProgram();
        waitForStartQuestions();
        // Drops the dialogs of login and start, so that a test's log holds only what its own
        // clicks bring up.
        script.ClearLog();
    }
    void offer(const QString& version)
    {
        downloads.answer("/files/version.txt", FakeAnswer::gbk(version));
        web.answer("/noticea.jsp", FakeAnswer::gbk("0"));
    }

    // The red dot of the notice button's picture is there.
    static bool noticeMarked()
    {
        // The match is exact: one pixel inside the dot has to be pure red.
        return Form1->Image7->Picture()->Bitmap()->image().pixelColor(32, 5) == QColor(Qt::red);
    }

    // Paths in the order the requests were listed by `web`, repeats included; requests to the
    // download host are not among them.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const FakeRequest& r : web.requests()) paths << r.path;
        return paths;
    }

    DialogScript script;
    FakeWebService web;
    FakeWebService downloads;
    QList<ShellCall> shellCalls;
};

// One start of the program and what it should show. Prompt and mark are separate results: with no
// notice seen and the program itself the latest, the button is marked but the login doesn't
// prompt.
struct NoticeCase {
    const char* seen;   // [news] item, or none
    const char* latest;
    bool prompted;
    bool marked;
};

// The seller logs in through the login window's button, the notices seen up to `seen`.
class LoginNoticeTest : public NoticesTest, public ::testing::WithParamInterface<NoticeCase> {
protected:
    // Doesn't use start(), which answers the login unseen; here the login window's own button has
    // to be clicked while the window is modal.
    void SetUp() override
    {
        NoticesTest::SetUp();
        // Written before the program starts; a null `seen` leaves notice.ini without an item, as
        // on a first run.
        if (GetParam().seen) TIniFile(file("notice.ini")).WriteString("news", "item", GetParam().seen);
        offer(GetParam().latest);
        script.Modal([this](TForm*) {
            // The host answers within the splash's ticks.
            waitForStartQuestions();
            // Ticks the splash by hand until its timer switches itself off; the limit of 50 keeps
            // a timer that never stops from hanging the test.
            for (int ticks = 0; Form22->Timer1->Enabled() && ticks < 50; ++ticks) Form22->Timer1Timer(Form22->Timer1);
            // The answer is queued before the click, because the click itself opens the message
            // box.
            if (GetParam().prompted) script.Answer(IDOK);
            Form15->SpeedButton1->Click();
            // Read inside the callback, while the login is still being handled, and kept for the
            // test body, which runs after startProgram() has returned.
            loginShownAfterwards = Form15->Visible();
        }, mrCancel);
        startProgram();
    }
    // Starts as true, so a prompted case, which expects false, also fails if the callback never
    // ran.
    bool loginShownAfterwards = true;
};
}

TEST_P(LoginNoticeTest, PromptsUntilTheNoticesAreOpenedForTheLatestVersion)
{
    const NoticeCase& c = GetParam();
    const QString prompt = "有新的重要公告发布，请注意查看,查看后将不再提示！";
    // The log names the modal login window first; the prompt follows only if it was shown during
    // the login click.
    EXPECT_EQ(script.Texts(), c.prompted ? QStringList({"Form15", prompt}) : QStringList{"Form15"});
    EXPECT_EQ(loginShownAfterwards, !c.prompted);
    EXPECT_EQ(noticeMarked(), c.marked);
}

// The program's own version is 360. Seen 360 against latest 370 prompts, while seen 380 against
// 370 doesn't, so the versions are compared by order and not just for being different.
INSTANTIATE_TEST_SUITE_P(Versions, LoginNoticeTest,
                         ::testing::Values(NoticeCase{nullptr, "370", true, true}, NoticeCase{"360", "370", true, true},
                                           NoticeCase{"370", "370", false, false}, NoticeCase{"380", "370", false, false},
                                           NoticeCase{nullptr, "360", false, true},   // the program is the latest version
                                           NoticeCase{nullptr, "", false, true}));    // no version known

TEST_F(NoticesTest, TheNoticeButtonStoresTheLatestVersionAndOpensTheRelaysPage)
{
    start("370");
    web.answer("/notice.jsp", FakeAnswer::utf8("<html><body>notice</body></html>"));

    Form1->SpeedButton56->Click();

    EXPECT_FALSE(noticeMarked());
    EXPECT_EQ(TIniFile(file("notice.ini")).ReadString("news", "item", ""), "370");
    EXPECT_TRUE(Form17->Visible());
    // The page is loaded by the browser engine after the click has returned, so the request has to
    // be waited for.
    ASSERT_TRUE(waitUntil([&] { return !web.requests("/notice.jsp").isEmpty(); }));
    // The query carries the program's own version, 360, and not the latest one, 370, that was just
    // stored.
    EXPECT_EQ(web.requests("/notice.jsp")[0].query, "id=360");

    Form17->SpeedButton1->Click();
    EXPECT_FALSE(Form17->Visible());
}

TEST_F(NoticesTest, TheNoticeButtonOpensTheLatestPageWhenTheProgramIsTheLatest)
{
    start("360");
    web.answer("/notice.html", FakeAnswer::utf8("<html><body>latest</body></html>"));

    Form1->SpeedButton56->Click();

    EXPECT_EQ(TIniFile(file("notice.ini")).ReadString("news", "item", ""), "360");
    ASSERT_TRUE(waitUntil([&] { return !web.requests("/notice.html").isEmpty(); }));
    // The two pages exclude each other: a program that is up to date asks only for the static
    // page.
    EXPECT_TRUE(web.requests("/notice.jsp").isEmpty());
}

TEST_F(NoticesTest, HelpPagesAreFetchedOnlyWhileTheStartPageIsMissing)
{
    start();
    web.answer("/help/help.zip", FakeAnswer::utf8("<html><body>help</body></html>"));
    for (const char* demo : {"demo", "demo1", "demo2", "demo4", "demo6", "demo7", "demo8"})
        web.answer(QString("/help/%1.zip").arg(demo), FakeAnswer::utf8(QString("7z of %1").arg(demo)));
    ASSERT_TRUE(QDir().mkpath(file("help")));
    // An empty file is enough, since its presence alone keeps demo3 from being fetched.
    QFile present(file("help/demo3.html"));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    // The help comes from the vendor site, not from the download host of the updates.
    setServiceAddressOverride(Service::Download, QStringLiteral("http://127.0.0.1:1/"));

    Form1->SpeedButton26->Click();

    EXPECT_EQ(Form1->PageControl1->ActivePageIndex(), 5);
    // The whole list in order: the start page comes first, and demo3 is left out because its page
    // exists.
    EXPECT_EQ(requestedPaths(), QStringList({"/help/help.zip", "/help/demo.zip", "/help/demo1.zip", "/help/demo2.zip",
                                             "/help/demo4.zip", "/help/demo6.zip", "/help/demo7.zip", "/help/demo8.zip"}));
    // The start page arrives under a .zip name but is stored as plain HTML; the demo archives are
    // stored as .7z files.
    EXPECT_EQ(contents(file("help/help.html")), "<html><body>help</body></html>");
    EXPECT_EQ(contents(file("help/demo6.7z")), "7z of demo6");
    // One archiver call for each of the seven demos and none for the start page, which needs no
    // unpacking.
    ASSERT_EQ(shellCalls.size(), 7);
    EXPECT_EQ(shellCalls[0].kind, ShellCall::RunArchiver);
    EXPECT_EQ(shellCalls[0].args, QStringList({"x", "demo.7z", "-y"}));
    EXPECT_EQ(shellCalls[6].args, QStringList({"x", "demo8.7z", "-y"}));
    // Canonical paths are compared, so a different spelling of the same folder doesn't matter.
    EXPECT_EQ(QDir(shellCalls[6].workDir).canonicalPath(), QDir(file("help")).canonicalPath());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(Form3->Caption(), "，请稍等...");
    ASSERT_TRUE(waitUntil([] { return Form1->CppWebBrowser2->LocationURL().endsWith("help/help.html"); }));

    // With the start page there, nothing is fetched, whatever pages are missing.
    QFile::remove(file("help/demo1.html"));
    Form1->SpeedButton1->Click();
    Form1->SpeedButton26->Click();
    // Still the eight requests of the first opening.
    EXPECT_EQ(web.requests().size(), 8);
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(NoticesTest, AFailedHelpDownloadSaysSoAndKeepsWhatCame)
{
    // Only the start page and the first demo get an answer below, so the third request, demo1, is
    // the one that fails.
    start();
    web.answer("/help/help.zip", FakeAnswer::utf8("<html><body>help</body></html>"));
    web.answer("/help/demo.zip", FakeAnswer::utf8("7z of demo"));
    script.Answer(IDOK);

    RunHandler([] { Form1->SpeedButton26->Click(); });   // the button's dispatch point

    EXPECT_EQ(script.Texts(), QStringList{"网络连接失败！"});
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::MessageBox);
    // The first failure ends the run: demo2 and the later ones are not asked for.
    EXPECT_EQ(requestedPaths(), QStringList({"/help/help.zip", "/help/demo.zip", "/help/demo1.zip"}));
    EXPECT_TRUE(QFile::exists(file("help/help.html")));
    EXPECT_TRUE(QFile::exists(file("help/demo.7z")));
    // The demo archive was unpacked before demo1 was asked for, so each download is followed by
    // its own unpacking.
    EXPECT_EQ(shellCalls.size(), 1);
    EXPECT_FALSE(Form3->Visible());
    // The browser isn't sent to the start page, although that file has been saved.
    EXPECT_FALSE(Form1->CppWebBrowser2->LocationURL().endsWith("help.html"));
}

TEST_F(NoticesTest, FeedbackPostsTheGbkFormWithTheMessageOnOneLine)
{
    start();
    web.answer("/notebsv.php", FakeAnswer::utf8("ok"));
    Form1->SpeedButton21->Click();
    EXPECT_EQ(Form1->PageControl1->ActivePageIndex(), 4);
    EXPECT_EQ(Form1->Edit18->Text(), "");   // the installation's shop "admin" is no contact
    Form1->SpeedButton36->Click();
    EXPECT_TRUE(Form1->Panel38->Visible());

    // Missing text or contact: nothing is sent.
    script.Answer(IDOK).Answer(IDOK);
    // The first click finds no text; the second, after the lines are added, finds text but no
    // contact. The two messages below come in that order.
    Form1->SpeedButton42->Click();
    // The characters &, % and + have a meaning of their own in a form body, so the text only comes
    // back whole if they were escaped.
    Form1->Memo1->Lines()->Add("打印很慢 & 50%+");
    Form1->Memo1->Lines()->Add("second line");
    Form1->SpeedButton42->Click();
    EXPECT_EQ(script.Texts(), QStringList({"这里空空如也，请输入内容!", "请输入旺旺、QQ、手机号或电子邮箱!"}));
    EXPECT_TRUE(web.requests().isEmpty());

    Form1->Edit18->SetText("QQ 12345");
    Form1->SpeedButton42->Click();

    const QList<FakeRequest> posts = web.requests("/notebsv.php");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].method, "POST");
    // The two memo lines are joined with nothing between them: "50%+" and "second line" arrive as
    // "50%+second line".
    EXPECT_EQ(decodedForm(posts[0].body),
              (QMap<QByteArray, QByteArray>{{"val", "5"}, {"username", "QQ 12345"},
                                            {"textarea", toGbk("打印很慢 & 50%+second line")}}));
    EXPECT_EQ(posts[0].header("Content-Type"), "application/x-www-form-urlencoded;charset=gbk");
    EXPECT_EQ(Form3->Caption(), "已提交！");
    EXPECT_TRUE(Form3->Button1->Visible());
    // The joining touches only what is sent; the memo keeps its two lines.
    EXPECT_EQ(Form1->Memo1->Lines()->Count(), 2);
}

TEST_F(NoticesTest, FeedbackThatCannotBeSentSaysSo)
{
    start();
    // A status of 500 counts as a failure even though a body comes with it.
    web.answer("/notebsv.php", FakeAnswer::utf8("down", 500));
    // The shop's name is changed before the feedback page is opened, because opening the page
    // fills the contact box from it. A name other than "admin" is taken over.
    TADOTable* shop = Form1->ADOTable1;
    shop->Edit();
    shop->FieldByName("用户名")->SetAsString("卖家小王");
    shop->Post();
    Form1->SpeedButton21->Click();
    EXPECT_EQ(Form1->Edit18->Text(), "卖家小王");
    Form1->Memo1->SetText("好用");
    script.Answer(IDOK);

    Form1->SpeedButton42->Click();

    EXPECT_EQ(script.Texts(), QStringList{"网络连接失败！"});
    // One request only: a failed post isn't repeated.
    EXPECT_EQ(web.requests("/notebsv.php").size(), 1);
    EXPECT_FALSE(Form3->Visible());
}

// A fresh installation whose vendor site is not set: help and feedback name the line
// of services.ini to fill instead of blaming the network.
TEST_F(NoticesTest, HelpAndFeedbackOnAnUnsetVendorSiteNameTheLineToFill)
{
    start();
    setServiceAddressOverride(Service::Vendor, QString());
    Form1->SpeedButton21->Click();
    // Contact and message are filled in so that the feedback button gets past its own checks for
    // missing input and reaches the service address.
    Form1->Edit18->SetText("13800000000");
    Form1->Memo1->SetText("好用");
    for (TSpeedButton* button : {Form1->SpeedButton26, Form1->SpeedButton42}) {
        SCOPED_TRACE(button->Name().toStdString());
        script.ClearLog();
        script.Answer(IDOK);
        RunHandler([button] { button->Click(); });
        EXPECT_EQ(script.Texts(), QStringList{unsetServiceMessage(Service::Vendor)});
        EXPECT_FALSE(Form3->Visible());
    }
    EXPECT_TRUE(web.requests("/notebsv.php").isEmpty());
    EXPECT_TRUE(web.requests("/help/help.zip").isEmpty());
}

TEST_F(NoticesTest, TheQrCodeOfTheShopAddressIsFetchedEncodedAndKeptAsQrBmp)
{
    start();
    // A plain black box stands in for the QR picture; at 160 by 150 it is larger than the 85 by 85
    // that is saved.
    web.answer("/api.php", FakeAnswer::utf8("<html><body style='margin:0'><div style='width:160px;height:150px;"
                                            "background:#000'></div></body></html>"));
    Form1->Edit7->SetText("http://shop.example/a?b=1&c=2#top");

    Form1->SpeedButton19->Click();

    // Checked before any event loop runs: the button stays locked until the page has loaded, and
    // its release is what the wait below looks for.
    EXPECT_EQ(Formqr->SpeedButton1->Caption(), "正在生成请稍等");
    EXPECT_FALSE(Formqr->SpeedButton1->Enabled());
    EXPECT_TRUE(Formqr->Visible());
    ASSERT_TRUE(waitUntil([] { return Formqr->SpeedButton1->Enabled(); }));
    EXPECT_EQ(Formqr->SpeedButton1->Caption(), "确定");
    const QList<FakeRequest> asked = web.requests("/api.php");
    ASSERT_EQ(asked.size(), 1);
    // The address is escaped as a whole. Left as they are, its "&c=2" would start a new parameter
    // and "#top" would cut the query off.
    EXPECT_EQ(asked[0].query, "w=120&text=http%3A%2F%2Fshop.example%2Fa%3Fb%3D1%26c%3D2%23top");

    Formqr->SpeedButton1->Click();
    const QImage qr(file("qr.bmp"));
    // The saved picture has its own fixed size, not the width of 120 asked of the service.
    EXPECT_EQ(qr.size(), QSize(85, 85));
    EXPECT_FALSE(Formqr->Visible());
}
