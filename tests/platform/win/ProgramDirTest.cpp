/*
 * Checks how the program's folder and the LAN share folders are built, each ending in one slash,
 * and that an override or environment variable can be withdrawn.
 */
#include "ProgramDir.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(ProgramDir, ExeDirIsTheExecutablesFolderUnlessOverridden)
{
    EXPECT_EQ(exeDir(), QCoreApplication::applicationDirPath() + '/');

    setExeDirOverride("/tmp/prog");
    EXPECT_EQ(exeDir(), "/tmp/prog/");
    setExeDirOverride({});
    EXPECT_EQ(exeDir(), QCoreApplication::applicationDirPath() + '/');
}

TEST(ProgramDir, LanShareLiesUnderTheLanRoot)
{
    const QByteArray saved = qgetenv("TESSALY_LAN_ROOT");
    qunsetenv("TESSALY_LAN_ROOT");
    EXPECT_EQ(lanShareDir("SERVER1"), "/mnt/SERVER1/Tessaly/");
    qputenv("TESSALY_LAN_ROOT", "/tmp/lan/");
    EXPECT_EQ(lanShareDir("pc-2"), "/tmp/lan/pc-2/Tessaly/");
    // Null means the variable was unset, which differs from empty.
    if (saved.isNull()) qunsetenv("TESSALY_LAN_ROOT");
    else qputenv("TESSALY_LAN_ROOT", saved);
}
