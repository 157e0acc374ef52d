// The single-instance mark against other holders: another object, another process
// (flock(1) holds or probes the same file), and a program started while it is held.
#include "SingleInstance.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
    for (int i = 0; i < 500 && probeFromAnotherProcess() == 0; ++i) QThread::msleep(10);

    SingleInstance mine;
    EXPECT_FALSE(mine.tryLock());
    other.kill();
    other.waitForFinished();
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
