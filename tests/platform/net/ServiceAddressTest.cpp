// Service addresses: placeholders that never leave the machine, the settings file,
// and the test override.
#include "IdHTTP.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include "ServiceAddress.h"
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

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
