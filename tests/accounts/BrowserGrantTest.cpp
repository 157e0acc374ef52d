// Grants completed in the program's browser window: the shop platform's OAuth
// redirect and the logistics platform's landing page, read offscreen from fake
// grant pages, go into the authorisation window's code box; new windows open in
// the window's second browser.
#include "AccountsFixture.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm6.h"
#include "TForm30.h"
#include "TForm9.h"
#include "TWebBrowser.h"
#include <QEventLoop>
#include <QTimer>

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A page that goes on to `target` by script, as the platforms' pages redirect.
FakeAnswer redirectTo(const QString& target)
{
    return FakeAnswer::utf8("<html><body>...<script>location.replace('" + target + "');</script></body></html>");
}

FakeAnswer landingPage(const QString& code)
{
    return FakeAnswer::utf8("<!DOCTYPE html><html><body><p id=\"fe_text\"></p><script>document.getElementById('fe_text')"
                            ".innerHTML='" + code + "';</script></body></html>");
}
}

class BrowserGrantTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        Form6->RadioGroup1->SetItemIndex(0);  // pages in the program's window
    }
};

TEST_F(BrowserGrantTest, ShopOAuthCompletesAndTheTokenLandsInTheShopTable)
{
    web.answer("/oauth/authorize",
               redirectTo(base("landing") + "code.html#access_token=AT9&token_type=Bearer&expires_in=86400"
                                            "&refresh_token=RT9&re_expires_in=0&taobao_user_nick=x"));
    web.answer("/landing/code.html", FakeAnswer::utf8("<html><body>ok</body></html>"));
    web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(R"({"nick":"授权店","type":"B"})")));
    Form6->RadioGroup2->SetItemIndex(0);
    script.Answer(IDNO);  // not on to step 3 yet
    Form6->SpeedButton7->Click();
    EXPECT_TRUE(Form9->Visible());

    ASSERT_TRUE(waitUntil([] { return !Form6->Edit2->Text().isEmpty() && !Form9->Visible(); }));
    EXPECT_EQ(Form6->Edit2->Text(), "AT9&RT9");
    EXPECT_EQ(script.Texts(), QStringList{u("已成功获取授权码，如果还没有申请电子面单请进入下一步，是否继续？")});
    const FakeRequest oauth = web.requests("/oauth/authorize").value(0);
    EXPECT_EQ(oauth.query, "response_type=token&client_id=61894027&redirect_uri=" + base("landing").toUtf8() + "code.html");

    script.ClearLog();
    script.Answer(IDOK);
    Form6->SpeedButton4->Click();
    EXPECT_EQ(shopValue(u("授权店"), "sess"), "AT9");
    EXPECT_EQ(shopValue(u("授权店"), "resess"), "RT9");
}

TEST_F(BrowserGrantTest, AccessCodeIsReadFromTheRepairedLandingPage)
{
    const QString code = QStringLiteral("ac_") + QString(40, QLatin1Char('7'));
    web.answer("/cnmember/login2.htm", redirectTo(base("landing") + "cncode.jspext=121?accessCode=" + code));
    web.answer("/landing/cncode.jspext=121", FakeAnswer::utf8("<html><body>mangled</body></html>"));
    web.answer("/landing/cncode.jsp", landingPage(code));
    Form6->RadioGroup2->SetItemIndex(1);
    script.Answer(IDNO);
    Form6->SpeedButton7->Click();

    ASSERT_TRUE(waitUntil([] { return !Form6->Edit2->Text().isEmpty() && !Form9->Visible(); }));
    EXPECT_EQ(Form6->Edit2->Text(), code);
    EXPECT_EQ(web.requests("/landing/cncode.jsp").value(0).query, "ext=121&accessCode=" + code.toUtf8());
    const QByteArray login = web.requests("/cnmember/login2.htm").value(0).query;
    EXPECT_TRUE(login.startsWith("type=WLY&showreg=true&redirect_url=http%3A%2F%2F127.0.0.1")) << login.toStdString();
    EXPECT_TRUE(login.contains("%2Fpermission%2Fisv%2Fgrantpage.do%3FisvAppKey%3D847291%26ext%3D121%26redirectUrl%3D"));
}

TEST_F(BrowserGrantTest, ShortAccessCodeIsRefused)
{
    const QString code(29, QLatin1Char('s'));
    web.answer("/cnmember/login2.htm", redirectTo(base("landing") + "cncode.jsp?ext=121&accessCode=" + code));
    web.answer("/landing/cncode.jsp", landingPage(code));
    Form6->RadioGroup2->SetItemIndex(1);
    script.Answer(IDOK);
    Form6->SpeedButton7->Click();

    ASSERT_TRUE(waitUntil([&] { return !script.Texts().isEmpty(); }));
    EXPECT_EQ(script.Texts(), QStringList{u("accessCode已失效，请重新授权！")});
    EXPECT_EQ(Form6->Edit2->Text(), "");
    EXPECT_FALSE(Form9->Visible());
}

TEST_F(BrowserGrantTest, NewWindowsOpenInTheSecondBrowser)
{
    web.answer("/cnregister/register.htm",
               FakeAnswer::utf8("<html><body><a id=\"l\" href=\"other.html\" target=\"_blank\">x</a>"
                                "<script>setTimeout(function(){document.getElementById('l').click();},50);"
                                "</script></body></html>"));
    web.answer("/cnregister/other.html", FakeAnswer::utf8("<html><body>other</body></html>"));
    Form6->RadioGroup2->SetItemIndex(1);
    Form6->SpeedButton6->Click();   // step 1, registration, in the program's window
    ASSERT_TRUE(Form9->Visible());
    ASSERT_TRUE(waitUntil([] { return Form9->CppWebBrowser2->LocationURL().endsWith("other.html"); }));
    EXPECT_EQ(Form9->CppWebBrowser1->Width(), 0);
    // The next step's page fills the window with the first browser again.
    Form6->SpeedButton6->Click();
    EXPECT_EQ(Form9->CppWebBrowser1->Width(), Form9->Width());
    Form9->SpeedButton4->Click();
    EXPECT_FALSE(Form9->Visible());
}

TEST_F(BrowserGrantTest, GrantErrorAsksForTheGrantPageAgainUnderTheBusyWindow)
{
    const QString code = QString(32, QLatin1Char('e'));
    web.answer("/cnmember/login2.htm", redirectTo(base("cngrant") + "error.htm?reason=timeout"));
    web.answer("/cngrant/error.htm", FakeAnswer::utf8("<html><body>error</body></html>"));
    web.answer("/cngrant/permission/isv/grantpage.do", redirectTo(base("landing") + "cncode.jsp?ext=121&accessCode=" + code));
    web.answer("/landing/cncode.jsp", landingPage(code));
    Form6->RadioGroup2->SetItemIndex(1);
    script.Answer(IDNO);
    Form6->SpeedButton7->Click();

    ASSERT_TRUE(waitUntil([] { return !Form6->Edit2->Text().isEmpty() && !Form9->Visible(); }));
    EXPECT_EQ(Form6->Edit2->Text(), code);
    EXPECT_EQ(Form30->Caption(), u("正在处理，请稍等..."));
    EXPECT_FALSE(Form30->Visible());
    const QByteArray retry = web.requests("/cngrant/permission/isv/grantpage.do").value(0).query;
    EXPECT_EQ(retry, "isvAppKey=847291&ext=121&redirectUrl=" +
                         QString(base("landing") + "cncode.jsp").replace(":", "%3A").replace("/", "%2F").toUtf8());
}

// The platforms send the grant back to our landing page, whose line of services.ini
// is shipped empty. A grant in the address (the shop's token) is still taken and the
// window closes; one in the page (the logistics access code) is not there to be read:
// the window stays, naming the line to fill, and no expired-code claim is made.
struct UnsetLanding {
    const char* name;
    int kind;              // 授权 kind: 0 the shop platform, 1 the logistics platform
    const char* start;     // the page the grant starts on
    const char* landing;   // where it sends the seller back to, under the landing base
    const char* edit2;     // what the code box holds afterwards; "" when the window stays
};

class UnsetLandingTest : public BrowserGrantTest, public ::testing::WithParamInterface<UnsetLanding> {};

TEST_P(UnsetLandingTest, TakesAGrantInTheAddressOrNamesTheLandingLine)
{
    const UnsetLanding& c = GetParam();
    const bool inAddress = *c.edit2 != 0;
    setServiceAddressOverride("landing", "");
    web.answer(c.start, redirectTo("http://127.0.0.1/landing/" + QString::fromLatin1(c.landing)));
    web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(R"({"nick":"授权店","type":"B"})")));
    Form6->RadioGroup2->SetItemIndex(c.kind);
    collectUnexpectedDialogs = true;
    if (inAddress) script.Answer(IDNO);   // not on to step 3 yet
    Form6->SpeedButton7->Click();

    ASSERT_TRUE(waitUntil([] { return Form9->CppWebBrowser1->LocationURL().startsWith("http://127.0.0.1/landing/"); }));
    // What the grant does with the landing: its page read, its question asked.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();

    EXPECT_EQ(Form6->Edit2->Text(), QString::fromLatin1(c.edit2));
    EXPECT_EQ(Form9->Visible(), !inAddress);
    if (!inAddress) {
        const auto doc = Form9->CppWebBrowser1->Document(5000);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->bodyText.contains(unsetServiceMessage("landing"))) << doc->bodyText.toStdString();
    }
    EXPECT_TRUE(unexpectedDialogs.isEmpty()) << unexpectedDialogs.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Grants, UnsetLandingTest,
    ::testing::Values(UnsetLanding{"ShopToken", 0, "/oauth/authorize",
                                   "code.html#access_token=AT9&token_type=Bearer&expires_in=86400&refresh_token=RT9"
                                   "&re_expires_in=0&taobao_user_nick=x",
                                   "AT9&RT9"},
                      UnsetLanding{"LogisticsAccessCode", 1, "/cnmember/login2.htm",
                                   "cncode.jsp?ext=121&accessCode=ac_7777777777777777777777777777777777777777", ""}),
    [](const auto& info) { return std::string(info.param.name); });
