// Service addresses: placeholders that never leave the machine, the settings file,
// and the test override.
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
