// The grid while the worker merges a large intake: the window keeps handling events,
// the seller's tick reaches its order, and the grid's own list query is left to the
// grid until the worker's reload at the end.
#include "MergeDoors.h"
#include "MergeFixture.h"
#include "TForm1.h"
#include "TMyThreadb.h"
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

namespace {
constexpr int kLines = 20000;
constexpr int kMergedRecipients = 4000;   // two orders each
const QString kTickedTid = QStringLiteral("119999");   // a single order of its own recipient

std::vector<OrderLine> largeIntake()
{
    std::vector<OrderLine> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const int recipient = i < 2 * kMergedRecipients ? i / 2 : i;
        OrderLine line = waitingLine(QString::number(100000 + i), QStringLiteral("收件人%1").arg(recipient), "T恤",
                                     "颜色：白", 1 + i % 3, 19.9);
        line.mobile = QStringLiteral("138%1").arg(10000000 + recipient);
        line.payTime = QStringLiteral("2024-05-%1 %2:00:00").arg(1 + i % 20, 2, 10, QLatin1Char('0')).arg(i % 24, 2, 10, QLatin1Char('0'));
        lines.push_back(line);
    }
    return lines;
}
}

TEST_F(MergeTest, TheGridAnswersWhileTheWorkerMerges)
{
    openWith(largeIntake());
    const QString listed = Form1->ADOQuery1->SQL()->Text();

    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    int beats = 0;
    bool ticked = false;
    QSet<QString> listStatements;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceBeat.restart());
        ++beats;
        listStatements << Form1->ADOQuery1->SQL()->Text();
        if (beats % 20 == 0) Form1->DBGridEh1->Widget()->grab();
        if (!ticked && beats == 3 && Form1->MemTableEh1->Locate("tid", kTickedTid)) {
            Form1->DBGridEh1->OnCellClick(Form1->DBGridEh1->Columns()->Items(0));
            ticked = true;
        }
    });

    QElapsedTimer pass;
    pass.start();
    startMergeThread();
    sinceBeat.start();
    beat.start();
    waitForMergeWorker();
    const qint64 passTime = pass.elapsed();
    beat.stop();

    EXPECT_EQ(column("100000", "ordercount"), QStringList({"2", "2"}));   // the worker did merge
    ASSERT_TRUE(ticked);
    EXPECT_EQ(column(kTickedTid, "gid"), QStringList({"1"}));
    // The grid's query holds the list, before and after the reload, and nothing else.
    listStatements << Form1->ADOQuery1->SQL()->Text();
    listStatements.remove(listed);
    listStatements.remove(Form1->ADOQuery1->SQL()->Text());
    EXPECT_TRUE(listStatements.isEmpty()) << qPrintable(QStringList(listStatements.values()).join(" | "));
    // No stall of the event loop comes near the length of the pass.
    EXPECT_GT(beats, 20);
    EXPECT_LT(longestGap, std::max<qint64>(passTime / 2, 500)) << "pass " << passTime << " ms";
}
