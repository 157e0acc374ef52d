// The single-instance mark against other holders: another object, another process
// (flock(1) holds or probes the same file), and a program started while it is held.
#include "SingleInstance.h"
#include "TestTime.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    // Exit status of flock(1) trying the mark without waiting: 0 free, 1 held.
    static int probeFromAnotherProcess()
    {
        return QProcess::execute("flock", {"-n", SingleInstance::lockFilePath(), "true"});
    }

    QTemporaryDir dir;
    QByteArray saved;
};
}

TEST_F(SingleInstanceTest, OnlyOneHolderAtATime)
{
    EXPECT_EQ(SingleInstance::lockFilePath(), dir.path() + "/RunOnlyOneInstance");
    SingleInstance first;
    ASSERT_TRUE(first.tryLock());
    EXPECT_EQ(probeFromAnotherProcess(), 1);

    SingleInstance second;
    EXPECT_FALSE(second.tryLock());

    first.unlock();
    EXPECT_EQ(probeFromAnotherProcess(), 0);
    EXPECT_TRUE(second.tryLock());
}

TEST_F(SingleInstanceTest, AnotherProcessHoldsItUntilItEnds)
{
    QProcess other;
    other.start("flock", {"--no-fork", SingleInstance::lockFilePath(), "sleep", "30"});
    ASSERT_TRUE(other.waitForStarted());
    // flock(1) takes the lock just after starting, then becomes "sleep" holding it.
    waitUntil([&] { return probeFromAnotherProcess() != 0; }, 5000);

    SingleInstance mine;
    EXPECT_FALSE(mine.tryLock());
    other.kill();
    other.waitForFinished();
    EXPECT_TRUE(mine.tryLock());
}

// A program that is killed never gets to unlock: the mark must go with the process.
TEST_F(SingleInstanceTest, TheMarkOfAKilledProgramIsFreeAgain)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance mark;
        const char held = mark.tryLock() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    SingleInstance mine;
    EXPECT_FALSE(mine.tryLock());

    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(mine.tryLock());
}

TEST_F(SingleInstanceTest, ProgramsStartedMeanwhileDoNotKeepIt)
{
    SingleInstance first;
    ASSERT_TRUE(first.tryLock());
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());

    first.unlock();
    SingleInstance second;
    EXPECT_TRUE(second.tryLock());
    child.kill();
    child.waitForFinished();
}

// A start with an argument runs beside the first instance and holds the mark beside it:
// the program counts as running until the last of them has ended.
TEST_F(SingleInstanceTest, AHolderBesideKeepsTheMarkOnceTheFirstHasEnded)
{
    SingleInstance first;
    ASSERT_TRUE(first.tryLock());
    SingleInstance beside;
    EXPECT_FALSE(beside.tryLock());
    beside.lockBeside();
    EXPECT_TRUE(beside.locked());

    first.unlock();
    EXPECT_EQ(probeFromAnotherProcess(), 1);
    EXPECT_FALSE(SingleInstance().tryLock());

    beside.unlock();
    EXPECT_EQ(probeFromAnotherProcess(), 0);
}
