// The seller presses × while an import runs: at its start, in its middle, and once its
// worker has handed the orders to the merge pass; then 是, 否 or Escape on the question.
// Nothing goes on beneath the question; 否 and Escape let the import end whole; 是 stops
// it between two whole orders, the program's end waits for it before the windows go,
// and how far it got is said at the next start, or before the windows go when the
// program folder cannot keep it.
#include "AppFixture.h"
#include "ExitQuestion.h"
#include "ImportRoads.h"
#include "MergeDoors.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TMyThread.h"
#include "Shell.h"
#include "Timers.h"
#include "Workers.h"
#include <QDir>
#include <QFile>

namespace {
constexpr int Orders = 4000;
// The mapped road writes in batches of a second each: its middle comes only in a source
// this large.
constexpr int ManyOrders = 100000;

enum class Moment { Start, Middle, End };

struct CloseCase {
    Road road;
    Moment moment;
    ExitAnswer answer;
    // The folder cannot take the note for the next start: a directory stands where it
    // goes (a read-only folder would not stop a test run as root).
    bool noteBlocked = false;
    int orders() const { return road == Road::Mapped && moment == Moment::Middle ? ManyOrders : Orders; }
};

std::string caseName(const testing::TestParamInfo<CloseCase>& info)
{
    static const char* const moments[] = {"Start", "Middle", "End"};
    static const char* const answers[] = {"Yes", "No", "Escape"};
    const CloseCase& c = info.param;
    return std::string(roadName(c.road)) + moments[int(c.moment)] + answers[int(c.answer)] +
           (c.noteBlocked ? "NoteBlocked" : "");
}

std::vector<CloseCase> everyCase()
{
    std::vector<CloseCase> cases;
    for (Road road : {Road::OrderReport, Road::ItemReport, Road::FixedTemplate, Road::Mapped, Road::Encrypted})
        for (Moment moment : {Moment::Start, Moment::Middle, Moment::End})
            for (ExitAnswer answer : {ExitAnswer::Yes, ExitAnswer::No, ExitAnswer::Escape}) {
                // The mapped road's large source is imported whole only at a cost the
                // answers that let it go on do not repay: their hold is seen at its start.
                if (road == Road::Mapped && moment == Moment::Middle && answer != ExitAnswer::Yes) continue;
                // The encrypted file's orders are written on the window's thread, between
                // two of its events: its close comes while the file is extracted, or after.
                if (road == Road::Encrypted && moment == Moment::Middle) continue;
                cases.push_back({road, moment, answer});
            }
    // Each road stopped where it has its middle.
    for (Road road : {Road::OrderReport, Road::ItemReport, Road::FixedTemplate, Road::Mapped, Road::Encrypted})
        cases.push_back({road, road == Road::Encrypted ? Moment::Start : Moment::Middle, ExitAnswer::Yes, true});
    return cases;
}
}  // namespace

class ImportCloseTest : public AppTest, public testing::WithParamInterface<CloseCase> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        answerLogin(script);
        startProgram();
        script.ClearLog();
        Form1->CheckBox47->SetChecked(false);
    }

    // The number the progress box counts.
    static int shownCount()
    {
        const QString caption = Form14->Label1->Caption();
        const qsizetype colon = caption.indexOf(QStringLiteral("："));
        return colon < 0 ? 0 : caption.mid(colon + 1).toInt();
    }

    int rows(const char* where = "1=1") const
    {
        return queryValue("order.dba", QStringLiteral("select count(*) from shou where %1").arg(QString::fromUtf8(where))).toInt();
    }

    DialogScript script;
};

TEST_P(ImportCloseTest, TheQuestionHoldsTheImportAndYesStopsItBetweenWholeOrders)
{
    const CloseCase c = GetParam();
    if (c.road == Road::Encrypted && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const int lines = linesPerOrder(c.road);
    if (c.noteBlocked) QDir().mkdir(file("importstop.txt"));
    ExitQuestion question(script, c.answer);
    if (c.noteBlocked) script.Answer(IDOK);
    const bool itemPass = c.road == Road::ItemReport;
    bool ran = false;   // the import has been seen running
    question.closeWhen(
        [&] {
            ran = ran || importRuns();
            switch (c.moment) {
            case Moment::Start: return importRuns();
            case Moment::Middle:
                return importRuns() && shownCount() > 0 &&
                       (!itemPass || Form14->Label1->Caption().startsWith(QStringLiteral("已导入宝贝数量：")));
            case Moment::End: return ran && !importRuns();
            }
            return false;
        },
        [&] { return c.road == Road::Mapped || c.road == Road::Encrypted ? rows() : shownCount(); });
    const int total = c.orders();
    // The order or batch in hand when the question came may end; none starts after it.
    if (c.moment == Moment::Middle)
        question.restWhen([&] {
            return TickHold::waitingAtStep() > 0 || (itemPass ? rows("单价>0") : rows()) == total * lines;
        });
    startImport(c.road, total, dir.path());
    ExitQuestion::runUntil([&] { return question.progressAnswered >= 0 && !importRuns() && !Form1->mergeThread; }, 120000);

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    if (c.moment == Moment::Middle) {
        EXPECT_EQ(question.progressAnswered, question.progressFirstClick) << "the import went on beneath the question";
    }
    if (c.answer == ExitAnswer::Yes) {
        ASSERT_TRUE(Application->Terminated());
        // As the program does once its event loop has ended; the batch in hand when the
        // question came is stored by then.
        RunningWorker::waitForAll();
        EXPECT_EQ(RunningWorker::count(), 0);
    }
    const int wholeOrders = queryValue("order.dba", QStringLiteral("select count(*) from (select 订单号 from shou group by "
                                                                   "订单号 having count(*)=%1)").arg(lines)).toInt();
    EXPECT_EQ(rows(), wholeOrders * lines) << "an order stored in part";
    const int filledOrders = rows("单价>0") / 3;
    if (itemPass) {
        EXPECT_EQ(rows("单价>0"), filledOrders * 3) << "an order's items filled in part";
    }

    const QString asked = QStringLiteral("确定要退出程序吗？");
    if (c.answer != ExitAnswer::Yes) {
        EXPECT_EQ(script.Texts(), QStringList{asked});
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(wholeOrders, total);
        if (itemPass) {
            EXPECT_EQ(filledOrders, total);
        }
        EXPECT_EQ(rows("内件信息='-'"), 0) << "the merge pass did not run after the import";
        EXPECT_FALSE(QFile::exists(file("importstop.txt")));
        return;
    }
    const bool inItems = itemPass && wholeOrders == total;
    const int done = inItems ? filledOrders : wholeOrders;
    // The worker's roads stop at the next order; the mapped road's first batch may hold
    // every row, and the end comes after the last.
    const bool stopped = done < total;
    if (c.moment == Moment::End || (c.road == Road::Mapped && c.moment == Moment::Start)) {
        if (c.moment == Moment::End) {
            EXPECT_FALSE(stopped);
        }
    } else {
        EXPECT_TRUE(stopped) << "是 did not stop the import";
    }
    if (!stopped) {
        EXPECT_FALSE(QFile::exists(file("importstop.txt")));
    }
    const QString counts = inItems ? QStringLiteral("已导入订单数量：%1\n已导入宝贝数量：%2").arg(total).arg(filledOrders * 3)
                                   : QStringLiteral("已导入订单数量：%1").arg(c.road == Road::Mapped ? rows() : wholeOrders);
    const QString where = inItems                     ? QStringLiteral("宝贝报表")
                          : reports(c.road)           ? QStringLiteral("订单报表")
                          : c.road == Road::Encrypted ? QStringLiteral("加密订单文件")
                                                      : QStringLiteral("文件");
    // The records are read in order, each order's together: the first not read follows
    // the last stored.
    const int unread = (inItems || c.road == Road::Mapped ? done * 3 : done) + 1;
    const QString howFar = QStringLiteral("%1\n%2从第%3条记录起未导入。").arg(counts, where).arg(unread);
    if (stopped && c.noteBlocked) {
        // Told before the windows go, since no note can tell it at the next start.
        EXPECT_EQ(script.Texts(), (QStringList{asked, QStringLiteral("退出程序时，订单导入在中途停止。\n") + howFar}));
        return;
    }
    EXPECT_EQ(script.Texts(), QStringList{asked});
    const QString told = QStringLiteral("上次退出程序时，订单导入在中途停止。\n") + howFar;

    // The next start says how far the import got, once, and runs the merge pass the
    // import did not hand its orders to, though they lie outside the days it shows.
    script.ClearLog();
    answerLogin(script);
    if (stopped) script.Answer(IDOK);
    startAgain();
    if (stopped) {
        EXPECT_TRUE(QtWindowDriver::waitFor([&] { return script.Texts().contains(told); }))
            << script.Texts().join(" | ").toStdString();
    }
    EXPECT_FALSE(QFile::exists(file("importstop.txt")));
    waitForMergeWorker();
    EXPECT_EQ(rows("内件信息='-'"), 0) << "orders the import stored are left without their item text";
    EXPECT_FALSE(QFile::exists(file("mergestop.txt")));
}

INSTANTIATE_TEST_SUITE_P(ClosePressed, ImportCloseTest, testing::ValuesIn(everyCase()), caseName);
