// A fresh installation: services.ini as shipped, every address empty. Each road the
// seller takes to a service or page whose address is not set names the line of
// services.ini to fill, and opens nothing.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm6.h"
#include "TForm9.h"
#include "TForm12.h"
#include "TWebBrowser.h"
#include "Clipbrd.h"
#include <QDir>
#include <QFile>
#include <functional>

namespace {
// What the program folder's help holds, whether the vendor site is set or not.
enum class Help { Unset, NotFetched, Fetched };

struct HelpLink {
    const char* name;
    std::function<TLabel*()> label;
    const char* page;   // the help page it shows, within the program folder
    bool inBrowserWindow;  // shown in the program's own browser window, not the desktop's
};

const HelpLink helpLinks[] = {
    {"TemplateOwnEditing", [] { return Form2->Label9; }, "help/demo3.html", false},
    {"TemplateCustomContent", [] { return Form2->Label10; }, "help/demo8.html", false},
    {"TemplateCloudEditing", [] { return Form2->Label6; }, "help/demo6.html", false},
    {"TemplatePrintProblems", [] { return Form2->Label7; }, "help/demo7.html", false},
    {"AuthorisationShopInterface", [] { return Form6->Label57; }, "help/demo.html", true},
    {"AuthorisationOtherInterface", [] { return Form6->Label58; }, "help/demo5.html", true},
};
}  // namespace

class FreshInstallTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            if (call.kind == ShellCall::RunArchiver) return std::nullopt;
            opened << call.program;
            return 0;
        });
    }
    void TearDown() override
    {
        setShellRecorder({});
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }
    void start()
    {
        answerLogin(script);
        startProgram();
        script.ClearLog();
        opened.clear();
    }
    // The seller fills a line of services.ini in a text editor.
    void fillServiceLine(const QString& key, const QString& address)
    {
        QFile f(file("services.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        const QByteArray line = "\n" + key.toLatin1() + "=\n";
        ASSERT_TRUE(text.contains(line));
        text.replace(line, "\n" + key.toLatin1() + "=" + address.toUtf8() + "\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // The seller's action and the messages it shows; a second message is unexpected.
    QStringList messagesOf(const std::function<void()>& action)
    {
        script.ClearLog();
        script.Answer(IDOK);
        RunHandler(action);
        return script.Texts();
    }

    DialogScript script;
    FakeWebService service;
    QStringList opened;
};

// Every road from the shipped services.ini; the download row has the download host
// filled in (it offers a newer version whose archive is gone) and nothing else.
struct UnsetRoad {
    const char* name;
    const char* key;             // the line the seller is sent to fill
    bool downloadHostSet;
    std::function<void()> act;
    const char* before = "";     // what the message says first
    const char* shopType = "";   // the current shop's interface ("OTHERS": the logistics platform's)
};

class UnsetAddressTest : public FreshInstallTest, public ::testing::WithParamInterface<UnsetRoad> {};

TEST_P(UnsetAddressTest, NamesTheLineToFillAndOpensNothing)
{
    const UnsetRoad& road = GetParam();
    if (road.downloadHostSet) {
        service.answer("/files/version.txt", FakeAnswer::gbk("361"));
        service.answer("/files/app.zip", FakeAnswer::utf8("gone", 404));
        setServiceAddressOverride(Service::Download, service.url("/"));
    }
    const QByteArray shipped = [this] {
        QFile f(file("services.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(shipped.contains("\nvendor=\n") && shipped.contains("\ndownload=\n") && shipped.contains("\nreinstall=\n"));
    if (*road.shopType) execSql("order.dba", QStringLiteral("update tuser set type='%1'").arg(QString::fromLatin1(road.shopType)));
    start();
    const QStringList programFiles = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    Clipboard()->SetAsText("before");

    const QStringList shown = messagesOf(road.act);

    EXPECT_EQ(shown, QStringList{QString::fromUtf8(road.before) + unsetServiceMessage(QString::fromLatin1(road.key))});
    EXPECT_TRUE(opened.isEmpty()) << opened.join('\n').toStdString();
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer1->Enabled());
    EXPECT_FALSE(Form9->Visible());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), programFiles);
    EXPECT_EQ(Clipboard()->AsText(), "before");   // no placeholder to paste anywhere
}

INSTANTIATE_TEST_SUITE_P(
    Roads, UnsetAddressTest,
    ::testing::Values(
        UnsetRoad{"UpdateButton", Service::Download, false, [] { Form1->SpeedButton35->Click(); }},
        UnsetRoad{"FailedDownload", Service::Reinstall, true,
                  [] {
                      Form1->SpeedButton35->Click();
                      Form3->Timer2Timer(Form3->Timer2);
                  },
                  "下载更新包失败！"},
        UnsetRoad{"TemplateHelp", Service::Vendor, false, [] { Form2->Label9->Click(); }},
        UnsetRoad{"TemplateOpenPlatformHelp", "openplatform", false, [] { Form2->Label8->Click(); }},
        UnsetRoad{"AuthorisationDemo", Service::Vendor, false, [] { Form6->Label57->Click(); }},
        UnsetRoad{"MainWindowHelp", Service::Vendor, false, [] { Form1->SpeedButton26->Click(); }},
        UnsetRoad{"CarrierAccountHelp", "landing", false,
                  [] {
                      Form6->RadioGroup3->SetItemIndex(2);   // 圆通, whose help is a landing page
                      Form6->Label55->Click();
                  }},
        // The e-waybill application page: the shop platform's waybill service for a shop of
        // the first interface, the logistics platform's sign-in for one of the other.
        UnsetRoad{"WaybillApplication", "waybillservice", false, [] { Form12->Label7->Click(); }},
        UnsetRoad{"WaybillApplicationCopied", "waybillservice", false, [] { Form12->SpeedButton12->Click(); }},
        UnsetRoad{"LogisticsWaybillApplication", "logistics", false, [] { Form12->Label7->Click(); }, "", "OTHERS"},
        UnsetRoad{"LogisticsWaybillApplicationCopied", "logistics", false, [] { Form12->SpeedButton12->Click(); }, "",
                  "OTHERS"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each help link over what the help holds: without the vendor site the line to fill,
// with it but the page not there the page named, and a fetched page shown.
class HelpLinkTest : public FreshInstallTest, public ::testing::WithParamInterface<std::tuple<HelpLink, Help>> {};

std::string helpCaseName(const ::testing::TestParamInfo<HelpLinkTest::ParamType>& info)
{
    static const char* const states[] = {"Unset", "NotFetched", "Fetched"};
    return std::string(std::get<0>(info.param).name) + states[int(std::get<1>(info.param))];
}

TEST_P(HelpLinkTest, ShowsThePageOrSaysWhatIsMissing)
{
    const auto& [link, help] = GetParam();
    if (help != Help::Unset) setServiceAddressOverride(Service::Vendor, service.url("/"));
    const QString page = file(QString::fromLatin1(link.page));
    if (help == Help::Fetched) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(page).absolutePath()));
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>demo</body></html>");
    }
    start();
    TLabel* label = link.label();

    const QStringList shown = messagesOf([label] { label->Click(); });

    switch (help) {
    case Help::Unset:
        EXPECT_EQ(shown, QStringList{unsetServiceMessage(Service::Vendor)});
        break;
    case Help::NotFetched:
        EXPECT_EQ(shown, QStringList{"找不到帮助页面：\n" + QDir::toNativeSeparators(page)});
        break;
    case Help::Fetched:
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        break;
    }
    const bool shows = help == Help::Fetched;
    if (link.inBrowserWindow) {
        EXPECT_EQ(Form9->Visible(), shows);
        EXPECT_TRUE(opened.isEmpty());
    } else {
        EXPECT_EQ(opened, shows ? QStringList{"file://" + page} : QStringList{});
    }
    EXPECT_TRUE(service.requests("/help/help.zip").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(LinksAndStates, HelpLinkTest,
                         ::testing::Combine(::testing::ValuesIn(helpLinks),
                                            ::testing::Values(Help::Unset, Help::NotFetched, Help::Fetched)),
                         helpCaseName);

// The unset message asks the seller to fill the line and try again. The start asked the
// download host nothing, so the version it offers is asked for when the seller does:
// the retry starts the update instead of reporting the latest version.
TEST_F(FreshInstallTest, TheUpdateButtonAfterFillingTheDownloadLineOffersTheNewVersion)
{
    service.answer("/files/version.txt", FakeAnswer::gbk("361"));
    start();
    ASSERT_EQ(messagesOf([] { Form1->SpeedButton35->Click(); }), QStringList{unsetServiceMessage(Service::Download)});

    fillServiceLine(Service::Download, service.url("/"));
    const QStringList shown = messagesOf([] { Form1->SpeedButton35->Click(); });

    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_TRUE(Form3->Visible());
    EXPECT_EQ(Form3->Caption(), "正在下载，请耐心等待...");
    EXPECT_TRUE(Form3->Timer2->Enabled());
    Form3->Timer2->SetEnabled(false);
    Form3->Hide();
}
