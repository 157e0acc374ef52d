// The order download on a PC whose network library cannot be loaded: the run ends as a
// run the relay cannot be reached for ends, and its line says that the library is
// missing instead of blaming the network. The run goes on in a child process (this
// test program, on the child test below) whose loader finds only a broken copy of it.
#include "DownloadFixture.h"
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
    QTemporaryDir broken;
    QFile fake(broken.filePath(QStringLiteral("libcurl.so.4")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly) && fake.write("not a library") > 0);
    fake.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), broken.path());
    environment.insert(QString::fromLatin1(ChildFlag), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DownloadNoNetworkLibraryChild.TheRunEndsNamingTheLibrary")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray said = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
}
