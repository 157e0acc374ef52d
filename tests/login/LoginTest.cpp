// The login window: the first user, remembered and automatic login, wrong passwords
// and the captcha, password recovery, the exit and the notice prompt.
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "IniFiles.h"
#include "LoginFixture.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm15.h"
#include "TForm16.h"
#include "TForm3.h"
#include <QDir>
#include <QFile>

namespace {
// After a login the copy of the users table stands on the row of the user who logged in, so this
// name tells who that is.
QString copyUser() { return Form16->MemTableEh1->FieldByName("user")->AsString(); }

// These eight controls make up the captcha and must appear and disappear together.
QList<TControl*> captchaControls()
{
    return {Form15->Label4, Form15->Edit1, Form15->Image4, Form15->Label5, Form15->Label6,
            Form15->Label7, Form15->Label8, Form15->Label9};
}

// With false this asks whether every control is hidden, which is more than some control not being
// visible.
bool allVisible(const QList<TControl*>& controls, bool visible)
{
    for (TControl* c : controls)
        if (c->Visible() != visible) return false;
    return true;
}
}

// The shop's account name, and the first user it makes.
class FirstStartTest : public LoginTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(FirstStartTest, CreatesTheMainAccountWithTheInitialPasswordInTheBox)
{
    const QString shop = QString::fromUtf8(GetParam().first);
    const QString user = QString::fromUtf8(GetParam().second);
    // No user is added, so the program finds an empty users table and has to make the first user
    // from this name. The quote is doubled for the shop name that contains one.
    execSql("order.dba", "update tuser set 用户名='" + QString(shop).replace("'", "''") + "'");

    startWithLogin([&] {
        // The list text ends each entry with a line break, so this also proves that the box holds
        // exactly one user.
        EXPECT_EQ(Form15->ComboBox1->Items()->Text(), user + "\r\n");
        EXPECT_EQ(Form15->ComboBox1->Text(), user);
        EXPECT_EQ(Form15->Width(), Form15->designWidth);
        EXPECT_EQ(Form15->Edit2->Text(), "480915");
        EXPECT_TRUE(Form15->CheckBox1->Checked());
        EXPECT_FALSE(Form15->CheckBox2->Checked());
        // Before the login the column holds an empty text; the login writes the 0 that the table
        // below expects.
        EXPECT_EQ(stored(user, "resess"), "");
        Form15->SpeedButton1->Click();
    });

    // A granted right is stored as -1, not 1. The first user gets all four rights and bz 1, which
    // marks the main account.
    const std::pair<const char*, const char*> row[] = {
        {"pass", "480915"}, {"odedit", "-1"}, {"mbedit", "-1"}, {"sysedit", "-1"}, {"useredit", "-1"},
        {"bz", "1"},        {"index", "1"},   {"sess", "1"},    {"resess", "0"}};
    for (const auto& [column, value] : row) EXPECT_EQ(stored(user, column), value) << column;
    EXPECT_TRUE(settingsLines().contains("item=" + user));
    EXPECT_EQ(Form16->MemTableEh1->RecordCount(), 1);
    EXPECT_EQ(copyUser(), user);
    EXPECT_FALSE(Application->Terminated());
}

// A shop without a name falls back to admin. The last name has a quote, a space and Chinese
// characters, which must survive both the SQL and the settings file.
INSTANTIATE_TEST_SUITE_P(Shops, FirstStartTest,
                         ::testing::Values(std::pair{"admin", "admin"}, std::pair{"abc", "abc"}, std::pair{"", "admin"},
                                           std::pair{"老王's 店", "老王's 店"}));

// The user who logged in last, as zered.dba remembers it, and what the splash makes
// of that user's row.
struct Remembered {
    // Written to the settings as the item of the last login; it may be empty or name nobody.
    const char* last;
    // The user expected in the box, who is then also the one logged in.
    const char* box;
    const char* password;
    // Expected in the box, and again in the sess column after the login, which must not change it.
    bool remember;
    // Whether the splash is expected to log this user in without a click.
    bool automatic;
};

class RememberedLoginTest : public LoginTest, public ::testing::WithParamInterface<Remembered> {};

TEST_P(RememberedLoginTest, TheLastUserComesWithItsRememberedLogin)
{
    const Remembered c = GetParam();
    // The last two values of a row are sess and resess, the remembered and the automatic login.
    // boss comes first and is therefore the user to fall back on.
    addUsers({{"boss", "135790", 1, "1111", "1", "1"},
              {"clerk", "", 0, "1000", "1", "0"},
              {"temp", "", 0, "1000", "0", "0"}});
    writeSettings(QString("[login]\r\nitem=%1\r\n").arg(c.last));

    bool loggedInBySplash = false;
    startWithLogin([&] {
        // An automatic login has already set the result when the callback runs. Clicking the
        // button as well would log in twice, so the click below depends on it.
        loggedInBySplash = Form15->ModalResult() != mrNone;
        EXPECT_EQ(Form15->ComboBox1->Text(), c.box);
        EXPECT_EQ(Form15->Edit2->Text(), c.password);
        EXPECT_EQ(Form15->CheckBox1->Checked(), c.remember);
        EXPECT_EQ(Form15->CheckBox2->Checked(), c.automatic);
        if (!loggedInBySplash) Form15->SpeedButton1->Click();
    });

    EXPECT_EQ(loggedInBySplash, c.automatic);
    // Only the login window itself is in the log: no case brings up a message.
    EXPECT_EQ(script.Texts(), QStringList{"Form15"});
    EXPECT_EQ(copyUser(), c.box);
    EXPECT_EQ(stored(c.box, "sess"), c.remember ? "1" : "0");
    EXPECT_TRUE(settingsLines().contains(QString("item=") + c.box));
}

// An empty name and an unknown one both lead to boss, whose resess of 1 then logs in at once.
INSTANTIATE_TEST_SUITE_P(Users, RememberedLoginTest,
                         ::testing::Values(Remembered{"", "boss", "135790", true, true},
                                           Remembered{"nobody", "boss", "135790", true, true},
                                           // an empty remembered password stands for the initial one
                                           Remembered{"clerk", "clerk", "480915", true, false},
                                           // nothing remembered, no password: an empty box logs in
                                           Remembered{"temp", "temp", "", false, false}));

TEST_F(LoginTest, ChoosingAUserAppliesItsRememberedLoginAndOnlyTheMainAccountLogsInAutomatically)
{
    // Only clerk has a remembered and automatic login, so a value that stays behind when the
    // choice changes to boss is noticed.
    addUsers({{"boss", "135790", 1, "1111", "0", "0"}, {"clerk", "2468", 0, "1000", "1", "1"}});

    startWithLogin([&] {
        Form15->ComboBox1->SetText("clerk");
        Form15->ComboBox1CloseUp(Form15->ComboBox1);
        EXPECT_EQ(Form15->Edit2->Text(), "2468");
        EXPECT_TRUE(Form15->CheckBox1->Checked());
        EXPECT_TRUE(Form15->CheckBox2->Checked());
        // clerk's automatic login is shown, but only the main account may switch it in this
        // window.
        EXPECT_FALSE(Form15->CheckBox2->Enabled());

        Form15->ComboBox1->SetText("boss");
        Form15->ComboBox1CloseUp(Form15->ComboBox1);
        // boss has a password, but with sess 0 it must not be filled in, and clerk's must not stay
        // in the box.
        EXPECT_EQ(Form15->Edit2->Text(), "");
        EXPECT_FALSE(Form15->CheckBox1->Checked());
        EXPECT_TRUE(Form15->CheckBox2->Enabled());

        // The answer is queued first because the message opens inside the handler, which returns
        // only after it is closed.
        script.Answer(IDOK);
        Form15->CheckBox2MouseDown(Form15->CheckBox2, mbLeft, {}, 5, 5);
        EXPECT_TRUE(Form15->CheckBox2->Checked());
        // An automatic login needs a remembered password, so ticking one box ticks the other too.
        EXPECT_TRUE(Form15->CheckBox1->Checked());
        EXPECT_EQ(script.Texts().last(), "已设置为自动登录，将不再显示登录界面，可在基础设置-权限设置中取消自动登录！");

        Form15->Edit2->SetText("135790");
        Form15->SpeedButton1->Click();
    });

    EXPECT_EQ(copyUser(), "boss");
    EXPECT_EQ(stored("boss", "resess"), "1");
    // Looking at clerk and then logging in as boss must leave clerk's own setting alone.
    EXPECT_EQ(stored("clerk", "resess"), "1");
}

// A user name GBK cannot hold is remembered as typed: the next login, which finds
// the remembered user by name, comes back to this user and not to the first one.
TEST_F(LoginTest, AUserNameGbkCannotHoldIsRememberedAsTyped)
{
    const QString flower = QStringLiteral("小美🌸");
    addUsers({{"boss", "135790", 1}, {"小美🌸", "2468"}});

    startWithLogin([&] { logIn(flower, "2468"); });

    EXPECT_EQ(copyUser(), flower);
    // Read through the ini class rather than as raw lines, so the check is that the name comes
    // back whole, whatever form it has in the file.
    EXPECT_EQ(TIniFile(file("zered.dba")).ReadString("login", "item", QString()), flower);
}

TEST_F(LoginTest, ASettingsFileThatCannotBeWrittenDoesNotKeepTheSellerOut)
{
    addUsers({{"boss", "135790", 1}});
    // The file has to go first: a directory cannot be made where a file has the same name.
    QFile::remove(file("zered.dba"));
    ASSERT_TRUE(QDir().mkpath(file("zered.dba")));  // neither read nor replaced, even by the super-user

    startWithLogin([&] {
        // No user is chosen here. With no settings to read, the first user is already in the box.
        Form15->Edit2->SetText("135790");
        Form15->SpeedButton1->Click();
    });

    EXPECT_EQ(script.Texts(), QStringList{"Form15"});
    EXPECT_EQ(copyUser(), "boss");
}

TEST_F(LoginTest, AWrongPasswordHintsOrAsksForTheCaptchaWhichIsThenRequired)
{
    // An empty password and the initial one each earn a hint when a wrong password is typed; boss
    // has a password of his own and gets the captcha.
    addUsers({{"boss", "135790", 1}, {"nopass", ""}, {"initial", "480915"}});

    startWithLogin([&] {
        const struct {
            const char* user;
            const char* message;
        } hints[] = {{"nopass", "  初始密码为空，无需输入密码！  "}, {"initial", "  初始密码为480915  "}};
        for (const auto& hint : hints) {
            script.Answer(IDOK);
            logIn(hint.user, "111");
            EXPECT_EQ(script.Texts().last(), hint.message);
            EXPECT_TRUE(allVisible(captchaControls(), false)) << hint.user;
        }

        script.Answer(IDOK);
        logIn("boss", "111");
        EXPECT_EQ(script.Texts().last(), "      密码错误！    ");
        EXPECT_TRUE(allVisible(captchaControls(), true));
        EXPECT_TRUE(Form15->Label10->Visible());  // the first user is the main account
        // The wrong password stays in the box after the message.
        EXPECT_EQ(Form15->Edit2->Text(), "111");
        // The text is a leading 1 followed by the four digits shown. With "14702" the labels read
        // 4, 7, 0 and 2, and each sits lower by its own digit: tops 113, 116, 109 and 111.
        ASSERT_EQ(captchaText.size(), 5);
        EXPECT_EQ(captchaText[0], '1');
        const TLabel* digits[] = {Form15->Label5, Form15->Label6, Form15->Label7, Form15->Label8};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(digits[i]->Caption(), captchaText.mid(i + 1, 1));
            EXPECT_EQ(digits[i]->Top(), 109 + captchaText[i + 1].digitValue());
        }

        // From now on the captcha comes first, whatever the password.
        script.Answer(IDOK);
        // Three of the four digits, with the right password, so only the captcha can be the reason
        // for the refusal.
        Form15->Edit1->SetText(captchaText.mid(1, 3));
        logIn("boss", "135790");
        EXPECT_EQ(script.Texts().last(), "   验证码错误！  ");
        EXPECT_TRUE(Form15->Visible());

        // The digits are read again after the refusal, so this works whether or not a new captcha
        // was drawn.
        Form15->Edit1->SetText(captchaText.mid(1, 4));
        logIn("boss", "135790");
    });

    // The login window, two hints, one wrong password and one wrong captcha make five; the login
    // that succeeds adds none.
    EXPECT_EQ(script.Texts().size(), 5);
    EXPECT_EQ(copyUser(), "boss");
}

TEST_F(LoginTest, RecoveryKeepsTheOldPasswordUntilTheVendorSiteHasSentTheNewOne)
{
    FakeWebService vendor;
    setServiceAddressOverride(Service::Vendor, vendor.url("/"));
    // Two answers for the same path are given out in order: the first request fails, the second
    // succeeds.
    vendor.answer("/notebsv.php", FakeAnswer::gbk("error", 500));
    vendor.answer("/notebsv.php", FakeAnswer::gbk("ok"));
    addUsers({{"boss", "135790", 1, "1111", "0", "0", "boss@shop.cn"}});

    startWithLogin([&] {
        script.Answer(IDOK);
        // A wrong password comes first because it brings up both the captcha and the recovery
        // label.
        logIn("boss", "111");
        Form15->Edit1->SetText(captchaText.mid(1, 4));

        script.Answer(IDOK);
        Form15->Label10->Click();
        EXPECT_EQ(script.Texts().last(), "网络连接失败！");
        // The old password must still be stored after the failure, or the user would be locked out
        // by a mail that was never sent.
        EXPECT_EQ(stored("boss", "pass"), "135790");
        EXPECT_FALSE(Form3->Visible());

        // The digits typed before the failed request still count. No answer is queued, because
        // success is shown in Form3 and not in a message box.
        Form15->Label10->Click();
        const QString password = stored("boss", "pass");
        EXPECT_TRUE(password.size() == 4 && password.toInt() >= 0) << qPrintable(password);
        EXPECT_EQ(Form3->Caption(), "密码已发送至您的电子邮箱boss@shop.cn！");
        EXPECT_TRUE(Form3->Button1->Visible());
        const QList<FakeRequest> sent = vendor.requests("/notebsv.php");
        ASSERT_EQ(sent.size(), 2);
        // The fields are compared as decoded bytes, so the text has to arrive in GBK and name the
        // same password that was stored.
        EXPECT_EQ(decodedForm(sent[1].body),
                  (QMap<QByteArray, QByteArray>{{"val", "6"}, {"username", "boss@shop.cn"},
                                                {"textarea", toGbk("您的随机密码是：" + password + ",登录后请尽快修改密码。")}}));
        EXPECT_EQ(sent[1].header("Content-Type"), "application/x-www-form-urlencoded;charset=gbk");
        Form3->Button1->Click();

        // Five requests a run at most, refused or not.
        Form15->Edit1->Clear();
        // Two attempts are used up already. Three clicks without a captcha bring the count to
        // five, so the fourth meets the limit before the captcha is even asked for.
        for (int i = 0; i < 4; ++i) script.Answer(IDOK);
        for (int i = 0; i < 4; ++i) Form15->Label10->Click();
        EXPECT_EQ(script.Texts().mid(script.Texts().size() - 4),
                  QStringList({"   请输入验证码！  ", "   请输入验证码！  ", "   请输入验证码！  ", "已超过今天最大找回次数！"}));

        // The new password does not lift the captcha, which is still required after the wrong one.
        Form15->Edit1->SetText(captchaText.mid(1, 4));
        logIn("boss", password);
    });

    EXPECT_EQ(copyUser(), "boss");
}

// Every way out of the login window ends the program, the main window never showing.
class ExitTest : public LoginTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExitTest, EndsTheProgramAndTellsThePrintLibrary)
{
    startWithLogin([&] {
        switch (GetParam()) {
        case 0: Form15->SpeedButton5->Click(); break;
        case 1: Form15->SpeedButton4->Click(); break;
        default: Form15->Close(); break;  // the window system's close
        }
    });

    EXPECT_TRUE(Application->Terminated());
    // This must be the last call the print library receives, whichever way the window was left.
    EXPECT_EQ(printCalls().last(), "0|0|0||0|0|0|0");
    // A main window of no width, without a border and not maximized has never been laid out for
    // showing.
    EXPECT_EQ(Form1->Width(), 0);
    EXPECT_EQ(Form1->BorderStyle(), bsNone);
    EXPECT_EQ(Form1->WindowState(), wsNormal);
    // Leaving asks no question: a confirmation would appear as a second entry.
    EXPECT_EQ(script.Texts(), QStringList{"Form15"});
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest, ::testing::Values(0, 1, 2));

TEST_F(LoginTest, ANewerNoticePromptsAfterTheLogin)
{
    // The download host offers a newer version; the relay confirms no update for it.
    FakeWebService services;
    services.answer("/files/version.txt", FakeAnswer::gbk("370"));
    services.answer("/noticea.jsp", FakeAnswer::gbk("0"));
    // Both services share one server and are told apart by path. The teardown drops the overrides,
    // so no later test calls a server that ended with this one.
    setServiceAddressOverride(Service::Download, services.url());
    setServiceAddressOverride(Service::Relay, services.url());
    startWithLogin([&] {
        waitForStartQuestions();   // the host answers within the splash's ticks
        // Queued before the click because the notice opens on the way out of the login, after the
        // window has gone.
        script.Answer(IDOK);
        Form15->SpeedButton1->Click();
        EXPECT_FALSE(Form15->Visible());
    });

    EXPECT_EQ(script.Texts().last(), "有新的重要公告发布，请注意查看,查看后将不再提示！");
}
