// 获取单号 on a PC whose network library cannot be loaded: the seller is told why, the
// run ends as a run the relay cannot be reached for ends, no order gets a number, and
// the button starts a run again. The run goes on in a child process (this test program,
// on the child test below) whose loader finds only a broken copy of the library.
#include "NumberFixture.h"
#include "TestTime.h"
#include "WithoutNetworkLibrary.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
const char* const ChildFlag = "TESS_NUMBERS_NO_NETWORK_LIBRARY_CHILD";
}

class NumbersNoNetworkLibraryChild : public NumberWindowTest {};

// Runs only as the child of the test below.
TEST_F(NumbersNoNetworkLibraryChild, TheRunEndsAndCanBeStartedAgain)
{
    if (qEnvironmentVariableIsEmpty(ChildFlag))
        GTEST_SKIP() << "run by NumberWindowTest.WithoutTheNetworkLibraryANumberRunEndsAndSaysWhy";
    start({waitingOrder(1), waitingOrder(2), waitingOrder(3)});
    tickOrders(QStringLiteral("tid in ('T001','T002')"));
    selectOrder(QStringLiteral("T003"));
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        script.ClearLog();
        script.Answer(IDOK);
        Form12->Show();
        pressGetNumber();
        const QDeadlineTimer deadline(ceilingMs(20000));
        while (Form12->Timer2->Enabled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        EXPECT_FALSE(Form12->Timer2->Enabled());
        ASSERT_EQ(script.Texts().size(), 1) << script.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("libcurl"))) << script.Texts().value(0).toStdString();
        EXPECT_FALSE(Form14->Visible());
        for (const char* tid : {"T001", "T002"}) {
            EXPECT_EQ(orderValue(QString::fromLatin1(tid), QStringLiteral("快递单号")), QString()) << tid;
            EXPECT_EQ(orderValue(QString::fromLatin1(tid), QStringLiteral("gid")), QStringLiteral("1")) << tid;
        }
        EXPECT_EQ(script.Pending(), 0);
    }
}

TEST_F(NumberWindowTest, WithoutTheNetworkLibraryANumberRunEndsAndSaysWhy)
{
    const ChildVerdict child = runWithoutNetworkLibrary(ChildFlag, QStringLiteral("1"), QStringLiteral("NumbersNoNetworkLibraryChild.TheRunEndsAndCanBeStartedAgain"));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}
