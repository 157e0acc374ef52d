// The registry stand-in: what an empty registry answers, and values written and read
// back through registry.ini.
#include "IniFiles.h"
#include "ProgramDir.h"
#include "Registry.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString ie = "SOFTWARE\\Microsoft\\Internet Explorer\\";
const QString nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const QString appPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CNPrintClient.exe";
// Written with a backslash at both ends; the section read back from registry.ini below has
// neither.
const QString designer = "\\Software\\WHF SoftWare\\Report Machine\\RMReport\\Form\\";

// Points the program's folder at a temporary one, so that registry.ini starts out missing for each
// test and no real file is touched.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setExeDirOverride(dir.path()); }
    void TearDown() override { setExeDirOverride({}); }
    QTemporaryDir dir;
};
}

TEST_F(RegistryTest, AnEmptyRegistryAnswersARecentSystem)
{
    const struct {
        RegRoot root;
        QString path;
        QString value;
        QString expected;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, ie, "svcVersion", "11.0"},
        {HKEY_LOCAL_MACHINE, ie, "Version", "11.0"},
        {HKEY_LOCAL_MACHINE, "\\software\\microsoft\\internet explorer", "SVCVERSION", "11.0"},
        {HKEY_LOCAL_MACHINE, nt, "CurrentVersion", "6.1"},
        {HKEY_LOCAL_MACHINE, appPath, "", "absent"},          // the print component is not installed
        {HKEY_CURRENT_USER, ie, "svcVersion", "absent"},      // the stand-ins are machine-wide
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegReadString(c.root, c.path, c.value, "absent"), c.expected) << c.path.toStdString();
    // Reading alone must not create the file.
    EXPECT_FALSE(QFile::exists(dir.filePath("registry.ini")));
}

TEST_F(RegistryTest, WrittenValuesReadBackAndOverrideTheStandIns)
{
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, designer, "GridShow", "0"));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, appPath, "", "/opt/打印组件/CNPrintClient"));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, ie, "svcVersion", "9.0"));

    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, designer, "GridShow"), "0");
    // The same path under the other root stays unwritten, so the default comes back.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, designer, "GridShow", "none"), "none");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, appPath, ""), "/opt/打印组件/CNPrintClient");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, ie, "svcVersion"), "9.0");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, ie, "Version"), "11.0");

    // One section per key, as a person editing the file expects it.
    const TIniFile file(dir.filePath("registry.ini"));
    EXPECT_EQ(file.ReadString("HKEY_CURRENT_USER\\Software\\WHF SoftWare\\Report Machine\\RMReport\\Form", "GridShow", ""),
              "0");
    // A key's unnamed value, written above with an empty name, is stored under "@".
    EXPECT_EQ(file.ReadString(QString("HKEY_LOCAL_MACHINE\\") + appPath, "@", ""), "/opt/打印组件/CNPrintClient");
}

TEST_F(RegistryTest, AKeyThatCannotBeWrittenIsReported)
{
    // The parent folder does not exist, so registry.ini cannot be created there. TearDown
    // withdraws this second override as well.
    setExeDirOverride(dir.filePath("missing/folder"));
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, designer, "GridShow", "0"));
}
