// "update 1514" in a program folder of its own: the download has been unpacked once
// while tessdesk ran, libprint.so was set aside as libprintold.so, and app.zip waits.
#include "RunUpdate.h"
#include "Shell.h"
#include "SingleInstance.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace {
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool waitForFile(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

class UpdateInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
        // The tool watches tessdesk's single-instance mark; a private runtime folder keeps
        // a tessdesk running on this machine out of the test.
        savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());

        ASSERT_TRUE(QFile::copy(builtProgramDir() + "update", file("update")));
        writeBytes(file("libprintold.so"), "old library");
        // Stands in for the program: tells where it was started, written whole at once.
        writeBytes(file("tessdesk"), "#!/bin/sh\npwd -P > started.tmp && mv started.tmp started.txt\n");
        QFile::setPermissions(file("tessdesk"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        if (savedRuntimeDir.isNull()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", savedRuntimeDir);
    }

    QString file(const QString& name) const { return program.filePath(name); }

    void makeAppZip(const std::map<QString, QByteArray>& files)
    {
        QTemporaryDir staging;
        QStringList args{"a", file("app.zip")};
        for (const auto& [name, bytes] : files) {
            writeBytes(staging.filePath(name), bytes);
            args << name;
        }
        ASSERT_EQ(runArchiver(args, staging.path()), 0);
    }

    UpdateRun runInstall() { return runUpdate({"1514"}, file("update")); }

    void expectProgramStartedInItsFolder()
    {
        ASSERT_TRUE(waitForFile(file("started.txt"))) << "tessdesk was not started";
        EXPECT_EQ(readBytes(file("started.txt")).trimmed(), QFileInfo(program.path()).canonicalFilePath().toUtf8());
    }

    QTemporaryDir program;
    QTemporaryDir runtimeDir;
    QByteArray savedRuntimeDir;
};
}

TEST_F(UpdateInstallTest, UnpacksAgainDropsTheOldLibraryAndRestartsTheProgram)
{
    makeAppZip({{"libprint.so", "new library"}, {"marker.txt", "v370"}});

    const UpdateRun run = runInstall();

    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    EXPECT_EQ(readBytes(file("libprint.so")), "new library");
    EXPECT_EQ(readBytes(file("marker.txt")), "v370");
    EXPECT_FALSE(QFile::exists(file("libprintold.so")));
    expectProgramStartedInItsFolder();
}

TEST_F(UpdateInstallTest, WithoutAWholeNewLibraryTheOldOneComesBack)
{
    const struct {
        const char* name;
        std::map<QString, QByteArray> archive;   // empty: no app.zip at all
        QByteArray brokenZip;                    // app.zip's bytes when not an archive
        QByteArray leftLibrary;                  // libprint.so an earlier unpacking left
    } cases[] = {
        {"no app.zip", {}, {}, {}},
        {"app.zip without libprint.so", {{"marker.txt", "v370"}}, {}, {}},
        {"app.zip cut short", {}, "PK\x03\x04 cut", "new lib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("app.zip"));
        QFile::remove(file("started.txt"));
        QFile::remove(file("libprint.so"));
        writeBytes(file("libprintold.so"), "old library");
        if (!c.archive.empty()) makeAppZip(c.archive);
        if (!c.brokenZip.isEmpty()) writeBytes(file("app.zip"), c.brokenZip);
        if (!c.leftLibrary.isEmpty()) writeBytes(file("libprint.so"), c.leftLibrary);

        const UpdateRun run = runInstall();

        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.errorOutput.trimmed().isEmpty());
        EXPECT_EQ(readBytes(file("libprint.so")), "old library");
        EXPECT_FALSE(QFile::exists(file("libprintold.so")));
        expectProgramStartedInItsFolder();
    }
}

TEST_F(UpdateInstallTest, WaitsForTheRunningProgramToEnd)
{
    makeAppZip({{"libprint.so", "new library"}, {"marker.txt", "v370"}});
    SingleInstance runningProgram;
    ASSERT_TRUE(runningProgram.tryLock());

    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(file("update"), {"1514"});
    ASSERT_TRUE(tool.waitForStarted());
    QThread::msleep(1500);
    EXPECT_FALSE(QFile::exists(file("marker.txt"))) << "unpacked while the program still ran";
    EXPECT_FALSE(QFile::exists(file("started.txt")));

    runningProgram.unlock();
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(readBytes(file("marker.txt")), "v370");
    expectProgramStartedInItsFolder();
}
