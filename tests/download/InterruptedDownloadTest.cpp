// A download killed part-way: every page it wrote is whole, none is half, and the
// next download completes without duplicates.
#include "DownloadFixture.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TestPaths.h"
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QThread>

TEST_F(DownloadTest, AKilledDownloadLeavesWholePagesAndTheNextOneCompletesWithoutDuplicates)
{
    constexpr int pageCount = 30, perPage = 150;
    std::vector<std::vector<FakeTrade>> pages;
    QMap<QString, int> linesOf;   // tid -> lines
    QMap<QString, int> pageOf;
    for (int p = 0; p < pageCount; ++p) {
        pages.push_back(generatedTrades(p * perPage, perPage));
        for (const FakeTrade& t : pages.back()) {
            linesOf[t.tid] = int(t.lines.size());
            pageOf[t.tid] = p;
        }
    }
    FakeWebService childRelay;
    for (size_t p = 0; p < pages.size(); ++p)
        childRelay.answerFor(QStringLiteral("/order.jsp"), "page", QByteArray::number(qulonglong(p + 1)),
                             FakeAnswer::gbk(tradePage(pages[p], p + 1 < pages.size())));

    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/download_pages"), {file(QStringLiteral("order.dba")), childRelay.url("/")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once some pages are in, while it is writing the next ones.
    while (child.state() == QProcess::Running && childRelay.requests().size() < 8) QThread::msleep(2);
    child.kill();
    child.waitForFinished();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the download ended before it was killed";

    QMap<QString, int> rowsOf;
    for (const QStringList& row : sqlRows(file(QStringLiteral("order.dba")), QStringLiteral("select 订单号 from shou")))
        ++rowsOf[row[0]];
    ASSERT_FALSE(rowsOf.isEmpty());
    QMap<int, int> tradesOfPage;
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) {
        EXPECT_EQ(it.value(), linesOf.value(it.key())) << "half an order: " << it.key().toStdString();
        ++tradesOfPage[pageOf.value(it.key())];
    }
    for (auto it = tradesOfPage.cbegin(); it != tradesOfPage.cend(); ++it)
        EXPECT_EQ(it.value(), perPage) << "half of page " << it.key();

    servePages(QStringLiteral("order.jsp"), pages);
    openOrdersPage();
    download();
    // Every page asked in its order, each only after the one before came (a page asked
    // again, after a wait that ran out, is the same page).
    QList<int> asked;
    for (const QString& body : sent(QStringLiteral("order.jsp"))) {
        const int page = body.section(QStringLiteral("&page="), 1).toInt();
        if (asked.isEmpty() || asked.last() != page) asked << page;
    }
    QList<int> all;
    for (int p = 1; p <= pageCount; ++p) all << p;
    EXPECT_EQ(asked, all);
    int lines = 0;
    for (int n : linesOf) lines += n;
    EXPECT_EQ(queryValue(QStringLiteral("order.dba"), QStringLiteral("select count(*) from shou")).toInt(), lines);
    EXPECT_EQ(queryValue(QStringLiteral("order.dba"), QStringLiteral("select count(distinct oid) from shou")).toInt(), lines);
}
