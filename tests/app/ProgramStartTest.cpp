// Start and stop: the single-instance rule, the creation order, the splash's
// hand-over to the login and the close query.
#include "AppFixture.h"
#include "EncryptedOrders.h"
#include "TestTime.h"
#include "WithoutNetworkLibrary.h"
#include "FakeWebService.h"
#include "QtWindowDriver.h"
#include "Program.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm15.h"
#include "TForm16.h"
#include "TForm17.h"
#include "TForm22.h"
#include "TForm3.h"
#include "TMyThreadb.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

namespace {
const QStringList creationOrder = {"Form1",  "Form15", "Form2",  "Form17", "Form3",  "Form4",  "Form5",
                                   "Form6",  "Formqr", "Form7",  "Form8",  "Form9",  "Form10", "Form11",
                                   "Form12", "Form13", "Form14", "Form16", "Form18", "Form19", "Form20",
                                   "Form21", "Form24", "Form27", "Form28", "Form29", "Form30", "Form31"};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The single-instance mark in a folder of the test's own, so that programs and test
// runs elsewhere on the machine do not hold it.
class OwnInstanceMark {
public:
    OwnInstanceMark() : saved_(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path())); }
    ~OwnInstanceMark() { qputenv("XDG_RUNTIME_DIR", saved_); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

// The browser pages made so far: each starts the web engine's processes and graphics.
int browserPages()
{
    int pages = 0;
    for (QWidget* widget : QApplication::allWidgets()) pages += widget->inherits("QWebEngineView");
    return pages;
}

// Whether the web engine's library is loaded into the process.
bool engineLoaded()
{
    return contents(QStringLiteral("/proc/self/maps")).contains("libQt6WebEngineCore");
}

// Runs the splash timer until it stops itself; the number of ticks it took.
int ticksUntilSplashCloses()
{
    int ticks = 0;
    while (Form22->Timer1->Enabled() && ticks < 50) {
        Form22->Timer1Timer(Form22->Timer1);
        ++ticks;
    }
    return ticks;
}
}

TEST_F(AppTest, EveryWindowIsCreatedInOrderAndTheLoginWaitsInsideTheUsersWindow)
{
    QStringList created;
    QStringList existingAtLogin;
    bool splashOnDisplayFirst = false;
    setWindowCreatedHook([&](TForm* form) {
        if (created.isEmpty()) splashOnDisplayFirst = Form22->Widget()->windowHandle()->isExposed();
        created << form->Name();
    });
    DialogScript script;
    script.Modal([&](TForm* login) {
        EXPECT_EQ(login, Form15);
        EXPECT_EQ(Form22->loginShown, 1);
        existingAtLogin = created;
    }, mrOk);

    startProgram();

    EXPECT_EQ(created, creationOrder);
    EXPECT_EQ(existingAtLogin, creationOrder.mid(0, 17));  // up to the progress box
    EXPECT_TRUE(splashOnDisplayFirst);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->WindowState(), wsMaximized);
    EXPECT_EQ(Form15->designWidth, 401);
    EXPECT_EQ(Form12->shopRecNo, 1);
    EXPECT_EQ(Form1->form29Linked, 1);
    EXPECT_EQ(printCalls(), QStringList{"20|0|0||0|0|0|0"});
    EXPECT_FALSE(Application->Terminated());
}

// The windows with a browser are all created at start, but the engine inside is started
// only once the seller opens such a page after the login.
TEST_F(AppTest, TheBrowserEngineStartsAfterTheLoginWithTheFirstPageOpened)
{
    int pagesAtLogin = -1;
    bool engineAtLogin = true;
    DialogScript script;
    script.Modal([&](TForm*) {
        pagesAtLogin = browserPages();
        engineAtLogin = engineLoaded();
    }, mrOk);

    startProgram();
    Form1->Show();

    EXPECT_EQ(pagesAtLogin, 0);
    EXPECT_FALSE(engineAtLogin);
    EXPECT_EQ(browserPages(), 0);
    Form1->SpeedButton56->Click();  // the notices
    EXPECT_TRUE(Form17->Visible());
    EXPECT_EQ(browserPages(), 1);
    EXPECT_TRUE(engineLoaded());
    EXPECT_NE(Form17->CppWebBrowser1->Widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
}

// What only the network, the printers and the web pages need is loaded on its first use,
// not with the program, whose splash would otherwise wait for it.
TEST(ProgramStart, TheLibrariesOfTheNetworkThePrintersAndTheWebPagesAreNotLoadedWithTheProgram)
{
    QProcess loader;  // the dynamic loader lists what the program loads, and stops
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(builtProgramDir() + QStringLiteral("tessdesk"), {});
    ASSERT_TRUE(loader.waitForFinished(ceilingMs(30000)));
    const QByteArray loaded = loader.readAllStandardOutput();
    ASSERT_TRUE(loaded.contains("libQt6Widgets")) << loaded.toStdString();
    for (const char* library : {"libcurl", "libcups", "libQt6WebEngineCore"}) EXPECT_FALSE(loaded.contains(library)) << library;
}

// Run by the test below, in a process of its own whose loader finds only a broken copy
// of the network library.
TEST_F(AppTest, BrokenNetworkLibraryChild)
{
    if (qEnvironmentVariableIsEmpty("TESS_BROKEN_NETWORK_LIBRARY_CHILD"))
        GTEST_SKIP() << "run by ProgramStart.WithoutItsNetworkLibraryTheProgramStillStartsToTheLogin";
    bool loginShown = false;
    DialogScript script;
    script.Modal([&](TForm*) { loginShown = true; }, mrOk);

    startProgram();

    EXPECT_TRUE(loginShown);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_FALSE(Application->Terminated());
}

// The network library is loaded on its first use: a PC on which it cannot be loaded
// still starts, and the seller can work on the orders and print offline; only what
// needs the network says that it cannot.
TEST(ProgramStart, WithoutItsNetworkLibraryTheProgramStillStartsToTheLogin)
{
    const ChildVerdict child = runWithoutNetworkLibrary("TESS_BROKEN_NETWORK_LIBRARY_CHILD", QStringLiteral("1"), QStringLiteral("AppTest.BrokenNetworkLibraryChild"));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

// A start that cannot finish ends before any other window: their create handlers would
// work on databases it never opened.
TEST_F(AppTest, AnEndRequestedDuringCreationMakesNoFurtherWindow)
{
    collectUnexpectedDialogs = true;
    QFile::remove(file("order.dba"));
    QStringList created;
    setWindowCreatedHook([&](TForm* form) { created << form->Name(); });
    DialogScript script;  // nothing answered: every box is collected

    startProgram();

    EXPECT_EQ(created, QStringList{"Form1"});
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(unexpectedDialogs, QStringList{"文件缺失，请重新安装程序！"});
    EXPECT_FALSE(script.Texts().contains("Form15"));  // no login once the end is requested
    EXPECT_EQ(printCalls(), QStringList{});
}

TEST_F(AppTest, ASecondStartWithoutArgumentOnlySaysSo)
{
    OwnInstanceMark mark;
    SingleInstance running;
    if (!running.tryLock()) GTEST_SKIP() << "a running program holds the single-instance mark";
    DialogScript script;
    script.Answer(IDOK);

    EXPECT_EQ(WinMain(QString()), 0);

    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].caption, "Tessaly");
    EXPECT_EQ(script.Log()[0].text, "软件已经启动，不能重复打开！");
    EXPECT_EQ(script.Log()[0].flags, MB_OK);
    EXPECT_EQ(Form22, nullptr);
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(AppTest, ASecondStartWithAnArgumentStartsBesideTheRunningOne)
{
    OwnInstanceMark mark;
    SingleInstance running;
    if (!running.tryLock()) GTEST_SKIP() << "a running program holds the single-instance mark";
    QStringList created;
    // The event loop ends at once once every window exists.
    setWindowCreatedHook([&](TForm* form) {
        created << form->Name();
        if (created.size() == creationOrder.size()) Application->Terminate();
    });
    DialogScript script;
    answerLogin(script);
    // The running instance's download and import in hand are not the beside one's to clear.
    const QStringList inHand{file("app.zip"), orderListPath(dir.path())};
    for (const QString& path : inHand) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("in hand");
    }

    EXPECT_EQ(WinMain(QStringLiteral("-h")), 0);

    EXPECT_EQ(created, creationOrder);
    EXPECT_FALSE(script.Texts().contains("软件已经启动，不能重复打开！"));
    EXPECT_EQ(Application->MainForm(), Form1);
    for (const QString& path : inHand) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

// The instance started with an argument holds the mark too: once the first instance
// has ended, a plain start is still refused and the updater still waits for it.
TEST_F(AppTest, AnInstanceStartedBesideKeepsTheProgramRunningAfterTheFirstEnds)
{
    OwnInstanceMark mark;
    SingleInstance first;
    if (!first.tryLock()) GTEST_SKIP() << "a running program holds the single-instance mark";
    bool plainStartRefused = false;
    int probeFromAnotherProcess = -1;
    setWindowCreatedHook([&](TForm* form) {
        if (form->Name() != creationOrder.last()) return;  // every window exists: this instance runs
        first.unlock();
        plainStartRefused = !SingleInstance().tryLock();
        probeFromAnotherProcess = QProcess::execute("flock", {"-n", SingleInstance::lockFilePath(), "true"});
        Application->Terminate();
    });
    DialogScript script;
    answerLogin(script);

    EXPECT_EQ(WinMain(QStringLiteral("-h")), 0);

    EXPECT_TRUE(plainStartRefused);
    EXPECT_EQ(probeFromAnotherProcess, 1);  // held
}

// A merge pass still running when the program ends reports to the windows and writes
// orders: the program ends only after it, with its windows whole.
TEST_F(AppTest, TheProgramEndsOnlyAfterARunningMergePass)
{
    OwnInstanceMark mark;
    SingleInstance running;
    if (!running.tryLock()) GTEST_SKIP() << "a running program holds the single-instance mark";
    setWindowCreatedHook([&](TForm* form) {
        if (form->Name() != creationOrder.last()) return;
        startMergeThread();
        Application->Terminate();
    });
    DialogScript script;
    answerLogin(script);

    EXPECT_EQ(WinMain(QStringLiteral("-h")), 0);

    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->mergeThread, nullptr) << "the program ended with the pass still running";
}

TEST_F(AppTest, ClosingAnsweredNoWritesNothingAndKeepsRunning)
{
    DialogScript script;
    answerLogin(script);
    startProgram();
    const QByteArray settingsBefore = contents(file("zered.dba"));
    const QStringList callsBefore = printCalls();
    Form1->Edit20->SetText("9");

    script.Answer(IDNO);
    Form1->Close();

    ASSERT_EQ(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].caption, "提示信息");
    EXPECT_EQ(script.Log()[1].text, "确定要退出程序吗？");
    EXPECT_EQ(script.Log()[1].flags, MB_YESNO);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(contents(file("zered.dba")), settingsBefore);
    EXPECT_EQ(printCalls(), callsBefore);
    EXPECT_TRUE(Form1->ADOConnection1->Connected());
}

TEST_F(AppTest, ClosingAnsweredYesTellsThePrintLibraryWritesTheSettingsAndEnds)
{
    DialogScript script;
    answerLogin(script);
    startProgram();
    Form1->Edit20->SetText("9");

    script.Answer(IDYES);
    Form1->Close();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(printCalls().last(), "0|0|0||0|0|0|0");
    EXPECT_TRUE(settingsLines().contains("days=9"));
    EXPECT_FALSE(Form1->ADOConnection1->Connected());
}

TEST_F(AppTest, WithoutThePrintLibraryStartUpGoesOnAndClosingStillWritesTheSettings)
{
    removePrintLibrary();
    DialogScript script;
    script.Answer(IDOK);
    answerLogin(script);
    startProgram();

    EXPECT_EQ(script.Texts().first(), "文件缺失，请重新安装程序！");
    EXPECT_EQ(Form1->taskKeysFn, nullptr);
    EXPECT_EQ(Form1->md5BasegwFn, nullptr);
    EXPECT_FALSE(Application->Terminated());

    script.Answer(IDYES);
    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(settingsLines().contains("days=1"));
}

TEST_F(AppTest, APrintLibraryLeftSetAsideByACutOffUpdateIsPutBackAndBound)
{
    ASSERT_TRUE(QFile::rename(file("libprint.so"), file("libprintold.so")));
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_EQ(script.Texts(), QStringList{"Form15"});  // no "file missing"
    EXPECT_NE(Form1->taskKeysFn, nullptr);
    EXPECT_TRUE(QFile::exists(file("libprint.so")));
    EXPECT_FALSE(QFile::exists(file("libprintold.so")));
}

// The splash closes at the first tick after the login was shown once its bar is
// full: 139 scaled pixels, growing by 20 scaled pixels a tick.
class SplashTest : public AppTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SplashTest, ClosesOnceTheBarIsFullAndRevealsTheLogin)
{
    const auto [ppi, fullWidth] = GetParam();
    Screen->SetPixelsPerInch(ppi);
    DialogScript script;
    answerLogin(script);
    startProgram();
    // The running timer may have ticked already while a loaded machine started up.
    Form22->Image2->SetWidth(6 * ppi / 96);

    EXPECT_EQ(ticksUntilSplashCloses(), 8);
    EXPECT_EQ(Form22->Image2->Width(), fullWidth);
    EXPECT_FALSE(Form22->Visible());
    EXPECT_EQ(Form15->Width(), Form15->designWidth);
    EXPECT_EQ(Form15->Left(), (1920 - Form15->designWidth) / 2);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SplashTest, ::testing::Values(std::pair{96, 146}, std::pair{120, 182}));

// The start offers a new tens version and the relay confirms it: the download and the
// upgrade tool take over, and the login is never uncovered.
TEST_F(AppTest, AnUpdateConfirmedAtStartTakesOverWithoutTheLogin)
{
    QTemporaryDir packing;
    for (const char* name : {"update", "tessdesk"}) {
        QFile f(packing.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("new ") + name);
    }
    ASSERT_EQ(runArchiver({"a", "app.zip", "update", "tessdesk"}, packing.path()), 0);
    FakeWebService service;
    service.answer("/files/version.txt", FakeAnswer::gbk("370"));
    service.answer("/relay/noticea.jsp", FakeAnswer::gbk("1"));
    service.answer("/files/app.zip", FakeAnswer{contents(packing.filePath("app.zip")), 200, 0, "application/zip"});
    setServiceAddressOverride(Service::Download, service.url("/"));
    setServiceAddressOverride(Service::Relay, service.url("/relay/"));
    std::vector<ShellCall> started;
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> {
        if (call.kind == ShellCall::RunArchiver) return std::nullopt;
        started.push_back(call);
        return 0;
    });
    DialogScript script;
    answerLogin(script);   // waits at no width behind the splash

    startProgram();
    const bool handedOver = QtWindowDriver::waitFor([] { return Application->Terminated(); }, 30000);
    setShellRecorder({});
    clearServiceAddressOverrides();

    ASSERT_TRUE(handedOver);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, file("update"));
    EXPECT_EQ(started[0].args, QStringList{"1514"});
    EXPECT_EQ(contents(file("update")), "new update");
    EXPECT_EQ(Form22->updatePending, 1);
    EXPECT_EQ(Form15->Width(), 0);
    EXPECT_FALSE(Form22->Timer1->Enabled());
}

TEST_F(AppTest, TheSplashAppliesTheRememberedLoginOfTheUsersRow)
{
    struct Case {
        const char* sess;
        const char* resess;
        const char* pass;
        const char* password;  // in the password box afterwards
        bool remember;
        bool automatic;
        int loginClicks;
    };
    const Case cases[] = {
        {"0", "1", "", "480915", true, true, 1},        // automatic login with the initial password
        {"1", "1", "135790", "135790", true, true, 1},
        {"1", "0", "", "480915", true, false, 0},       // remembered: filled in, no login
        {"1", "", "135790", "135790", true, false, 0},
        {"0", "0", "135790", "", false, false, 0},
    };
    DialogScript script;
    answerLogin(script);
    startProgram();
    int clicks = 0;
    Form15->SpeedButton1->OnClick = [&](TObject*) { ++clicks; };

    for (const Case& c : cases) {
        SCOPED_TRACE(QString("sess %1 resess %2 pass %3").arg(c.sess, c.resess, c.pass).toStdString());
        execSql("order.dba", QString("delete from userid; insert into userid (user,pass,sess,resess,bz,\"index\") "
                                     "values ('admin','%1','%2','%3',1,1)").arg(c.pass, c.sess, c.resess));
        Form16->ADOQuery1->Close();
        Form16->ADOQuery1->Open();
        Form15->Edit2->SetText(QString());
        Form15->CheckBox1->SetChecked(false);
        Form15->CheckBox2->SetChecked(false);
        clicks = 0;
        Form22->Show();
        Form22->Image2->SetWidth(6);
        Form22->Timer1->SetEnabled(true);

        ticksUntilSplashCloses();

        EXPECT_EQ(Form15->Edit2->Text(), c.password);
        EXPECT_EQ(Form15->rememberedPassword, c.password);
        EXPECT_EQ(Form15->CheckBox1->Checked(), c.remember);
        EXPECT_EQ(Form15->CheckBox2->Checked(), c.automatic);
        EXPECT_EQ(clicks, c.loginClicks);
    }
}
