// The order download on a PC whose network library cannot be loaded: the run ends as a
// run the relay cannot be reached for ends, and its line says that the library is
// missing instead of blaming the network. The run goes on in a child process (this
// test program, on the child test below) whose loader finds only a broken copy of it.
#include "DownloadFixture.h"
#include "WithoutNetworkLibrary.h"
#include "TForm14.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
const char* const ChildFlag = "TESS_DOWNLOAD_NO_NETWORK_LIBRARY_CHILD";
}

class DownloadNoNetworkLibraryChild : public DownloadTest {};

// Runs only as the child of the test below.
TEST_F(DownloadNoNetworkLibraryChild, TheRunEndsNamingTheLibrary)
{
    if (qEnvironmentVariableIsEmpty(ChildFlag))
        GTEST_SKIP() << "run by DownloadTest.WithoutTheNetworkLibraryTheRunSaysSo";
    openOrdersPage();

    download();

    EXPECT_TRUE(progressText().contains(QStringLiteral("libcurl"))) << progressText().toStdString();
    EXPECT_TRUE(Form14->Button1->Visible());
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0).toInt(), 0);
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), "");
}

TEST_F(DownloadTest, WithoutTheNetworkLibraryTheRunSaysSo)
{
    const ChildVerdict child = runWithoutNetworkLibrary(ChildFlag, QStringLiteral("1"), QStringLiteral("DownloadNoNetworkLibraryChild.TheRunEndsNamingTheLibrary"));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}
