// "update 1514" in a program folder of its own: tessdesk has unpacked and checked the
// update's files in the staging folder and ended; the tool puts them in place.
#include "RunUpdate.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "UpdatePackage.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {
bool waitForFile(const QString& path) { return waitUntil([&] { return QFile::exists(path); }, 10000); }

// Stands in for the program: tells which copy of it started, where; `padding` makes
// it as large as a real one, for a replacement that takes its time.
QByteArray programScript(const QByteArray& version, int padding = 0)
{
    return "#!/bin/sh\necho " + version + " $(pwd -P) > started.tmp && mv started.tmp started.txt\nexit 0\n" +
           QByteArray(padding, '#');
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
        writeBytes(file("libprint.so"), "old library");
        writeProgram(file("tessdesk"), programScript("old"));
    }

    void TearDown() override
    {
        if (savedRuntimeDir.isNull()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", savedRuntimeDir);
    }

    QString file(const QString& name) const { return program.filePath(name); }
    QString dir() const { return program.path() + '/'; }

    static void writeProgram(const QString& path, const QByteArray& script)
    {
        writeBytes(path, script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // app.zip as the download brings it.
    void packUpdate(const std::map<QString, QByteArray>& files)
    {
        QTemporaryDir packing;
        QStringList args{"a", file("app.zip")};
        for (const auto& [name, bytes] : files) {
            writeBytes(packing.filePath(name), bytes);
            args << name;
        }
        ASSERT_EQ(runArchiver(args, packing.path()), 0);
    }

    // The download, unpacked and checked by tessdesk.
    void stageUpdate(const std::map<QString, QByteArray>& files)
    {
        packUpdate(files);
        QString error;
        ASSERT_TRUE(update::stage(dir(), file("app.zip"), &error)) << error.toStdString();
    }

    UpdateRun runInstall() { return runUpdate({"1514"}, file("update")); }

    // Which copy of the program started, and that it started in its folder.
    QByteArray startedProgram()
    {
        if (!waitForFile(file("started.txt"))) return "none";
        const QList<QByteArray> words = fileBytes(file("started.txt")).simplified().split(' ');
        EXPECT_EQ(words.value(1), QFileInfo(program.path()).canonicalFilePath().toUtf8());
        return words.value(0);
    }

    QTemporaryDir program;
    QTemporaryDir runtimeDir;
    QByteArray savedRuntimeDir;
};
}

TEST_F(UpdateInstallTest, PutsTheCheckedFilesInPlaceKeepsTheOldOnesAndStartsTheNewProgram)
{
    stageUpdate({{"update", fileBytes(file("update"))}, {"tessdesk", programScript("new")},
                 {"libprint.so", "new library"}});

    const UpdateRun run = runInstall();

    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    EXPECT_EQ(startedProgram(), "new");
    EXPECT_EQ(fileBytes(file("libprint.so")), "new library");
    EXPECT_EQ(fileBytes(file("libprint.so.old")), "old library");   // until the new program has started
    EXPECT_EQ(fileBytes(file("tessdesk.old")), programScript("old"));
    EXPECT_FALSE(QFileInfo::exists(update::stagingDir(dir())));
}

TEST_F(UpdateInstallTest, WithoutACheckedUpdateNothingIsReplacedAndTheOldProgramStarts)
{
    // An unpacking cut off part-way: its files were never checked.
    ASSERT_TRUE(QDir().mkpath(update::stagingDir(dir())));
    writeProgram(update::stagingDir(dir()) + "tessdesk", "#!/bin/sh\necho cut");

    const UpdateRun run = runInstall();

    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.errorOutput.trimmed().isEmpty());
    EXPECT_EQ(startedProgram(), "old");
    EXPECT_EQ(fileBytes(file("libprint.so")), "old library");
}

TEST_F(UpdateInstallTest, WaitsForTheRunningProgramToEnd)
{
    stageUpdate({{"update", fileBytes(file("update"))}, {"tessdesk", programScript("new")},
                 {"libprint.so", "new library"}});
    SingleInstance runningProgram;
    ASSERT_TRUE(runningProgram.tryLock());

    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(file("update"), {"1514"});
    ASSERT_TRUE(tool.waitForStarted());
    QThread::msleep(1500);
    EXPECT_EQ(fileBytes(file("libprint.so")), "old library") << "replaced while the program still ran";
    EXPECT_FALSE(QFile::exists(file("started.txt")));

    runningProgram.unlock();
    ASSERT_TRUE(tool.waitForFinished(ceilingMs(60000)));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(startedProgram(), "new");
}

// The program hands its mark to the tool as it starts it and ends: the mark is not free
// for a moment until the files are in place, so no start of the program comes between.
TEST_F(UpdateInstallTest, TheMarkPassesFromTheProgramToTheToolWithoutAGap)
{
    stageUpdate({{"update", fileBytes(file("update"))}, {"tessdesk", programScript("new")},
                 {"libprint.so", "new library"}});
    SingleInstance runningProgram;
    ASSERT_TRUE(runningProgram.tryLock());
    ASSERT_TRUE(startProgramWithMark(runningProgram, file("update"), {"1514"}, dir()));
    runningProgram.unlock();   // the program ends

    bool freeBeforeTheFilesWereInPlace = false;
    QDeadlineTimer deadline(ceilingMs(60000));
    while (!QFile::exists(file("started.txt")) && !deadline.hasExpired()) {
        // The tool lets the mark go once the staging folder is gone.
        SingleInstance start;
        if (start.tryLock() && QFileInfo::exists(update::stagingDir(dir()))) freeBeforeTheFilesWereInPlace = true;
    }

    EXPECT_FALSE(freeBeforeTheFilesWereInPlace);
    EXPECT_EQ(startedProgram(), "new");
    EXPECT_EQ(fileBytes(file("libprint.so")), "new library");
}

// The tool is ended at any moment of its work: every program file is its whole old or
// its whole new copy, and the program folder starts.
class UpdateKillTest : public UpdateInstallTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateKillTest, LeavesEveryProgramFileWholeAndTheFolderStarts)
{
    const int padding = 40 * 1024 * 1024;
    const QByteArray oldProgram = programScript("old", padding);
    const QByteArray newProgram = programScript("new", padding);
    const QByteArray newLibrary = QByteArray(padding, 'L');
    writeProgram(file("tessdesk"), oldProgram);
    stageUpdate({{"update", fileBytes(file("update"))}, {"tessdesk", newProgram}, {"libprint.so", newLibrary}});

    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(file("update"), {"1514"});
    ASSERT_TRUE(tool.waitForStarted());
    QThread::msleep(GetParam());
    tool.kill();
    tool.waitForFinished(ceilingMs(10000));
    QFile::remove(file("started.txt"));   // the tool may have started the program already

    const QByteArray program = fileBytes(file("tessdesk"));
    EXPECT_TRUE(program == oldProgram || program == newProgram) << "tessdesk is " << program.size() << " bytes";
    const QByteArray library = fileBytes(file("libprint.so"));
    EXPECT_TRUE(library == "old library" || library == newLibrary) << "libprint.so is " << library.size() << " bytes";
    EXPECT_TRUE(QFileInfo(file("tessdesk")).isExecutable());

    QProcess start;
    start.setWorkingDirectory(dir());
    start.start(file("tessdesk"), {});
    ASSERT_TRUE(start.waitForFinished(ceilingMs(10000)));
    EXPECT_EQ(start.exitCode(), 0);
    EXPECT_NE(startedProgram(), "none");
}

INSTANTIATE_TEST_SUITE_P(Moments, UpdateKillTest, ::testing::Values(0, 5, 20, 60, 200));

// tessdesk is ended (with the archiver it started) at any moment of unpacking an
// update: the program files stay as they were, the upgrade tool is its whole old or
// whole new copy, a staging folder marked checked holds the whole new files, the
// program starts, and the next update goes through.
class UpdateStageKillTest : public UpdateInstallTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateStageKillTest, LeavesTheProgramWholeAndTheNextUpdateGoesThrough)
{
    const int padding = 40 * 1024 * 1024;
    const QByteArray oldProgram = programScript("old", padding);
    const QByteArray oldTool = fileBytes(file("update"));
    const QByteArray newTool = oldTool + QByteArray(padding, '\0');   // still runs
    const QByteArray newProgram = programScript("new", padding);
    const QByteArray newLibrary = QByteArray(padding, 'L');
    writeProgram(file("tessdesk"), oldProgram);
    packUpdate({{"update", newTool}, {"tessdesk", newProgram}, {"libprint.so", newLibrary}});

    QProcess unpacking;
    unpacking.setChildProcessModifier([] { ::setpgid(0, 0); });   // the archiver goes with it
    unpacking.start(STAGE_UPDATE, {dir()});
    ASSERT_TRUE(unpacking.waitForStarted());
    QThread::msleep(GetParam());
    ::kill(-static_cast<pid_t>(unpacking.processId()), SIGKILL);
    unpacking.waitForFinished(ceilingMs(10000));

    const QString staging = update::stagingDir(dir());
    EXPECT_EQ(fileBytes(file("tessdesk")), oldProgram);
    EXPECT_TRUE(QFileInfo(file("tessdesk")).isExecutable());
    EXPECT_EQ(fileBytes(file("libprint.so")), "old library");
    const QByteArray tool = fileBytes(file("update"));
    EXPECT_TRUE(tool == oldTool || tool == newTool) << "update is " << tool.size() << " bytes";
    EXPECT_TRUE(QFileInfo(file("update")).isExecutable());
    if (QFile::exists(staging + "checked")) {
        EXPECT_EQ(fileBytes(staging + "tessdesk"), newProgram);
        EXPECT_EQ(fileBytes(staging + "libprint.so"), newLibrary);
    }

    QProcess start;
    start.setWorkingDirectory(dir());
    start.start(file("tessdesk"), {});
    ASSERT_TRUE(start.waitForFinished(ceilingMs(10000)));
    EXPECT_EQ(startedProgram(), "old");

    QProcess again;
    again.start(STAGE_UPDATE, {dir()});
    ASSERT_TRUE(again.waitForFinished(ceilingMs(60000)));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_EQ(fileBytes(file("update")), newTool);
    EXPECT_EQ(fileBytes(staging + "tessdesk"), newProgram);
    EXPECT_TRUE(QFile::exists(staging + "checked"));
}

INSTANTIATE_TEST_SUITE_P(Moments, UpdateStageKillTest, ::testing::Values(0, 10, 40, 120, 300, 1000));
