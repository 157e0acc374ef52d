// The note of the merge passes owed, as the start finds it: as an older build wrote it,
// several windows, or damaged (empty, garbage, a statement smuggled in, a window no order
// lies in, a folder in its place). The start never fails on it and never runs its text
// as a statement; what it cannot read owes one pass over the list's own window, after
// which the note is gone and no further start runs one. A note that cannot be written
// keeps no intake from its pass.
#include "MergeDoors.h"
#include "MergeFixture.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TMyThreadb.h"
#include <QDir>
#include <QFile>

namespace {
constexpr int Recipients = 20;

struct NoteCase {
    const char* name;
    QByteArray note;
    bool owesMay;   // the start's pass works on the orders paid in May
};

QByteArray garbage()
{
    QByteArray bytes;
    for (int k = 0; k < 200000; ++k) bytes += char((k * 7919) % 256);
    return bytes;
}

std::vector<NoteCase> everyCase()
{
    const QByteArray may = "pay_time>='2024-05-01 00:00:00' and pay_time<='2024-05-31 23:59:59'";
    return {
        {"OlderBuildsOneWindow", may, true},
        {"WindowsOnLinesEndedByReturns",
         "creatime>='2099-01-01 00:00:00' and creatime<='2099-01-02 23:59:59'\r\n" + may + "\r\n", true},
        {"ApostropheTypedInTheHourBox", "pay_time>='2024-05-01 0'':00:00' and pay_time<='2024-05-31 23:59:59'", true},
        {"Empty", "", false},
        {"Garbage", garbage(), false},
        {"StatementAfterTheWindow", may + " or 1=1; delete from shou", false},
        {"StatementInTheBounds", "pay_time>='' or 1=1 or ''='' and pay_time<='x'", false},
        {"NoOrderInTheWindow", "pay_time>='2099-01-01 00:00:00' and pay_time<='2099-12-31 23:59:59'", false},
    };
}

std::string caseName(const testing::TestParamInfo<NoteCase>& info) { return info.param.name; }
}  // namespace

class MergeNoteTest : public MergeTest, public testing::WithParamInterface<NoteCase> {
protected:
    void startOn(const QByteArray& note)
    {
        insertOrders(file(QStringLiteral("order.dba")), pairsOfOrders(Recipients));
        QFile f(file(QStringLiteral("mergestop.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(note);
        f.close();
        answerLogin(script);
        startProgram();
    }

    DialogScript script;
};

TEST_P(MergeNoteTest, TheStartReadsTheNoteAsTextAndEndsWhatItOwes)
{
    const NoteCase c = GetParam();
    startOn(c.note);
    EXPECT_NE(Form1->mergeThread, nullptr) << "a note was left, and the start owes a pass";
    waitForMergeWorker();
    EXPECT_EQ(rows(QStringLiteral("1=1")), 2 * Recipients) << "the note's text ran as a statement";
    if (c.owesMay) {
        expectPairsMergedWhole(Recipients);
    } else {
        EXPECT_EQ(rows(QStringLiteral("内件信息='-'")), 2 * Recipients) << "a pass over orders the note does not name";
        EXPECT_FALSE(noteLeft());
    }

    // Nothing is owed any more: the next start runs no pass.
    answerLogin(script);
    startAgain();
    EXPECT_EQ(Form1->mergeThread, nullptr);
}

INSTANTIATE_TEST_SUITE_P(NoteFound, MergeNoteTest, testing::ValuesIn(everyCase()), caseName);

TEST_F(MergeNoteTest, AFolderWhereTheNoteGoesKeepsNoIntakeFromItsPass)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("mergestop.txt/kept"))));
    insertOrders(file(QStringLiteral("order.dba")), pairsOfOrders(Recipients));
    answerLogin(script);
    startProgram();
    waitForMergeWorker();
    showWaitingOrders();
    runIntakeMergePass();
    expectPairsMergedWhole(Recipients);
}

TEST_F(MergeNoteTest, AnIntakeWhileThePassOwedRunsLeavesNothingOwed)
{
    startOn("pay_time>='2024-05-01 00:00:00' and pay_time<='2024-05-31 23:59:59'");
    startMergeThread();   // an intake's rows written meanwhile, in the days the start shows
    waitForMergeWorker();
    expectPairsMergedWhole(Recipients);
    answerLogin(script);
    startAgain();
    EXPECT_EQ(Form1->mergeThread, nullptr) << "the start ran a pass that was not owed";
}
