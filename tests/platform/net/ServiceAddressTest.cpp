// Service addresses: placeholders that never leave the machine, the settings file,
// and the test override.
#include "IdHTTP.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include "ServiceAddress.h"
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// Readable failures; beside QString, where the test framework looks.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class ServiceAddressTest : public ::testing::Test {
protected:
    void SetUp() override { setExeDirOverride(dir.path()); }
    void TearDown() override
    {
        setExeDirOverride({});
        clearServiceAddressOverrides();
    }
    TIniFile services() const { return TIniFile(dir.path() + "/services.ini"); }

    QTemporaryDir dir;
};
}

TEST_F(ServiceAddressTest, WithoutSettingsEveryServicePointsAtThisMachine)
{
    const char* keys[] = {Service::Relay, Service::Relay2, Service::Vendor, Service::Download, Service::Reinstall,
                          Service::Qr, Service::Gateway, Service::Kdniao, Service::Zto, Service::ImStatus, "oauth"};
    QStringList seen;
    for (const char* key : keys) {
        const QString address = ServiceAddress(key);
        EXPECT_EQ(QUrl(address).host(), "127.0.0.1") << key;
        EXPECT_TRUE(address.endsWith('/')) << key;
        seen << address;
    }
    seen.removeDuplicates();
    EXPECT_EQ(seen.size(), int(std::size(keys)));   // no two services share a placeholder
}

TEST_F(ServiceAddressTest, SettingsFileThenOverrideDecide)
{
    services().WriteString("services", "Relay", "http://relay.example.test/api/");
    services().WriteString("services", "relay2", "");  // as the shipped file leaves it
    EXPECT_EQ(ServiceAddress(Service::Relay), "http://relay.example.test/api/");
    EXPECT_EQ(QUrl(ServiceAddress(Service::Relay2)).host(), "127.0.0.1");

    setServiceAddressOverride(Service::Relay, "http://127.0.0.1:4321/");
    EXPECT_EQ(ServiceAddress("RELAY"), "http://127.0.0.1:4321/");

    setServiceAddressOverride(Service::Relay, {});
    EXPECT_EQ(ServiceAddress(Service::Relay), "http://relay.example.test/api/");
}

// A request to a service whose address was never filled in fails at once, telling the
// seller in Chinese which key of services.ini to fill in; a service on this machine
// with a port of its own (a fake, a local relay) is no such placeholder.
TEST_F(ServiceAddressTest, ARequestToAnUnsetServiceSaysAtOnceWhichKeyToFillIn)
{
    TIdHTTP http;
    try {
        http.Post(ServiceAddress(Service::Relay) + "noticea.jsp", "user=a");
        ADD_FAILURE() << "no failure";
    } catch (const EHttpError& e) {
        EXPECT_TRUE(e.Message().contains("services.ini")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("relay=")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("服务地址未设置"));
    }

    EXPECT_EQ(unsetServiceKey(ServiceAddress(Service::Kdniao) + "api/Eorderservice"), "kdniao");
    EXPECT_EQ(unsetServiceKey("http://127.0.0.1:4321/relay/noticea.jsp"), "");
    services().WriteString("services", "relay", "http://relay.example.test/");
    EXPECT_EQ(unsetServiceKey(ServiceAddress(Service::Relay)), "");
}

// A service that was reached for and kept silent is named by its line of services.ini as
// the seller wrote it, so the line can be found and set right; a user name, password,
// key or token written into the address never shows.
TEST_F(ServiceAddressTest, ASilentServiceIsNamedByItsLineWithoutWhatIsSecret)
{
    const QString said = QStringLiteral("网络连接错误！");
    const QString line = QStringLiteral("\n没有应答的服务：services.ini 文件 [services] 一节 ");
    const struct {
        const char* key;
        const char* address;   // as written in services.ini
        const char* path;      // what the road puts after it
        const char* named;     // the line shown after the message
    } cases[] = {
        {"relay", "http://u:p@127.0.0.1:9/relay/", "waybgeta1.jsp", "relay=http://127.0.0.1:9/relay/"},
        {"relay2", "http://u:p@ss/w@127.0.0.1:9/r2/", "addr.jsp", "relay2=http://127.0.0.1:9/r2/"},
        {"relay", "http://tok3n@127.0.0.1:9/", "x.jsp", "relay=http://127.0.0.1:9/"},
        {"gateway", "http://127.0.0.1:9/gw/?key=SECRET&token=T", "gateway/link.do", "gateway=http://127.0.0.1:9/gw/"},
        {"gateway", "HTTP://U:P@127.0.0.1:9/#frag", "gateway/link.do", "gateway=HTTP://127.0.0.1:9/"},
        {"kdniao", "http://[::1]:8080/", "api/Eorderservice", "kdniao=http://[::1]:8080/"},
        {"kdniao", "http://[::1]:8080", "api/Eorderservice", "kdniao=http://[::1]:8080"},
        {"relay", "http://127.0.0.1:9/relay", "waybgeta1.jsp", "relay=http://127.0.0.1:9/relay"},
        {"relay", "http://127.0.0.1:9/my relay/", "waybgeta1.jsp", "relay=http://127.0.0.1:9/my relay/"},
        {"relay", "http://bad host/", "waybgeta1.jsp", "relay=http://bad host/"},
        {"relay", "http://u:p@中转.测试/relay/", "waybgeta1.jsp", "relay=http://中转.测试/relay/"},
        // An "@" in the path or query of a plain host is no user name: the host stays.
        {"relay", "http://127.0.0.1:9/a@b/", "waybgeta1.jsp", "relay=http://127.0.0.1:9/a@b/"},
        {"gateway", "http://127.0.0.1:9/gw/?mail=a@b.c", "gateway/link.do", "gateway=http://127.0.0.1:9/gw/"},
        {"relay", "http://u:p/w@127.0.0.1:9/r/", "waybgeta1.jsp", "relay=http://127.0.0.1:9/r/"},
        {"kdniao", "https://[::1]/x@y", "api/Eorderservice", "kdniao=https://[::1]/x@y"},
        {"relay", "http://127.0.0.1:9", "waybgeta1.jsp", "relay=http://127.0.0.1:9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        clearServiceAddressOverrides();
        setServiceAddressOverride(c.key, QString::fromUtf8(c.address));
        const QString told = silentServiceMessage(QString::fromUtf8(c.address) + c.path, said);
        EXPECT_EQ(told, said + line + QString::fromUtf8(c.named));
        for (const char* secret : {"SECRET", "tok3n", "U:P", "u:p", "ss/w", "p/w", "frag"})
            EXPECT_FALSE(told.contains(QString::fromLatin1(secret))) << told.toStdString();
    }

    // The longest address the request begins with is its service's; two lines holding one
    // address cannot be told apart by the request, so both are named.
    clearServiceAddressOverrides();
    setServiceAddressOverride(Service::Relay, "http://127.0.0.1:9/");
    setServiceAddressOverride(Service::Relay2, "http://127.0.0.1:9/new/");
    EXPECT_EQ(silentServiceMessage("http://127.0.0.1:9/new/addr.jsp", said), said + line + "relay2=http://127.0.0.1:9/new/");
    setServiceAddressOverride(Service::Gateway, "http://127.0.0.1:9/");
    EXPECT_EQ(silentServiceMessage("http://127.0.0.1:9/gateway/link.do", said),
              said + line + QString::fromUtf8("relay=http://127.0.0.1:9/ 或 gateway=http://127.0.0.1:9/"));

    // A line present but empty is a service not set: the line to fill, not a silent server.
    services().WriteString("services", "kdniao", "");
    const QString unset = silentServiceMessage(ServiceAddress(Service::Kdniao) + "api/Eorderservice", said);
    EXPECT_EQ(unset, unsetServiceMessage(Service::Kdniao));

    // An address of no line: the server, without what is secret.
    EXPECT_EQ(silentServiceMessage("http://a:b@10.0.0.9:9/x.jsp?token=T", said),
              said + QString::fromUtf8("\n没有应答的服务器：http://10.0.0.9:9/x.jsp"));
}
