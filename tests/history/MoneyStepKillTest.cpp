// The program killed before each write to the orders of a step that moves money: the
// download sharing X's money over the parts 拆分数量 made of it, the merge pass settling
// the total the seller typed on X after a download brought X again, and 拆分数量 itself.
// The next start on the files the kill left, and the same step run again from there,
// leave X's money in the order database and in the history as a run never killed, or a
// run killed before the step wrote anything, leaves it: counted once, no part half
// written. The step runs in a child process (this test program, on
// the child test below), from the seller's button; the next start in another.
#include "ChildRun.h"
#include "MergeDoors.h"
#include "OrderPartsHistory.h"
#include "SqlStatement.h"
#include "TestFiles.h"
#include "WriteKill.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <optional>

namespace {
const char* const ChildInfo = "TESS_MONEY_KILL_INFO";
const char* const ChildRoad = "TESS_MONEY_KILL_ROAD";
const char* const ChildFrom = "TESS_MONEY_KILL_FROM";
const char* const ChildKillAt = "TESS_MONEY_KILL_AT";
const char* const ChildResult = "TESS_MONEY_KILL_RESULT";
const QString wholeX = QStringLiteral("订单号='X'");
const QString roadDone = QStringLiteral("road.done");

enum class Road { QuantityShare, TypedSettle, QuantitySplit };

std::string caseName(const testing::TestParamInfo<Road>& info)
{
    static const char* const roads[] = {"downloadSharesOverQuantityParts", "mergePassSettlesTypedTotal", "quantitySplit"};
    return roads[int(info.param)];
}

std::string shown(const QStringList& lines) { return lines.join(QLatin1String(" / ")).toStdString(); }
}  // namespace

class MoneyStepKillChild : public OrderPartsHistoryTest {
protected:
    bool startOnGivenFolder()
    {
        if (!takeParentsFolder(ChildFrom, ChildInfo)) return false;
        answerLogin(script);
        startProgram();
        EXPECT_FALSE(Application->Terminated());
        // The pass a stopped step still owes runs as the program starts, in its window.
        waitForMergeWorker();
        Form1->CheckBox47->SetChecked(false);
        return true;
    }
    void runStep(Road road)
    {
        // The download brings X with its line refunded: its money moves on every road.
        if (road == Road::QuantitySplit) splitQuantity();
        else download(true);
    }
    // X's rows (parcel, units, paid shown, own paid, typed mark, refund) and its history lines
    // (parcel, units, paid), each list in a line of its own, "-" for none.
    void tell(QFile& out)
    {
        auto line = [&out](const QStringList& rows) {
            out.write(((rows.isEmpty() ? QStringLiteral("-") : rows.join(QLatin1Char(';'))) + QLatin1Char('\n')).toUtf8());
        };
        line(queryColumn(orderDb, QStringLiteral("select tid||'|'||数量||'|'||printf('%g',付款总额)||'|'||"
                                                 "iif(ownpaid is null,'-',printf('%g',ownpaid))||'|'||(ifnull(typedfor,'')<>'')||'|'||"
                                                 "ifnull(退款,'') "
                                                 "from shou where 订单号='X' order by tid")));
        line(queryColumn(archiveDb, QStringLiteral("select tid||'|'||数量||'|'||printf('%g',付款总额) from shou "
                                                   "where 订单号='X' order by tid")));
    }
};

// Runs only as the first child of the test below: the step, killed at the write chosen
// (never, past the step's writes).
TEST_F(MoneyStepKillChild, RunsTheStep)
{
    if (!qEnvironmentVariableIsSet(ChildKillAt) || !startOnGivenFolder()) GTEST_SKIP() << "run by MoneyStepKillTest";
    WriteKill dies(qEnvironmentVariableIntValue(ChildKillAt), "shou");
    dies.watch(SqlStatement(*Form1->ADOConnection2, QStringLiteral("select 1")).db());
    dies.watch(SqlStatement(*Form1->ADOConnection1, QStringLiteral("select 1")).db());
    dies.watchNewConnections();   // the download's and the merge pass's own
    runStep(Road(qEnvironmentVariableIntValue(ChildRoad)));
    // Through every write: killed after the last, the folder stays for the parent.
    QFile(file(roadDone)).open(QIODevice::WriteOnly);
    raise(SIGKILL);
}

// Runs only as the second child: the next start on what the kill left and its history
// query; what X holds; then the step run again and the history query; what X holds.
TEST_F(MoneyStepKillChild, StartsOnWhatTheKillLeftAndRunsTheStepAgain)
{
    if (qEnvironmentVariableIsSet(ChildKillAt) || !startOnGivenFolder()) GTEST_SKIP() << "run by MoneyStepKillTest";
    QFile out(qEnvironmentVariable(ChildResult));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    archive();
    tell(out);
    const Road road = Road(qEnvironmentVariableIntValue(ChildRoad));
    // A split that went through is not split again: the order is brought by the download.
    if (road == Road::QuantitySplit && queryValue(orderDb, QStringLiteral("select count(*) from shou where 订单号='X'")) == "2")
        download(false);
    else
        runStep(road);
    archive();
    tell(out);
}

class MoneyStepKillTest : public OrderPartsHistoryTest, public testing::WithParamInterface<Road> {
protected:
    QString runChild(const QString& test, const QString& from, const std::vector<std::pair<const char*, QString>>& more)
    {
        qputenv(ChildRoad, QByteArray::number(int(GetParam())));
        qputenv(ChildFrom, QFile::encodeName(from));
        for (const auto& [name, value] : more) qputenv(name, QFile::encodeName(value));
        ChildRun child(ChildInfo, QStringLiteral("MoneyStepKillChild.") + test);
        for (const char* name : {ChildRoad, ChildFrom, ChildKillAt, ChildResult}) qunsetenv(name);
        EXPECT_TRUE(child.started());
        EXPECT_TRUE(child.waitForEnd(600000)) << test.toStdString() << " did not end";
        return child.database().isEmpty() ? QString() : QFileInfo(child.database()).path();
    }
    // The step killed before its `killAt`th write (0: not at all) on the folder `from`,
    // then the next start on what it left: what that start told (four lines), and
    // whether the step went through all of its writes.
    std::pair<QStringList, bool> killedAt(const QString& from, int killAt)
    {
        QString killed = from;
        bool done = false;
        if (killAt > 0) {
            killed = runChild(QStringLiteral("RunsTheStep"), from, {{ChildKillAt, QString::number(killAt)}});
            if (killed.isEmpty()) {
                ADD_FAILURE() << "the child never started the program";
                return {};
            }
            done = QFileInfo::exists(killed + QLatin1Char('/') + roadDone);
        }
        QTemporaryDir scratch;
        const QString result = scratch.filePath(QStringLiteral("result"));
        runChild(QStringLiteral("StartsOnWhatTheKillLeftAndRunsTheStepAgain"), killed, {{ChildResult, result}});
        if (killed != from) QDir(killed).removeRecursively();
        QStringList lines = fileLines(result);
        if (lines.size() != 4) ADD_FAILURE() << "the next start told " << shown(lines);
        return {lines, done};
    }
};

TEST_P(MoneyStepKillTest, EveryOrdersMoneyIsCountedOnceAndTheStepEndsTheSameWhenRunAgain)
{
    const Road road = GetParam();
    // The folder each kill starts from: X printed and archived, then split by quantity
    // and a total typed on the part that stays for the download's share; X with a total
    // the seller typed for the merge pass.
    start(false);
    if (HasFatalFailure()) return;
    if (road == Road::TypedSettle) {
        typePaid(wholeX, QStringLiteral("80"));
    } else {
        print(wholeX);
        archive();
        if (road == Road::QuantityShare) {
            splitQuantity();
            typePaid(QStringLiteral("tid='X0'"), QStringLiteral("45"));
        }
    }
    if (HasFatalFailure()) return;
    // The program closed: automatic merging, which the seller who splits orders keeps off,
    // stays off at every start from here.
    script.Answer(IDYES);
    Form1->Close();
    QTemporaryDir built;
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(f.filePath(), built.filePath(f.fileName())));

    // X as the step leaves it, run from the start and never killed, and as it stays when
    // the kill came before any write; each then with the step run again.
    const QStringList untouched = killedAt(built.path(), 0).first;
    const auto [through, whole] = killedAt(built.path(), 1 << 20);
    ASSERT_TRUE(whole) << "the step never got through";
    ASSERT_NE(shown(through.mid(0, 2)), shown(untouched.mid(0, 2))) << "the step changed nothing";
    EXPECT_EQ(shown(through.mid(2)), shown(through.mid(0, 2))) << "the step run again after it went through";

    bool done = false;
    for (int killAt = 1; !done && killAt < 100; ++killAt) {
        SCOPED_TRACE(killAt);
        const auto [lines, finished] = killedAt(built.path(), killAt);
        if (lines.isEmpty()) return;
        done = finished;
        // Killed, X holds its money as before the step or as after it, and the step
        // run again ends where it ends from there.
        const QStringList& like = lines.mid(0, 2) == through.mid(0, 2) ? through : untouched;
        EXPECT_EQ(shown(lines), shown(like));
        if (done) {
            EXPECT_EQ(shown(lines), shown(through)) << "the step ended without its change";
        }
    }
    EXPECT_TRUE(done) << "the step never got through";
}

INSTANTIATE_TEST_SUITE_P(Killed, MoneyStepKillTest,
                         testing::Values(Road::QuantityShare, Road::TypedSettle, Road::QuantitySplit), caseName);
