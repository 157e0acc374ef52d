// An order printed, archived, and then shipped or changed by a download (which sends it
// back to wait for its copy), printed again with its label left on the printer; the
// printer aborts the label. Whether the program ran on or was started again meanwhile
// (its start's transfer runs while the label is still out): the order ends with the
// marks it had before the reprint, its history copy still holds the first print, and
// after the next transfer its line is there once, as changed and shipped as the order is. The batch window records its prints as one order
// does, and the watch undoes both alike; its own roads are in the print road tests.
#include "OrderPartsHistory.h"
#include "QtWindowDriver.h"
#include "TestTime.h"
#include <QDateTime>

namespace {
const QString wholeX = QStringLiteral("订单号='X'");

enum class Since { Archived, Shipped, Changed };

struct AbortCase {
    const char* what;
    Since since;
    bool restarted;   // the program started again while the label waited
};

void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AbortedReprintTest : public OrderPartsHistoryTest, public ::testing::WithParamInterface<AbortCase> {
protected:
    void TearDown() override
    {
        cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()});
        cups->run(QStringLiteral("cancel"), {QStringLiteral("-a"), cups->pdfQueue()});
        setErrorPolicy(QStringLiteral("stop-printer"));
        OrderPartsHistoryTest::TearDown();
    }
    void setErrorPolicy(const QString& policy)
    {
        ASSERT_TRUE(cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups->pdfQueue(), QStringLiteral("-o"),
                                                          QStringLiteral("printer-error-policy=") + policy}));
    }
    QString openPrints() const
    {
        return queryValue(orderDb, QStringLiteral("select count(*) from sqlite_master where name='printjob'")) == "0"
                   ? QStringLiteral("0")
                   : queryValue(orderDb, QStringLiteral("select count(*) from printjob"));
    }
    // The print marks of each row of the orders `where` picks: 快单打印, outb, print time.
    QStringList marksOf(const QString& where) const
    {
        return queryColumn(orderDb, QStringLiteral("select 订单号||':'||(快单打印<>0)||','||ifnull(outb,'-')||','||ifnull(printime,'-') "
                                                   "from shou where ") + where + QStringLiteral(" order by id"));
    }
    // Their copies in the history: item, print time and whether shipped.
    QStringList copiesOf(const QString& where) const
    {
        return queryColumn(archiveDb, QStringLiteral("select 订单号||':'||品名||'|'||printime||'|'||(ifnull(已发货,0)<>0) from shou "
                                                     "where ") + where + QStringLiteral(" order by 订单号,品名"));
    }
    // X printed again with 快递单打印 on the paper template it was printed with, its
    // number kept; back once its page waits on the stopped queue.
    void reprint()
    {
        goTo(wholeX);
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(0), Qt::LeftButton);
        goTo(wholeX);
        const qsizetype queued = cups->queuedJobs(cups->pdfQueue()).size();
        script.Modal([](TForm* f) {
            ASSERT_EQ(f, Form5);
            Form5->BitBtn2->Click();
        });
        QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton);
        EXPECT_EQ(script.Pending(), 0);
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return cups->queuedJobs(cups->pdfQueue()).size() > queued; }));
    }
};

TEST_P(AbortedReprintTest, TheOrdersAndTheirHistoryCopiesStayAsTheFirstPrintLeftThem)
{
    const AbortCase& c = GetParam();
    setErrorPolicy(QStringLiteral("abort-job"));
    start(false);
    if (HasFatalFailure()) return;
    print(wholeX);
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); })) << "the first labels never settled";
    archive();
    if (c.since == Since::Shipped) ship(wholeX);
    if (c.since == Since::Changed) download(true);   // the shop refunded X's line
    if (HasFatalFailure()) return;
    const QStringList before = marksOf(wholeX);
    ASSERT_EQ(before.first().section(',', 0, 1), c.since == Since::Archived ? "X:1,2" : c.since == Since::Shipped ? "X:1,3" : "X:1,1");
    const QStringList firstCopies = copiesOf(wholeX);
    ASSERT_EQ(firstCopies.size(), 1);

    // The reprint's time differs from the first print's, so that its marks can be told apart.
    QString lastPrint;
    for (const QString& row : before) lastPrint = std::max(lastPrint, row.section(',', 2));
    ASSERT_TRUE(waitUntil([&] {
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) > lastPrint;
    }));
    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    reprint();
    if (HasFatalFailure()) return;
    ASSERT_NE(marksOf(wholeX), before) << "the reprint marks the orders ahead of their paper";
    ASSERT_NE(openPrints(), QStringLiteral("0"));
    if (c.restarted) {
        answerLogin(script);
        startAgain();
        ASSERT_FALSE(Application->Terminated());
        Form1->CheckBox47->SetChecked(false);
    }

    script.ClearLog();
    script.Answer(IDOK);   // the seller is told the labels did not come out
    for (int job : cups->queuedJobs(cups->pdfQueue())) cups->failJob(job, 1);
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return openPrints() == QStringLiteral("0"); }, 60000)) << "the watch never settled";
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_EQ(marksOf(wholeX), before);
    EXPECT_EQ(copiesOf(wholeX), firstCopies);

    // The next transfer and ship sync: each line once, from the first print, changed and
    // shipped as its order is.
    archive();
    shipSync();
    QStringList archived, after;
    for (const QString& row : before) archived << row.section(',', 0, 0) + QStringLiteral(",2,") + row.section(',', 2);
    for (const QString& copy : firstCopies)
        after << copy.section('|', 0, 1) + (c.since == Since::Shipped ? QStringLiteral("|1") : QStringLiteral("|0"));
    EXPECT_EQ(marksOf(wholeX), archived);
    EXPECT_EQ(copiesOf(wholeX), after);
    if (c.since == Since::Changed) {
        EXPECT_TRUE(archivedRefunds().contains(QStringLiteral("X|已退款")));
    }
}

const auto caseName = [](const ::testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.what); };

INSTANTIATE_TEST_SUITE_P(Reprint, AbortedReprintTest,
                         ::testing::Values(AbortCase{"archived", Since::Archived, false},
                                           AbortCase{"shipped", Since::Shipped, false},
                                           AbortCase{"changed", Since::Changed, false},
                                           AbortCase{"archived_restarted", Since::Archived, true},
                                           AbortCase{"shipped_restarted", Since::Shipped, true},
                                           AbortCase{"changed_restarted", Since::Changed, true}),
                         caseName);
