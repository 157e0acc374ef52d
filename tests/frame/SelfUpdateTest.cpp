// The self-update road: the update button, the download step with its relay fallback
// and its failure, and the hand-over to the upgrade tool.
#include "AppFixture.h"
#include "BoundByFileModes.h"
#include "ExitQuestion.h"
#include "WithoutNetworkLibrary.h"
#include "FakeWebService.h"
#include "FolderState.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm22.h"
#include "TForm3.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <map>

namespace {
// An archive of these files, as the download host would serve it.
QByteArray zip(const std::map<QString, QByteArray>& files)
{
    QTemporaryDir packing;
    QStringList args{"a", "app.zip"};
    for (const auto& [name, bytes] : files) {
        QFile f(packing.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        args << name;
    }
    if (runArchiver(args, packing.path()) != 0) return {};
    QFile archive(packing.filePath("app.zip"));
    return archive.open(QIODevice::ReadOnly) ? archive.readAll() : QByteArray();
}
}

class SelfUpdateTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setServiceAddressOverride(Service::Download, service.url("/"));
        setServiceAddressOverride(Service::Relay, service.url("/relay/"));
        setServiceAddressOverride(Service::Reinstall, "http://reinstall.example/tessaly.html");
        // Programs and pages are only noted; the archiver runs.
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            if (call.kind == ShellCall::RunArchiver) return std::nullopt;
            shellCalls.push_back(call);
            return 0;
        });
        answerStartUp();
        createMainWindow();
        Application->CreateForm(Form3);
        waitForStartQuestions();
        shellCalls.clear();
    }
    // What the download host answers to the start's version check: a newer version in
    // the same tens, which the update button offers and the start leaves alone.
    virtual void answerStartUp() { service.answer("/files/version.txt", FakeAnswer::gbk("361")); }
    void TearDown() override
    {
        setShellRecorder({});
        clearServiceAddressOverrides();
        updateAnswer.clear();
        AppTest::TearDown();
    }

    // The update button with a newer version on offer, as the seller presses it.
    void pressUpdate() { Form1->SpeedButton35->Click(); }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray contents(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeWebService service;
    std::vector<ShellCall> shellCalls;
    DialogScript script;
};

// The start offers a new tens version and the relay confirms it: the start-up road
// takes over from the login and runs the download.
class StartUpUpdateTest : public SelfUpdateTest {
protected:
    void answerStartUp() override
    {
        service.answer("/files/version.txt", FakeAnswer::gbk("370"));
        service.answer("/relay/noticea.jsp", FakeAnswer::gbk("1"));
    }
    // The busy window's timer runs the download, and the one message it shows is answered.
    void runStartUpUpdate()
    {
        ASSERT_EQ(Form3->Caption(), "正在做必要的下载更新，请耐心等待...");
        ASSERT_TRUE(Form3->Timer2->Enabled());
        script.Answer(IDOK);
        Form3->Timer2Timer(Form3->Timer2);
    }
};

// What the download host answers when asked for its version, at the start and again
// when the button is pressed (the start learned no version then), and what the button
// says: this program's version, none or an older one is the latest; a host that
// refuses, answers too late, fails or answers what is no version tells nothing.
struct HostVersion {
    const char* name;
    std::function<void(FakeWebService&)> answer;
    bool learned;   // a version, or none, was learned
};

void PrintTo(const HostVersion& host, std::ostream* os) { *os << host.name; }

class VersionAnswerTest : public SelfUpdateTest, public ::testing::WithParamInterface<HostVersion> {
protected:
    void answerStartUp() override { GetParam().answer(service); }
};

TEST_P(VersionAnswerTest, TheButtonSaysWhatItLearnedAndDoesNothingElse)
{
    Form1->SpeedButton21->Click();   // the feedback page, its form open
    Form1->SpeedButton36->Click();
    ASSERT_TRUE(Form1->Panel38->Visible());
    script.Answer(IDOK);

    Form1->SpeedButton35->Click();

    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, GetParam().learned ? "已是最新版本，无需升级！" : "数据获取失败！请检查网络是否已连接？");
    EXPECT_EQ(script.Log()[0].caption, "提示");
    EXPECT_EQ(script.Log()[0].flags, MB_OK);
    EXPECT_FALSE(Form1->Panel38->Visible());
    EXPECT_TRUE(QFile::exists(file("libprint.so")));
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer2->Enabled());
}

// A host that answers the start's question with what is no version, then as the row says.
void afterGarbage(FakeWebService& service, const FakeAnswer& answer)
{
    service.answer("/files/version.txt", FakeAnswer::gbk("<html>"));
    service.answer("/files/version.txt", answer);
}

FakeAnswer lateBy(int ms)
{
    FakeAnswer answer = FakeAnswer::gbk("361");
    answer.delayMs = ms;
    return answer;
}

INSTANTIATE_TEST_SUITE_P(
    HostAnswers, VersionAnswerTest,
    ::testing::Values(
        HostVersion{"ThisVersion", [](FakeWebService& s) { s.answer("/files/version.txt", FakeAnswer::gbk("360")); }, true},
        HostVersion{"None", [](FakeWebService& s) { s.answer("/files/version.txt", FakeAnswer::gbk("")); }, true},
        HostVersion{"AnOlderOne", [](FakeWebService& s) { s.answer("/files/version.txt", FakeAnswer::gbk("350")); }, true},
        HostVersion{"Refused", [](FakeWebService&) { setServiceAddressOverride(Service::Download, "http://127.0.0.1:1/"); },
                    false},
        // The start is not held up long by its question, nor is the button.
        HostVersion{"PastTheTimeOut", [](FakeWebService& s) { afterGarbage(s, lateBy(6000)); }, false},
        HostVersion{"AnErrorPage", [](FakeWebService& s) { afterGarbage(s, FakeAnswer::gbk("361", 500)); }, false},
        HostVersion{"NoVersionNumber", [](FakeWebService& s) { s.answer("/files/version.txt", FakeAnswer::gbk("<html>")); },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelfUpdateTest, TheButtonClearsAnEarlierUpdatesLeftoversAndStartsTheDownloadStep)
{
    ASSERT_TRUE(QDir().mkpath(file("update.new")));
    writeFile("tessdesk.old", "kept by an earlier update");

    pressUpdate();

    EXPECT_TRUE(Form3->Visible());
    EXPECT_EQ(Form3->Caption(), "正在下载，请耐心等待...");
    EXPECT_TRUE(QFile::exists(file("libprint.so")));   // the running program's files stay
    EXPECT_FALSE(QFileInfo::exists(file("update.new")));
    EXPECT_FALSE(QFile::exists(file("tessdesk.old")));
    EXPECT_TRUE(Form3->Timer2->Enabled());
    EXPECT_TRUE(script.Log().empty());
}

// Only the program's own files are taken from the archive, apart from the program
// folder; the seller's order database in it stays as it is.
TEST_F(SelfUpdateTest, AnArchiveFromTheRelaysAddressIsCheckedApartAndHandedOver)
{
    const QByteArray orders = contents("order.dba");
    const QByteArray archive = zip({{"update", "new tool"}, {"tessdesk", "new program"}, {"libprint.so", "new library"},
                                    {"order.dba", "not the seller's orders"}, {"zered.dba", "[secm]\ndays=0\n"}});
    service.answer("/files/app.zip", FakeAnswer::utf8("gone", 404));
    service.answer("/relay/noticeb.jsp", FakeAnswer::gbk(" " + service.url("/mirror/app.zip") + "\r\n"));
    service.answer("/mirror/app.zip", FakeAnswer{archive, 200, 0, "application/zip"});
    pressUpdate();
    const int printCallsBefore = printCalls().size();

    Form3->Timer2Timer(Form3->Timer2);

    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(service.requests("/relay/noticeb.jsp").value(0).body, QByteArray());
    EXPECT_FALSE(QFileInfo::exists(file("app.zip")));   // unpacked: the tool needs the checked files only
    EXPECT_EQ(contents("order.dba"), orders);
    EXPECT_NE(contents("zered.dba"), "[secm]\ndays=0\n");
    EXPECT_NE(contents("libprint.so"), "new library");   // replaced only once the program has ended
    EXPECT_EQ(contents("update"), "new tool");           // the new tool finishes the update
    EXPECT_EQ(QDir(file("update.new")).entryList(QDir::Files, QDir::Name),
              (QStringList{"checked", "libprint.so", "tessdesk"}));
    EXPECT_FALSE(Form3->Timer2->Enabled());
    ASSERT_TRUE(Form3->Timer1->Enabled());

    Form3->Timer1Timer(Form3->Timer1);

    EXPECT_FALSE(Form3->Timer1->Enabled());
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].kind, ShellCall::StartProgram);
    EXPECT_EQ(shellCalls[0].program, file("update"));
    EXPECT_EQ(shellCalls[0].args, QStringList{"1514"});
    EXPECT_EQ(shellCalls[0].workDir, dir.path());
    EXPECT_FALSE(shellCalls[0].hidden);
    EXPECT_TRUE(shellCalls[0].withMark);   // no start comes between the program's end and the tool
    EXPECT_EQ(printCalls().mid(printCallsBefore), QStringList{"0|0|0||0|0|0|0"});
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(script.Log().empty());  // no close query on this road
}

// An archive cut short in the download, or one without the program: the update says so,
// the program folder stays whole, and the start goes on to the login.
class BadArchiveTest : public StartUpUpdateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadArchiveTest, KeepsTheProgramWholeAndGivesTheStartBackToTheLogin)
{
    const QByteArray whole = zip({{"update", "new tool"}, {"tessdesk", QByteArray(64 * 1024, 'P')},
                                  {"libprint.so", QByteArray(64 * 1024, 'L')}});
    const std::map<QString, QByteArray> archives = {
        {"CutShort", whole.left(whole.size() / 2)},
        {"WithoutTheProgram", zip({{"libprint.so", "new library"}, {"order.dba", "x"}})},
        {"NoArchive", QByteArray("<html>busy</html>")}};
    service.answer("/files/app.zip", FakeAnswer{archives.at(GetParam()), 200, 0, "application/zip"});
    const QByteArray library = contents("libprint.so"), tool = contents("update");
    runStartUpUpdate();

    EXPECT_EQ(script.Texts(), QStringList{"更新包不完整或已损坏，本次未能更新，程序保持原样！"});
    EXPECT_EQ(contents("libprint.so"), library);
    EXPECT_EQ(contents("update"), tool);
    EXPECT_FALSE(QFileInfo::exists(file("update.new")));
    EXPECT_FALSE(QFileInfo::exists(file("app.zip")));   // nothing of the refused archive stays
    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_EQ(Form22->updatePending, 0);
    EXPECT_TRUE(Form22->Timer1->Enabled());   // the splash hands over to the login
    EXPECT_FALSE(Form3->Visible());
}

INSTANTIATE_TEST_SUITE_P(Archives, BadArchiveTest, ::testing::Values("CutShort", "WithoutTheProgram", "NoArchive"));

TEST_F(SelfUpdateTest, ARefusedArchiveFromTheButtonEndsWithTheBusyWindowGone)
{
    service.answer("/files/app.zip", FakeAnswer{QByteArray("<html>busy</html>"), 200, 0, "application/zip"});
    const QByteArray library = contents("libprint.so");
    pressUpdate();
    script.Answer(IDOK);

    Form3->Timer2Timer(Form3->Timer2);

    EXPECT_EQ(script.Texts(), QStringList{"更新包不完整或已损坏，本次未能更新，程序保持原样！"});
    EXPECT_EQ(contents("libprint.so"), library);
    EXPECT_FALSE(QFileInfo::exists(file("app.zip")));
    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(SelfUpdateTest, AnArchiveOnASlowLineArrivesWhateverTheRequestTimeOut)
{
    QByteArray payload;
    for (int i = 0; i < 1024; ++i) payload += QByteArray::number(i * 7919 % 10007).toHex();
    const QByteArray archive = zip({{"update", "new tool"}, {"tessdesk", payload}});
    service.answer("/files/app.zip", FakeAnswer{archive, 200, 0, "application/zip", 150});   // about a second
    Form1->IdHTTP1->SetTimeout(300);   // what a small request may take
    pressUpdate();

    Form3->Timer2Timer(Form3->Timer2);

    EXPECT_EQ(contents("update.new/tessdesk"), payload);
    EXPECT_FALSE(QFileInfo::exists(file("app.zip")));
    EXPECT_TRUE(Form3->Timer1->Enabled());
    EXPECT_TRUE(service.requests("/relay/noticeb.jsp").isEmpty());
    EXPECT_TRUE(script.Log().empty());
}

// The seller presses × during the update's download: as it starts, halfway through, or
// at its end (the archive unpacked and checked, the upgrade tool about to be started),
// and answers 是. The program ends, and no package stays in its folder; what the
// upgrade tool works from, the checked files, stays for it.
enum class DownloadMoment { Start, Middle, End };

class StopDuringDownloadTest : public AppTest, public ::testing::WithParamInterface<DownloadMoment> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setServiceAddressOverride(Service::Download, service.url("/"));
        setServiceAddressOverride(Service::Relay, service.url("/relay/"));
        service.answer("/files/version.txt", FakeAnswer::gbk("361"));
        // The upgrade tool is only noted; the archiver runs.
        setShellRecorder([](const ShellCall& call) -> std::optional<int> {
            return call.kind == ShellCall::RunArchiver ? std::nullopt : std::optional<int>(0);
        });
        answerLogin(script);
        startProgram();
        waitForStartQuestions();
    }
    void TearDown() override
    {
        setShellRecorder({});
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    FakeWebService service;
    DialogScript script;
};

TEST_P(StopDuringDownloadTest, LeavesNoPackageBehind)
{
    QByteArray payload;   // does not pack small: the archive takes a while on the slow line
    for (int i = 0; i < 8192; ++i) payload += QByteArray::number(quint32(i) * 2654435761u, 36);
    const QByteArray archive = zip({{"update", "new tool"}, {"tessdesk", payload}});
    service.answer("/files/app.zip", FakeAnswer{archive, 200, 0, "application/zip", 20});
    Form1->SpeedButton35->Click();   // 软件升级: the busy window's timer runs the download
    ExitQuestion question(script, ExitAnswer::Yes);
    const DownloadMoment moment = GetParam();
    question.closeWhen([&] {
        switch (moment) {
        case DownloadMoment::Start: return !service.requests("/files/app.zip").isEmpty();
        case DownloadMoment::Middle: return service.sent("/files/app.zip") >= archive.size() / 2;
        case DownloadMoment::End: return Form3->Timer1->Enabled();
        }
        return false;
    }, {});
    ExitQuestion::runUntil([] { return Application->Terminated(); });

    ASSERT_TRUE(Application->Terminated());
    EXPECT_FALSE(QFileInfo::exists(file("app.zip")));
    EXPECT_EQ(QDir(file("update.new")).entryList(QDir::Files, QDir::Name), (QStringList{"checked", "tessdesk"}));
    QFile tool(file("update"));
    ASSERT_TRUE(tool.open(QIODevice::ReadOnly));
    EXPECT_EQ(tool.readAll(), "new tool");
}

std::string momentName(const ::testing::TestParamInfo<DownloadMoment>& info)
{
    const char* const names[] = {"Start", "Middle", "End"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, StopDuringDownloadTest,
                         ::testing::Values(DownloadMoment::Start, DownloadMoment::Middle, DownloadMoment::End), momentName);

// The archive does not arrive: neither address answers, or the disk cannot take it.
class FailedDownloadTest : public SelfUpdateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedDownloadTest, KeepsThePrintLibraryForTheNextStartAndUnpacksNothing)
{
    const bool diskFull = GetParam();
    if (diskFull) {
        service.answer("/files/app.zip", FakeAnswer{QByteArray("PK-archive"), 200, 0, "application/zip"});
        ASSERT_TRUE(QDir().mkpath(file("app.zip")));  // stands in for a full disk: no file can take its place
    } else {
        service.answer("/files/app.zip", FakeAnswer::utf8("gone", 404));
        service.answer("/relay/noticeb.jsp", FakeAnswer::gbk(service.url("/mirror/app.zip")));  // also 404
    }
    pressUpdate();
    script.Answer(IDOK);

    Form3->Timer2Timer(Form3->Timer2);

    EXPECT_EQ(script.Texts(),
              QStringList{"下载更新包失败，请到打开网址http://reinstall.example/tessaly.html下载软件重新安装！"});
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].kind, ShellCall::OpenDocument);
    EXPECT_EQ(shellCalls[0].program, "http://reinstall.example/tessaly.html");
    EXPECT_TRUE(QFile::exists(file("libprint.so")));
    EXPECT_FALSE(QFile::exists(file("libprintold.so")));
    EXPECT_FALSE(QFileInfo(file("app.zip")).isFile());
    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_FALSE(Form3->Timer2->Enabled());
    EXPECT_FALSE(Form3->Visible());  // the busy window does not stay up for good
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedDownloadTest, ::testing::Values(false, true));

TEST_F(StartUpUpdateTest, AFailedDownloadAtStartGivesTheStartBackToTheLogin)
{
    // Neither the host nor the relay has the archive.
    runStartUpUpdate();

    EXPECT_EQ(script.Log().size(), 1u);
    EXPECT_TRUE(QFile::exists(file("libprint.so")));
    EXPECT_EQ(Form22->updatePending, 0);
    EXPECT_TRUE(Form22->Timer1->Enabled());
    EXPECT_FALSE(Form3->Visible());
}

TEST_F(SelfUpdateTest, AnUpgradeToolThatCannotStartYetIsTriedAgainAtTheNextTick)
{
    service.answer("/files/app.zip", FakeAnswer{zip({{"update", "new tool"}, {"tessdesk", "new program"}}), 200, 0,
                                                "application/zip"});
    pressUpdate();
    Form3->Timer2Timer(Form3->Timer2);
    ASSERT_TRUE(Form3->Timer1->Enabled());
    bool startable = false;  // the archiver is still writing the tool
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> {
        shellCalls.push_back(call);
        return call.kind == ShellCall::StartProgram && !startable ? 1 : 0;
    });
    const int printCallsBefore = printCalls().size();

    Form3->Timer1Timer(Form3->Timer1);

    EXPECT_TRUE(Form3->Timer1->Enabled());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(printCalls().size(), printCallsBefore);  // the library keeps its connection

    startable = true;
    Form3->Timer1Timer(Form3->Timer1);

    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_EQ(shellCalls.size(), 2u);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(SelfUpdateTest, ALibrarySetAsideAsTheOnlyCopyIsKeptByTheNextUpdate)
{
    const QByteArray library = contents("libprint.so");
    ASSERT_TRUE(QFile::rename(file("libprint.so"), file("libprintold.so")));

    pressUpdate();

    EXPECT_EQ(contents("libprint.so"), library);
    EXPECT_TRUE(Form3->Timer2->Enabled());
}

namespace {
const char* const NoNetworkLibraryFlag = "TESS_UPDATE_NO_NETWORK_LIBRARY_CHILD";
}

// On a PC whose network library cannot be loaded no version can be learned and no
// archive fetched: the button says that the library is missing rather than blaming the
// network, and the download step ends with the busy window gone and nothing unpacked.
class SelfUpdateNoNetworkLibraryChild : public SelfUpdateTest {};

// Runs only as the child of the test below.
TEST_F(SelfUpdateNoNetworkLibraryChild, TheButtonAndTheDownloadEndNamingTheLibrary)
{
    if (qEnvironmentVariableIsEmpty(NoNetworkLibraryFlag))
        GTEST_SKIP() << "run by SelfUpdateTest.WithoutTheNetworkLibraryTheUpdateSaysSo";
    script.Answer(IDOK);
    pressUpdate();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_TRUE(script.Log()[0].text.contains("libcurl")) << script.Log()[0].text.toStdString();
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer2->Enabled());

    Form3->latestVersion = "361";   // learned before the library went missing
    pressUpdate();
    ASSERT_TRUE(Form3->Timer2->Enabled());
    script.Answer(IDOK);
    Form3->Timer2Timer(Form3->Timer2);
    EXPECT_EQ(script.Log().size(), 2u);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(QFile::exists(file("app.zip")));
    EXPECT_FALSE(QFileInfo::exists(file("update.new")));
}

TEST_F(SelfUpdateTest, WithoutTheNetworkLibraryTheUpdateSaysSo)
{
    const ChildVerdict child = runWithoutNetworkLibrary(NoNetworkLibraryFlag, QStringLiteral("1"), QStringLiteral("SelfUpdateNoNetworkLibraryChild.TheButtonAndTheDownloadEndNamingTheLibrary"));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

namespace {
const char* const UnwritableFlag = "TESS_UPDATE_UNWRITABLE_CHILD";

// The folder of the program folder that cannot be written: "" is the program folder.
const char* const unwritableFolders[] = {"", "update.new/"};

std::string folderName(const ::testing::TestParamInfo<const char*>& info)
{
    return *info.param ? "TheStagingFolder" : "TheProgramFolder";
}
}

// A folder the download writes that the seller cannot write: the program folder, or the
// staging folder an earlier update left with its files. The download step names it,
// fetches nothing and writes nothing, and the busy window goes.
class SelfUpdateUnwritableChild : public SelfUpdateTest, public ::testing::WithParamInterface<const char*> {};

// Runs only as the child of the test below, as a user whom the file modes bind.
TEST_P(SelfUpdateUnwritableChild, TheDownloadNamesTheFolder)
{
    if (qEnvironmentVariableIsEmpty(UnwritableFlag)) GTEST_SKIP() << "run by SelfUpdateUnwritableTest";
    const QString folder = file(QString::fromUtf8(GetParam()));
    ASSERT_TRUE(QDir().mkpath(file("update.new")));
    writeFile("update.new/tessdesk", "left by an earlier update");
    const QFile::Permissions rights = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(folder + "probe");
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "this user writes what is read-only";
    service.answer("/files/app.zip", FakeAnswer{zip({{"update", "new tool"}, {"tessdesk", "new program"}}), 200, 0,
                                                "application/zip"});
    pressUpdate();
    const std::string before = folderState(dir.path());
    script.Answer(IDOK);

    Form3->Timer2Timer(Form3->Timer2);

    const std::string after = folderState(dir.path());
    QFile::setPermissions(folder, rights);
    EXPECT_EQ(script.Texts().join(" | ").toStdString(),
              ("以下文件夹或文件不能写入，无法下载更新包：\n\n" + folder +
               "\n\n请为当前用户开放它们的写入权限（文件去掉只读属性）后重新升级！").toStdString());
    EXPECT_TRUE(service.requests("/files/app.zip").isEmpty());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_FALSE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Folders, SelfUpdateUnwritableChild, ::testing::ValuesIn(unwritableFolders), folderName);

class SelfUpdateUnwritableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SelfUpdateUnwritableTest, TheDownloadNamesTheFolder)
{
    if (!fileModesBindAChild()) GTEST_SKIP() << "an administrator without setpriv: no user here is bound by file modes";
    const ChildVerdict child = runBoundByFileModes(
        UnwritableFlag, QStringLiteral("Folders/SelfUpdateUnwritableChild.TheDownloadNamesTheFolder/") +
                            QString::fromStdString(folderName({GetParam(), 0})));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, SelfUpdateUnwritableTest, ::testing::ValuesIn(unwritableFolders), folderName);
