// 发货 and 可达 on a PC whose network library cannot be loaded: the seller is told why,
// and the run ends as a failed request ends it: nothing shipped, the orders still
// ticked, the progress window gone, and the same button starts a run again. The run goes on
// in a child process (this test program, on the child test below) whose loader finds
// only a broken copy of the library.
#include "ShipmentFixture.h"
#include "TestTime.h"
#include "WithoutNetworkLibrary.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm14.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>

namespace {
const char* const ChildFlag = "TESS_SHIP_NO_NETWORK_LIBRARY_CHILD";
}

class ShipNoNetworkLibraryChild : public ShipmentTest {};

// Runs only as the child of the test below.
TEST_F(ShipNoNetworkLibraryChild, EachRoadEndsItsRunAndCanBeTakenAgain)
{
    if (qEnvironmentVariableIsEmpty(ChildFlag))
        GTEST_SKIP() << "run by ShipmentTest.WithoutTheNetworkLibraryARunEndsAsAFailedRequestEndsIt";
    writeSettings(QStringLiteral("[sec]\ncount=1\nitem0=中通快递\n"));
    start({order(QStringLiteral("T1"), QStringLiteral("N1")), order(QStringLiteral("T2"), QStringLiteral("N2"))});
    Form1->TabControl1->SetTabIndex(0);
    Form1->TabControl1Change(Form1->TabControl1);
    tickOrders(QStringLiteral("1=1"));
    struct Road {
        const char* name;
        std::function<void()> take;
    };
    const Road roads[] = {
        {"发货", [] {
             Form1->SpeedButton12->Click();
             Form11->ComboBox1->SetItemIndex(0);
             Form11->SpeedButton5->Click();
             // The ticks as the timer runs them.
             const QDeadlineTimer deadline(ceilingMs(20000));
             while (Form11->Timer1->Enabled() && !deadline.hasExpired())
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
         }},
        // As the menu runs its item.
        {"可达", [] { RunHandler([] { Form1->N13->Click(); }); }},
    };
    // One road per child: what a road leaves behind is not laid on the next.
    for (const Road& road : roads)
        for (int time = 1; time <= 2 && qEnvironmentVariable(ChildFlag) == QString::fromUtf8(road.name); ++time) {
            SCOPED_TRACE(std::string(road.name) + " #" + std::to_string(time));
            script.ClearLog();
            script.Answer(IDOK);

            road.take();

            ASSERT_EQ(script.Texts().size(), 1) << script.Texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("libcurl"))) << script.Texts().value(0).toStdString();
            EXPECT_FALSE(Form11->Timer1->Enabled());
            EXPECT_FALSE(Form14->Visible());
            EXPECT_EQ(shippedTids(), QStringList());
            EXPECT_EQ(tickedTids(), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
            EXPECT_EQ(script.Pending(), 0);
        }
}

TEST_F(ShipmentTest, WithoutTheNetworkLibraryARunEndsAsAFailedRequestEndsIt)
{
    for (const char* road : {"发货", "可达"}) {
        SCOPED_TRACE(road);
        const ChildVerdict child = runWithoutNetworkLibrary(ChildFlag, QString::fromUtf8(road), QStringLiteral("ShipNoNetworkLibraryChild.EachRoadEndsItsRunAndCanBeTakenAgain"));
        EXPECT_TRUE(child.passed) << child.said.toStdString();
    }
}
