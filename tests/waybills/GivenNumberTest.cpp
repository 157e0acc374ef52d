// A number the carrier gave that the order did not take (the order database taken by
// another PC while the carrier answered, or the program killed before the write) is
// taken by the next request for that order, on each road, in the same run or after a
// restart: the carrier is not asked for it again, the order shows it, and the note of
// such numbers is empty once the order holds it. The killed run goes on in a child
// process (this test program, on the child test below).
#include "ChildRun.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "Gbk.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm27.h"
#include "TestTime.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

const QString numberPath = QStringLiteral("/waybgeta1.jsp");
const char* const ChildInfo = "TESS_GIVEN_NUMBER_INFO";
const char* const ChildRoad = "TESS_GIVEN_NUMBER_ROAD";

// 获取单号 on T001, 一单多包 of two parcels on T001, or 获取单号 over T001 and T002 ticked.
enum class Road { Number, Parcels, Batch };
// Taken: another PC takes the order database while the carrier answers; the seller
// answers the notice and asks again in the same run, or after the program's restart.
// Killed: the program is killed while its write waits for the other PC.
enum class State { TakenAgain, TakenRestart, Killed };

struct Case {
    Road road;
    State state;
};

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    static const char* const roads[] = {"Number", "Parcels", "Batch"};
    static const char* const states[] = {"TakenAgain", "TakenRestart", "Killed"};
    return std::string(roads[int(info.param.road)]) + states[int(info.param.state)];
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ceilingMs(ms));
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// `folder` ends in "/".
QString journalOf(const QString& folder) { return folder + QStringLiteral("waybillnumbers.txt"); }

}  // namespace

class GivenNumberRoads : public NumberWindowTest {
protected:
    void startOrders(Road road)
    {
        start({waitingOrder(1), waitingOrder(2)});
        if (road == Road::Batch) tickOrders(QStringLiteral("tid in ('T001','T002')"));
    }
    // The road as the seller takes it.
    void press(Road road)
    {
        if (road == Road::Batch) tickOrders(QStringLiteral("tid in ('T001','T002') and gid<>1"));
        selectOrder(QStringLiteral("T001"));
        RunHandler([&] {
            if (road == Road::Parcels) {
                Form1->N30->Click();
                Form27->Edit1->SetText(QStringLiteral("2"));
                Form27->BitBtn1->Click();
                return;
            }
            Form12->Show();
            Form12->SpeedButton5->Click();
            if (road == Road::Batch) runBatch();
        });
    }
    // The first number request is answered only once `take` has run.
    void takeWhileAsked(QTimer& timer, const std::function<void()>& take)
    {
        relay.holdFrom(numberPath, 1);
        QObject::connect(&timer, &QTimer::timeout, [this, &timer, take] {
            if (relay.requests(numberPath).isEmpty()) return;
            timer.stop();
            take();
            relay.release(numberPath);
        });
        timer.start(5);
    }
};

class GivenNumberChild : public GivenNumberRoads {};
class GivenNumberTest : public GivenNumberRoads, public testing::WithParamInterface<Case> {};

// Runs only as the child of the killed cases: asks on the road, the carrier's answer held
// until the parent has taken the order database; the parent kills it then.
TEST_F(GivenNumberChild, AsksAndIsKilled)
{
    if (!qEnvironmentVariableIsSet(ChildInfo)) GTEST_SKIP() << "run by the Killed cases";
    const Road road = Road(qEnvironmentVariableIntValue(ChildRoad));
    startOrders(road);
    relay.answer(numberPath, relayNumber(QStringLiteral("N-1")));
    const QString folder = QFileInfo(file(QStringLiteral("order.dba"))).path();
    QFile info(qEnvironmentVariable(ChildInfo));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    info.close();
    QTimer timer;
    takeWhileAsked(timer, [&] {
        QFile(folder + "/asked").open(QIODevice::WriteOnly);
        const QDeadlineTimer deadline(ceilingMs(120000));
        while (!QFileInfo::exists(folder + "/held") && !deadline.hasExpired()) QThread::msleep(5);
    });
    for (int i = 0; i < 4; ++i) script.Answer(IDOK);   // should the write give up before the kill
    press(road);
    waitFor([] { return false; }, 600000);
}

TEST_P(GivenNumberTest, TheNextRequestTakesTheNumberWithoutAskingTheCarrier)
{
    const Case& c = GetParam();
    if (c.state == State::Killed) {
        qputenv(ChildRoad, QByteArray::number(int(c.road)));
        ChildRun child(ChildInfo, QStringLiteral("GivenNumberChild.AsksAndIsKilled"));
        qunsetenv(ChildRoad);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitUntil([](const QString& db) { return QFileInfo::exists(QFileInfo(db).path() + "/asked"); }, 120000))
            << "the child never asked";
        const QString killed = QFileInfo(child.database()).path() + '/';
        {
            DatabaseHolder other(orderDbConnectionString(killed, QString()));
            ASSERT_TRUE(other.opened());
            ASSERT_EQ(other.run("begin immediate; update shou set 姓名=姓名"), "ok");
            QFile(killed + "held").open(QIODevice::WriteOnly);
            // The number is in the note before the order's write, which waits for the other PC.
            ASSERT_TRUE(child.waitUntil([&](const QString&) { return QFileInfo::exists(journalOf(killed)); }, 120000));
            child.kill();
            ASSERT_EQ(other.run("rollback"), "ok");
        }
        QFile::remove(killed + "asked");
        QFile::remove(killed + "held");
        takeFilesOf(killed);
        QDir(killed).removeRecursively();
        answerLogin(script);
        startProgram();
        openOrdersPage();
    } else {
        startOrders(c.road);
        relay.answer(numberPath, relayNumber(QStringLiteral("N-1")));
        const QString path = file(QStringLiteral("order.dba"));
        DatabaseHolder other(orderDbConnectionString(QFileInfo(path).path() + '/', QString()));
        ASSERT_TRUE(other.opened());
        QTimer timer;
        takeWhileAsked(timer, [&] { EXPECT_EQ(other.run("begin immediate; update shou set 姓名=姓名"), "ok"); });
        script.Answer(IDOK);
        press(c.road);
        ASSERT_EQ(other.run("rollback"), "ok");
        const QStringList told = script.Texts();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("给出单号：N-1"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("再次获取单号时会用它"))) << told[0].toStdString();
        if (c.state == State::TakenRestart) {
            answerLogin(script);
            startAgain();
            openOrdersPage();
        }
        script.ClearLog();
    }
    // The order shows no number; the note holds the one given.
    EXPECT_EQ(orderValue("T001", "快递单号"), "");
    ASSERT_TRUE(QFileInfo::exists(journalOf(dir.path())));

    relay.clearAnswers(numberPath);
    relay.answer(numberPath, relayNumber(QStringLiteral("N-2")));
    const qsizetype before = relay.requests(numberPath).size();
    press(c.road);

    EXPECT_EQ(script.Texts(), QStringList());
    const QList<FakeRequest> asked = relay.requests(numberPath).mid(before);
    EXPECT_EQ(asked.size(), c.road == Road::Number ? 0 : 1) << "only what the note does not hold is asked";
    for (const FakeRequest& r : asked) EXPECT_FALSE(r.body.contains("T001") && c.road == Road::Batch);
    const QString t001 = c.road == Road::Parcels ? QStringLiteral("N-1 N-2") : QStringLiteral("N-1");
    EXPECT_EQ(orderValue("T001", "快递单号"), t001);
    EXPECT_EQ(orderValue("T002", "快递单号"), c.road == Road::Batch ? QStringLiteral("N-2") : QString());
    EXPECT_EQ(orderValue("T001", "快递"), QStringLiteral("中通热敏"));
    selectOrder(QStringLiteral("T001"));
    EXPECT_EQ(gridValue("快递单号"), t001);
    EXPECT_EQ(queryValue(QStringLiteral("backup.dba"), QStringLiteral("select count(*) from shou")), "0");
    EXPECT_FALSE(QFileInfo::exists(journalOf(dir.path()))) << "the note keeps a number its order holds";
}

INSTANTIATE_TEST_SUITE_P(Roads, GivenNumberTest,
                         testing::Values(Case{Road::Number, State::TakenAgain}, Case{Road::Number, State::TakenRestart},
                                         Case{Road::Number, State::Killed}, Case{Road::Parcels, State::TakenAgain},
                                         Case{Road::Parcels, State::TakenRestart}, Case{Road::Parcels, State::Killed},
                                         Case{Road::Batch, State::TakenAgain}, Case{Road::Batch, State::TakenRestart},
                                         Case{Road::Batch, State::Killed}),
                         caseName);

// A program folder that cannot keep the note (a folder stands where it goes, which no
// rename replaces, even for root): the seller is told the number and to enter it with
// 录入单号, not that the next request takes it, for that request asks the carrier anew.
struct UnnotedCase {
    Road road;
    int askedAgain;     // requests of the next press
    const char* t001;   // what the order shows after it
};

class UnnotedNumberTest : public GivenNumberRoads, public testing::WithParamInterface<UnnotedCase> {};

TEST_P(UnnotedNumberTest, TheNoticePromisesNoReuseTheNoteCannotKeep)
{
    const UnnotedCase& c = GetParam();
    startOrders(c.road);
    ASSERT_TRUE(QDir().mkpath(journalOf(dir.path())));
    relay.answer(numberPath, relayNumber(QStringLiteral("N-1")));
    {
        DatabaseHolder other(orderDbConnectionString(QFileInfo(file(QStringLiteral("order.dba"))).path() + '/', QString()));
        ASSERT_TRUE(other.opened());
        QTimer timer;
        takeWhileAsked(timer, [&] { EXPECT_EQ(other.run("begin immediate; update shou set 姓名=姓名"), "ok"); });
        script.Answer(IDOK);
        press(c.road);
        ASSERT_EQ(other.run("rollback"), "ok");
    }
    const QStringList told = script.Texts();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    for (const char* says : {"给出单号：N-1", "另取一个新单号", "“录入单号”填入N-1"})
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(says))) << says << " | " << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("会用它"))) << told[0].toStdString();
    EXPECT_EQ(orderValue("T001", "快递单号"), "");
    script.ClearLog();

    relay.clearAnswers(numberPath);
    relay.answer(numberPath, relayNumber(QStringLiteral("N-2")));
    relay.answer(numberPath, relayNumber(QStringLiteral("N-3")));
    const qsizetype before = relay.requests(numberPath).size();
    press(c.road);
    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_EQ(relay.requests(numberPath).size() - before, c.askedAgain);
    EXPECT_EQ(orderValue("T001", "快递单号"), QString::fromUtf8(c.t001));
}

std::string unnotedName(const testing::TestParamInfo<UnnotedCase>& info)
{
    static const char* const roads[] = {"Number", "Parcels", "Batch"};
    return roads[int(info.param.road)];
}

INSTANTIATE_TEST_SUITE_P(Roads, UnnotedNumberTest,
                         testing::Values(UnnotedCase{Road::Number, 1, "N-2"}, UnnotedCase{Road::Parcels, 2, "N-2 N-3"},
                                         UnnotedCase{Road::Batch, 2, "N-2"}),
                         unnotedName);
