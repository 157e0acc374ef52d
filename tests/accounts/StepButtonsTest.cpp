// The grant steps in the default browser: what each step opens, when the copy-link
// buttons copy, and when step 3 of the logistics platform is allowed.
#include "AccountsFixture.h"
#include "Clipbrd.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm6.h"

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
const char* const openFirst = "请先点击左侧按钮，如果左侧按钮无法打开再复制此网址，否则无需复制！";
const char* const copied = "链接已复制，如果左侧按钮无法打开请将此网址粘贴到一个有极速模式的常用浏览器中手动打开！";
}

// The shell recorder notes the program of every call in `opened`, and the service addresses are
// fixed hosts, so the tests can compare whole links instead of parts of them.
class StepButtonsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        setServiceAddressOverride("cnregister", "https://reg.example/");
        setServiceAddressOverride("cnmember", "https://member.example/");
        setServiceAddressOverride("cnwaybill", "https://waybill.example/");
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            return 0;
        });
        Form6->RadioGroup1->SetItemIndex(1);  // the default browser
        Form6->RadioGroup2->SetItemIndex(1);
        // A known text, so that a button that copies nothing can be told from one that does.
        Clipboard()->SetAsText("seller");
    }
    void TearDown() override
    {
        // The recorder's lambda holds `this`, so it has to go before the fixture does.
        setShellRecorder({});
        AccountsTest::TearDown();
    }
    QStringList opened;
};

TEST_F(StepButtonsTest, CopyButtonsWaitForTheirPageAndCopyPlainHttp)
{
    // No step has been opened yet, so all three copy buttons answer with the same refusal and
    // leave the clipboard alone.
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    Form6->SpeedButton12->Click();
    Form6->SpeedButton13->Click();
    Form6->SpeedButton11->Click();
    EXPECT_EQ(script.Texts(), QStringList(3, u(openFirst)));
    EXPECT_EQ(Clipboard()->AsText(), "seller");

    // Without this the three refusals would still stand in Texts(). The next three answers are for
    // step 1's own announcement and the two copy messages.
    script.ClearLog();
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    Form6->SpeedButton6->Click();   // step 1 opens registration outside
    Form6->SpeedButton12->Click();  // its copy, which also enables step 2's
    EXPECT_EQ(opened, QStringList{"https://reg.example/register.htm"});
    // The browser was given the https address, while the clipboard gets the same page as http.
    EXPECT_EQ(Clipboard()->AsText(), "http://reg.example/register.htm");
    Form6->SpeedButton13->Click();
    // Only the two ends of this link are compared; the redirect address between them is left open.
    EXPECT_TRUE(Clipboard()->AsText().startsWith("http://member.example/login2.htm?type=WLY&showreg=true&redirect_url="));
    EXPECT_TRUE(Clipboard()->AsText().endsWith("#cainiao"));
    EXPECT_EQ(script.Texts(), (QStringList{u("即将打开默认浏览器，注册成功后请关闭浏览器进入第二步点获取淘外菜鸟授权按钮。\r\n"
                                             "如果默认浏览器无法打开网页，请点右侧按钮复制网址换一个浏览器打开。"),
                                           u(copied), u(copied)}));
}

TEST_F(StepButtonsTest, StepThreeNeedsAStoredOrLongCode)
{
    script.Answer(IDOK);
    Form6->SpeedButton6->Click();   // step 1 opened outside, so the copy buttons copy
    // The length limit lies between 80 and 81 characters. The third code also has 81 (4 + 77), so
    // its copy button works, but it begins with "http" and step 3 refuses it: the two buttons do
    // not apply the same test.
    struct Case {
        QString code;
        bool stepOpens;
        bool copyCopies;
    } cases[] = {
        {QString(80, QLatin1Char('a')), false, false},
        {QString(81, QLatin1Char('a')), true, true},
        {QStringLiteral("http") + QString(77, QLatin1Char('a')), false, true},
    };
    for (const Case& c : cases) {
        Form6->Edit2->SetText(c.code);
        opened.clear();
        // The log starts empty in each round, so the first and last texts below belong to this
        // code alone.
        script.ClearLog();
        script.Answer(IDOK).Answer(IDOK);
        Form6->SpeedButton8->Click();
        Form6->SpeedButton11->Click();
        const QStringList texts = script.Texts();
        EXPECT_EQ(!opened.isEmpty(), c.stepOpens) << c.code.size();
        if (c.stepOpens)
            EXPECT_EQ(opened.value(0), "https://member.example/login2.htm?showreg=true&redirect_url="
                                       "https://waybill.example/miandan/subscribe/subscribe.htm#cainiao");
        else
            EXPECT_EQ(texts.value(0), u("请先获取授权，把授权码粘贴到下面文字框再点此按钮！"));
        // The copy button is pressed second, so its message is the last one, whatever step 3
        // showed before it.
        EXPECT_EQ(texts.value(texts.size() - 1), c.copyCopies ? u(copied) : u("请先获取授权！"));
    }
    // Only the scheme at the front turns into http; the waybill address inside the redirect stays
    // https.
    EXPECT_EQ(Clipboard()->AsText(), "http://member.example/login2.htm?showreg=true&redirect_url="
                                     "https://waybill.example/miandan/subscribe/subscribe.htm#cainiao");
}

// A shop of another platform with its access code stored.
class StoredCodeStepButtonsTest : public StepButtonsTest {
protected:
    // There is no WHERE clause, so every row of tuser gets the platform and the code.
    void prepareDatabase() override { execSql("order.dba", "update tuser set type='OTHERS', sesst='stored'"); }
};

TEST_F(StoredCodeStepButtonsTest, StepThreeNeedsNoCodeTyped)
{
    // An empty box cannot pass for a long code, so it is the stored one that lets step 3 open.
    Form6->Edit2->SetText("");
    Form6->SpeedButton8->Click();
    EXPECT_EQ(opened, QStringList{"https://member.example/login2.htm?showreg=true&redirect_url="
                                  "https://waybill.example/miandan/subscribe/subscribe.htm#cainiao"});
}
