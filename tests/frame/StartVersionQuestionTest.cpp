// The start asks the download host for its latest version without waiting for it: the
// login comes whatever the host does, and the version learned, however late, is what the
// update button and the notice button read. A close while the host is still silent ends
// the program as at any other moment.
#include "AppFixture.h"
#include "ExitQuestion.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include "ServiceAddress.h"
#include "StartUpdateCheck.h"
#include "TForm1.h"
#include "TForm15.h"
#include "TForm22.h"
#include "TForm3.h"
#include "Workers.h"

namespace {
const QString versionPath = QStringLiteral("/files/version.txt");

struct HostRow {
    const char* name;
    bool configured;       // download= is filled in
    const char* answer;    // what the host says to every version question
    bool heldUntilLogin;   // and it says it only once the login shows
    const char* learned;   // latestVersion afterwards
    bool prompted;         // the login's notice prompt came: the version was known by then
};

void PrintTo(const HostRow& row, std::ostream* os) { *os << row.name; }

class StartVersionQuestionTest : public AppTest {
protected:
    void TearDown() override
    {
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    // The program starts as the seller's does; the login, once the splash has handed over
    // to it, notes whether the version question was still unanswered, and the seller logs
    // in. A host that is not held answers within the splash's ticks; one that is speaks
    // when the test releases it.
    void start(bool configured, const char* answer, bool held, bool prompted = false)
    {
        if (configured) setServiceAddressOverride(Service::Download, host.url("/"));
        setServiceAddressOverride(Service::Relay, host.url("/relay/"));
        host.answer(versionPath, FakeAnswer::gbk(QString::fromUtf8(answer)));
        host.answer("/relay/noticea.jsp", FakeAnswer::gbk("1"));
        if (held) host.hold(versionPath);
        script.Modal([this, held, prompted](TForm*) {
            pendingAtLogin = startQuestionsPending();
            if (!held) waitForStartQuestions();
            if (prompted) script.Answer(IDOK);
            for (int ticks = 0; Form22->Timer1->Enabled() && ticks < 50; ++ticks) Form22->Timer1Timer(Form22->Timer1);
            loginUncovered = Form15->Width() == Form15->designWidth;
            Form15->SpeedButton1->Click();   // 登录, with the first user's password the splash put in
        }, mrCancel);
        startProgram();
        ASSERT_FALSE(Application->Terminated());
    }

    FakeWebService host;
    DialogScript script;
    bool pendingAtLogin = false;
    bool loginUncovered = false;
};

class HostAnswerTest : public StartVersionQuestionTest, public ::testing::WithParamInterface<HostRow> {};
}

TEST_P(HostAnswerTest, TheLoginComesFirstAndTheButtonsReadTheVersionLearned)
{
    const HostRow& row = GetParam();
    start(row.configured, row.answer, row.heldUntilLogin, row.prompted);
    EXPECT_TRUE(loginUncovered);
    EXPECT_EQ(script.Texts().contains("有新的重要公告发布，请注意查看,查看后将不再提示！"), row.prompted);
    if (row.heldUntilLogin) {
        EXPECT_TRUE(pendingAtLogin) << "the login waited for the host";
    }
    host.release(versionPath);
    waitForStartQuestions();

    EXPECT_EQ(Form3->latestVersion, QString::fromUtf8(row.learned));
    // The login came before the answer could take the start over: no update is confirmed.
    EXPECT_TRUE(host.requests("/relay/noticea.jsp").isEmpty());
    EXPECT_EQ(Form22->updatePending, 0);
    EXPECT_FALSE(Form3->Timer2->Enabled());

    // 公告: the version learned is the one the seller has now seen the notices for.
    Form1->SpeedButton56->Click();
    EXPECT_EQ(TIniFile(file("notice.ini")).ReadString("news", "item", "-"), QString::fromUtf8(row.learned));

    // 软件升级: a version learned is offered without asking again; none learned is asked for.
    const int asked = host.requests(versionPath).size();
    if (!*row.learned) script.Answer(IDOK);
    Form1->SpeedButton35->Click();
    if (*row.learned) {
        EXPECT_EQ(host.requests(versionPath).size(), asked);
        EXPECT_TRUE(Form3->Visible());
        EXPECT_EQ(Form3->Caption(), "正在下载，请耐心等待...");
        EXPECT_TRUE(Form3->Timer2->Enabled());
        Form3->Timer2->SetEnabled(false);
    } else {
        EXPECT_EQ(host.requests(versionPath).size(), asked + (row.configured ? 1 : 0));
        EXPECT_EQ(script.Texts().last(), row.configured ? QStringLiteral("数据获取失败！请检查网络是否已连接？")
                                                          : unsetServiceMessage(Service::Download));
        EXPECT_FALSE(Form3->Timer2->Enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostAnswerTest,
    ::testing::Values(HostRow{"NoServerConfigured", false, "370", false, "", false},
                      HostRow{"SlowServer", true, "370", true, "370", false},
                      HostRow{"FastServer", true, "361", false, "361", true},
                      HostRow{"GarbageAnswer", true, "<html>", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The host takes the question and says nothing: the seller's × asks at once, and 是 ends
// the program with the question still in flight, its thread known to the end as every
// worker is and stopped with them; 否 and Escape keep it, and the version comes when the
// host speaks.
class SilentHostCloseTest : public StartVersionQuestionTest, public ::testing::WithParamInterface<ExitAnswer> {};

TEST_P(SilentHostCloseTest, TheCloseIsAskedAtOnceAndEndsTheProgramCleanly)
{
    start(true, "370", true);
    ASSERT_TRUE(pendingAtLogin);
    ExitQuestion question(script, GetParam());
    question.closeWhen([] { return true; }, [] { return RunningWorker::count(); });
    ExitQuestion::runUntil([&] { return question.closedAtOnce; });

    ASSERT_TRUE(question.asked);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_EQ(Application->Terminated(), GetParam() == ExitAnswer::Yes);
    EXPECT_TRUE(startQuestionsPending());   // the host has still said nothing
    EXPECT_EQ(question.progressAsked, 1) << "the version question's thread is not among the workers the end waits for";
    if (GetParam() == ExitAnswer::Yes) {
        // The end stops it and waits for it while the windows stand; the host never speaks.
        RunningWorker::waitForAll();
        EXPECT_TRUE(startQuestionsPending());
        return;
    }

    host.release(versionPath);
    waitForStartQuestions();
    EXPECT_EQ(Form3->latestVersion, "370");
}

std::string answerName(const ::testing::TestParamInfo<ExitAnswer>& info)
{
    const char* const names[] = {"Yes", "No", "Escape"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Answers, SilentHostCloseTest,
                         ::testing::Values(ExitAnswer::Yes, ExitAnswer::No, ExitAnswer::Escape), answerName);

// A new tens version is offered while the splash still holds the login back, and the
// relay's confirmation comes only once the splash has handed over: the login the seller
// sees stays, and the update is left to the button.
TEST_F(StartVersionQuestionTest, AConfirmationAfterTheHandOverLeavesTheLoginStanding)
{
    setServiceAddressOverride(Service::Download, host.url("/"));
    setServiceAddressOverride(Service::Relay, host.url("/relay/"));
    host.answer(versionPath, FakeAnswer::gbk("370"));
    host.answer("/relay/noticea.jsp", FakeAnswer::gbk("1"));
    host.hold("/relay/noticea.jsp");
    bool askedBeforeHandOver = false;
    script.Modal([&](TForm*) {
        ExitQuestion::runUntil([&] { return !host.requests("/relay/noticea.jsp").isEmpty() || !Form22->Timer1->Enabled(); });
        askedBeforeHandOver = !host.requests("/relay/noticea.jsp").isEmpty() && Form22->Timer1->Enabled();
        for (int ticks = 0; Form22->Timer1->Enabled() && ticks < 50; ++ticks) Form22->Timer1Timer(Form22->Timer1);
        host.release("/relay/noticea.jsp");
        waitForStartQuestions();
        loginUncovered = Form15->Width() == Form15->designWidth;
        script.Answer(IDOK);   // the notices of the version learned
        Form15->SpeedButton1->Click();
    }, mrCancel);
    startProgram();

    ASSERT_TRUE(askedBeforeHandOver);
    EXPECT_TRUE(loginUncovered);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(Form22->updatePending, 0);
    EXPECT_FALSE(Form3->Timer2->Enabled());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(Form3->latestVersion, "370");
}
