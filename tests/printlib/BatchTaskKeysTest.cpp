// The batch print as tessdesk runs it: TaskKeys with "0" and the list's WHERE tail,
// the library's own batch dialog worked through Qt as the seller works it, pages on
// the private print server, and the orders marked in the order database.
#include "PrintLibraryFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "FakeWebService.h"
#include "FormBody.h"
#include "IniFiles.h"
#include "Printers.h"
#include "QtWindowDriver.h"
#include "TestTime.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <memory>

namespace {
void settle()
{
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class BatchTaskKeysTest : public PrintLibraryTest {
protected:
    void SetUp() override
    {
        PrintLibraryTest::SetUp();
        if (HasFatalFailure()) return;
        writeRmDba(QStringLiteral("[printer]\nitem=%1\nuse=%1\n[t0.rmf]\nPrinterName=%1\n[note0.rmf]\nPrinterName=%1\n")
                       .arg(cups->pdfQueue()));
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")})
            addOrder(QStringLiteral("tid='%1',姓名='%1',gid=1,ordercount=1,重量=1,快递='中通',快递单号='ZT%2',目的地='广州',"
                                    "目的地编码='200-01',outb=0").arg(name).arg(name.at(0).unicode()));
        execSql(QStringLiteral("update shou set gid=0 where 姓名='乙'"));   // not ticked
        ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    }
    void TearDown() override
    {
        cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()});
        cups->run(QStringLiteral("cancel"), {QStringLiteral("-a"), cups->pdfQueue()});
        setErrorPolicy(QStringLiteral("stop-printer"));
        cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), gone});
        cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), cups->pdfQueue()});
        PrintLibraryTest::TearDown();
    }

    // TaskKeys prints the ticked orders of the list; `drive` works the batch dialog
    // while it is open. A dialog the drive left open is closed with its "×".
    int printBatch(int kind, const QString& whereTail, const std::function<void(QWidget*)>& drive)
    {
        QtWindowDriver driver;
        driver.onWindow(QStringLiteral("打印"), [&](QWidget* dialog) {
            drive(dialog);
            if (QAbstractButton* close = QtWindowDriver::button(dialog, QStringLiteral("×")); dialog->isVisible() && close)
                close->click();
        });
        const int result = taskKeys(kind, 1, QStringLiteral("0"), whereTail);
        boxes = driver.boxTexts();
        return result;
    }
    static void click(QWidget* dialog, const QString& caption)
    {
        QAbstractButton* button = QtWindowDriver::button(dialog, caption);
        ASSERT_TRUE(button) << caption.toStdString();
        button->click();
    }
    QString mark(const QString& column, const QString& name)
    {
        return queryValue(QStringLiteral("select %1 from shou where 姓名='%2'").arg(column, name)).toLower();
    }
    int queued() { return queuedPages(cups->pdfQueue()); }
    // A printer of the test's own, which it takes away; the batch's templates print on
    // it by name, or as the default printer with no printer named.
    void addGonePrinter(bool asDefault)
    {
        ASSERT_TRUE(cups->addQueue(gone));
        if (asDefault) {
            ASSERT_TRUE(cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), gone}));
            writeRmDba(QString());
        } else {
            writeRmDba(QStringLiteral("[printer]\nitem=%1\nuse=%1\n[t0.rmf]\nPrinterName=%1\n[note0.rmf]\nPrinterName=%1\n").arg(gone));
        }
    }
    void removeGonePrinter() { ASSERT_TRUE(cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), gone})); }
    // The ticked orders as the seller left them before a batch.
    void untouched()
    {
        execSql(QStringLiteral("update shou set 快单打印=false,货单打印=false,outb=0,printime=null,gid=1 where 姓名<>'乙'"));
    }
    static QString markColumn(int kind) { return kind == 23 ? QStringLiteral("快单打印") : QStringLiteral("货单打印"); }
    // What the printer does with a job its device failed.
    void setErrorPolicy(const QString& policy)
    {
        ASSERT_TRUE(cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups->pdfQueue(), QStringLiteral("-o"),
                                                          QStringLiteral("printer-error-policy=") + policy}));
    }
    // With the queue stopped and `waiting` jobs in it, the device will fail the one at
    // `index` (oldest first) with `exitCode`; then the queue starts.
    void failQueuedJob(int waiting, int index, int exitCode)
    {
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return cups->queuedJobs(cups->pdfQueue()).size() == waiting; }));
        const QList<int> jobs = cups->queuedJobs(cups->pdfQueue());
        cups->failJob(jobs.value(index), exitCode);
        ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));
    }
    static QString stopText(const QString& problem)
    {
        return problem + QStringLiteral("\n打印已停止，没有打印出来的订单仍是未打印，可以再次打印。");
    }

    const QString gone = QStringLiteral("tess-gone");
    QStringList boxes;
};
}

// Waybills and delivery notes alike: the ticked orders in the list's order, each
// marked in its own column, the untouched order left alone.
TEST_F(BatchTaskKeysTest, RunPrintsTickedOrdersInListOrderAndMarksEach)
{
    struct Case {
        int kind;
        QString column;
        QString other;
        QString outb;   // a waybill sends the order on its way; a note does not
    };
    int printed = 0;
    for (const Case& c : {Case{23, QStringLiteral("快单打印"), QStringLiteral("货单打印"), QStringLiteral("1")},
                          Case{26, QStringLiteral("货单打印"), QStringLiteral("快单打印"), QStringLiteral("0")}}) {
        SCOPED_TRACE(c.kind);
        execSql(QStringLiteral("update shou set 快单打印=false,货单打印=false,outb=0"));
        execSql(QStringLiteral("update shou set gid=1 where 姓名<>'乙'"));
        const int result = printBatch(c.kind, QStringLiteral("1=1 order by id desc"), [&](QWidget* dialog) {
            EXPECT_EQ(QtWindowDriver::progress(dialog), QStringLiteral("1 / 3"));
            click(dialog, QStringLiteral("全部"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
            click(dialog, QStringLiteral("完成"));
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        const QStringList pdfs = printedPdfs(printed + 3).mid(printed);
        printed += 3;
        ASSERT_EQ(pdfs.size(), 3);
        const QStringList order{QStringLiteral("丁"), QStringLiteral("丙"), QStringLiteral("甲")};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(shows(pdfText(pdfs[i]), order[i])) << i << ": " << pdfText(pdfs[i]).toStdString();
            EXPECT_EQ(mark(c.column, order[i]), QStringLiteral("true")) << order[i].toStdString();
            EXPECT_NE(mark(c.other, order[i]), QStringLiteral("true")) << order[i].toStdString();
            EXPECT_EQ(mark(QStringLiteral("outb"), order[i]), c.outb) << order[i].toStdString();
        }
        EXPECT_NE(mark(c.column, QStringLiteral("乙")), QStringLiteral("true"));
    }
}

// The printer holds its queue: the run waits while two pages are queued. Pausing
// after the first printed takes this run's waiting page off the queue, "继续" prints
// that order again, and a cancel after the next such pause sets the order whose page
// never printed back to unprinted while the printed ones stay marked; waybills and
// delivery notes alike.
TEST_F(BatchTaskKeysTest, PauseResumeAndCancelKeepTheMarksOfWhatPrinted)
{
    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    auto printOldest = [&] {
        ASSERT_GT(cups->printOldest(cups->pdfQueue()), 0);
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 1; }));
    };
    const QString done = QStringLiteral("true");
    for (const int kind : {23, 26}) {
        SCOPED_TRACE(kind);
        untouched();
        const QString printed = markColumn(kind);
        const int result = printBatch(kind, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("全部"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 2; }));
            settle();
            EXPECT_EQ(mark(printed, QStringLiteral("甲")), done);
            EXPECT_EQ(mark(printed, QStringLiteral("丙")), done);
            EXPECT_NE(mark(printed, QStringLiteral("丁")), done);   // held back while two pages wait

            printOldest();
            click(dialog, QStringLiteral("暂停"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 0; }));
            settle();
            EXPECT_EQ(QtWindowDriver::progress(dialog), QStringLiteral("2 / 3"));   // 丙's page is gone: it is next again

            click(dialog, QStringLiteral("继续"));   // 丙 again, then 丁
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 2; }));
            EXPECT_EQ(mark(printed, QStringLiteral("丁")), done);
            printOldest();
            click(dialog, QStringLiteral("暂停"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 0; }));
            settle();
            click(dialog, QStringLiteral("取消"));
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(mark(printed, QStringLiteral("甲")), done);
        EXPECT_EQ(mark(printed, QStringLiteral("丙")), done);
        EXPECT_NE(mark(printed, QStringLiteral("丁")), done);
        EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("丁")), QStringLiteral("0"));
    }
}

// The library's own message box inside the run, answered through Qt: a refunded order
// is skipped with the seller told why, and nothing is marked.
TEST_F(BatchTaskKeysTest, SingleStepSkipsARefundedOrderWithItsMessage)
{
    execSql(QStringLiteral("update shou set 快递单号='',内件信息='',退款='退款中' where 姓名='甲'"));
    const int result = printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        click(dialog, QStringLiteral("单张"));
        EXPECT_TRUE(QtWindowDriver::button(dialog, QStringLiteral("下一张")));
        click(dialog, QStringLiteral("取消"));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("退款中订单无法打印，如强制打印可单独选定后再次打印！")});
    EXPECT_NE(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
    EXPECT_TRUE(printedPdfs(1, 2000).isEmpty());
}

// Each order's page shows only its own payment, cash-on-delivery box and parcel
// counter, whatever the order before it in the batch showed.
TEST_F(BatchTaskKeysTest, NothingOfOneOrdersLabelCarriesOverToTheNext)
{
    execSql(QStringLiteral("update shou set type='d2',运费=12.5,重量=2,快递单号='ZT7001 ZT7002' where 姓名='甲'"));
    execSql(QStringLiteral("update shou set type='cod',代收金额=99 where 姓名='丙'"));
    const int result = printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        click(dialog, QStringLiteral("全部"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
        click(dialog, QStringLiteral("完成"));
    });
    EXPECT_EQ(result, 1);
    const QStringList pdfs = printedPdfs(4);
    ASSERT_EQ(pdfs.size(), 4);
    struct Page {
        QString name;
        QStringList shown;
        QStringList absent;
    };
    const Page pages[] = {
        {QStringLiteral("甲"), {QStringLiteral("付款方式：到付12.5元"), QStringLiteral("1/2")}, {QStringLiteral("代收货款")}},
        {QStringLiteral("甲"), {QStringLiteral("付款方式：到付12.5元"), QStringLiteral("2/2")}, {QStringLiteral("代收货款")}},
        {QStringLiteral("丙"), {QStringLiteral("代收货款")}, {QStringLiteral("付款方式"), QStringLiteral("/2")}},
        {QStringLiteral("丁"), {QStringLiteral("付款方式：寄付")}, {QStringLiteral("代收货款"), QStringLiteral("12.5"), QStringLiteral("/2")}},
    };
    for (int i = 0; i < 4; ++i) {
        const QString text = pdfText(pdfs[i]);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text, pages[i].name));
        for (const QString& words : pages[i].shown) EXPECT_TRUE(shows(text, words)) << words.toStdString();
        for (const QString& words : pages[i].absent) EXPECT_FALSE(shows(text, words)) << words.toStdString();
    }
}

// In a batch too the parcels of an order are its numbers when 重量 is missing or says
// fewer: each number gets its own page, bar code and place, a number listed twice each
// of its places, and an order of another carrier keeps its numbers (no number is
// requested over them); every order is marked once its pages went out.
TEST_F(BatchTaskKeysTest, OrdersWithoutAParcelCountPrintEachNumberAtItsPlace)
{
    const QString a = QStringLiteral("ZT751000000003"), b = QStringLiteral("ZT752000000003");
    execSql(QStringLiteral("update shou set 重量=null,快递单号='%1 %2' where 姓名='甲'").arg(a, b));
    execSql(QStringLiteral("update shou set 重量=0,快递单号='%1 %2 %1' where 姓名='丙'").arg(a, b));
    execSql(QStringLiteral("update shou set 重量=1,快递单号=' %2  %1 ',快递='圆通' where 姓名='丁'").arg(a, b));
    struct Page {
        QString name, number, counter;
    };
    const QList<Page> expected{{"甲", a, "1/2"}, {"甲", b, "2/2"}, {"丙", a, "1/3"}, {"丙", b, "2/3"},
                               {"丙", a, "3/3"}, {"丁", b, "1/2"}, {"丁", a, "2/2"}};
    EXPECT_EQ(printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
                  click(dialog, QStringLiteral("全部"));
                  ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
                  click(dialog, QStringLiteral("完成"));
              }), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    const QStringList pdfs = printedPdfs(int(expected.size()) + 1, 3000);
    ASSERT_EQ(pdfs.size(), expected.size());
    static const QRegularExpression counter(QStringLiteral("(?:^|\\s)(\\d+/\\d+)(?=\\s|$)"));
    for (int i = 0; i < expected.size(); ++i) {
        const QString text = pdfText(pdfs[i]);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text, expected[i].name)) << i;
        EXPECT_EQ(counter.match(text).captured(1), expected[i].counter) << i;
        EXPECT_EQ(barCode(pdfs[i]), expected[i].number.toStdString()) << i;
    }
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")})
        EXPECT_EQ(mark(QStringLiteral("快单打印"), name), QStringLiteral("true")) << name.toStdString();
    EXPECT_EQ(mark(QStringLiteral("快递单号"), QStringLiteral("丁")), QStringLiteral(" %2  %1 ").arg(a, b).toLower());
}

// Each page's counter is its number's place in its own order, whatever the order
// before it printed: a three-parcel order after a two-parcel one reads 1/3, 2/3, 3/3,
// in a run, when the seller steps through the batch one order at a time, and when a
// stopped run sends the order again.
TEST_F(BatchTaskKeysTest, EachPagesParcelCounterIsItsNumbersPlaceInItsOrder)
{
    execSql(QStringLiteral("update shou set 重量=2,快递单号='ZT7001 ZT7002' where 姓名='甲'"));
    execSql(QStringLiteral("update shou set 重量=3,快递单号='ZT8001 ZT8002 ZT8003' where 姓名='丙'"));
    // The counter is a word of its own on the page (the dates hold "/" too, inside theirs).
    auto counters = [](const QString& text) {
        static const QRegularExpression counter(QStringLiteral("(?:^|\\s)(\\d+/\\d+)(?=\\s|$)"));
        QStringList found;
        for (auto m = counter.globalMatch(text); m.hasNext();) found << m.next().captured(1);
        return found;
    };
    const QStringList inOrder{QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("1/3"), QStringLiteral("2/3"),
                              QStringLiteral("3/3"), QString()};
    struct Road {
        const char* how;
        std::function<void(QWidget*)> drive;
        QStringList expected;   // the counters of the pages that came out, in job order
    };
    const Road roads[] = {
        {"run", [&](QWidget* dialog) {
             click(dialog, QStringLiteral("全部"));
             ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
             click(dialog, QStringLiteral("完成"));
         }, inOrder},
        {"single steps", [&](QWidget* dialog) {
             click(dialog, QStringLiteral("单张"));
             click(dialog, QStringLiteral("下一张"));
             click(dialog, QStringLiteral("下一张"));
             ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
             click(dialog, QStringLiteral("完成"));
         }, inOrder},
        // 丙's second parcel is aborted: its third comes out, the run stops, and 继续
        // sends 丙's second parcel alone, the others being out already.
        {"a run stopped and sent again", [&](QWidget* dialog) {
             ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
             click(dialog, QStringLiteral("全部"));
             ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 2; }));
             ASSERT_GT(cups->printOldest(cups->pdfQueue()), 0);
             ASSERT_GT(cups->printOldest(cups->pdfQueue()), 0);
             failQueuedJob(3, 1, 1);
             ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")) != nullptr; }));
             click(dialog, QStringLiteral("继续"));
             ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
             click(dialog, QStringLiteral("完成"));
         }, QStringList{QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("1/3"), QStringLiteral("3/3"),
                        QStringLiteral("2/3"), QString()}},
    };
    setErrorPolicy(QStringLiteral("abort-job"));
    int printed = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.how);
        execSql(QStringLiteral("update shou set gid=1,快单打印=false,outb=0 where 姓名<>'乙'"));
        EXPECT_EQ(printBatch(23, QStringLiteral("1=1 order by id"), road.drive), 1);
        const qsizetype count = road.expected.size();
        const QStringList pdfs = printedPdfs(printed + count).mid(printed);
        printed += count;
        ASSERT_EQ(pdfs.size(), count);
        for (int i = 0; i < count; ++i) {
            const QString text = pdfText(pdfs[i]);
            EXPECT_EQ(counters(text).join(' ').toStdString(), road.expected[i].toStdString()) << i << ": " << text.toStdString();
        }
    }
    EXPECT_EQ(printedPdfs(printed + 1, 2000).size(), printed);   // no parcel printed twice
}

// The printer goes away with pages of the run still in its queue, waybills and notes
// alike: the run stops with a message naming it; the order whose page had left the
// queue stays printed, the orders whose pages went with the printer are unprinted and
// still ticked, so one print command prints them again.
TEST_F(BatchTaskKeysTest, APrinterDeletedMidRunStopsItAndLeavesTheLostOrdersUnprinted)
{
    for (const int kind : {23, 26}) {
        SCOPED_TRACE(kind);
        untouched();
        addGonePrinter(false);
        ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {gone}));
        QString shownAtStop;
        const int result = printBatch(kind, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("全部"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queuedPages(gone) == 2; }));
            ASSERT_GT(cups->printOldest(gone), 0);   // 甲 printed
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queuedPages(gone) == 2; }));   // 丙 and 丁 wait
            settle();
            removeGonePrinter();
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")) != nullptr; }));
            shownAtStop = QtWindowDriver::progress(dialog);
            click(dialog, QStringLiteral("取消"));
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("找不到打印机“tess-gone”，它可能已被删除。\n"
                                                    "打印已停止，没有打印出来的订单仍是未打印，可以再次打印。")})
            << boxes.join('|').toStdString();
        EXPECT_EQ(shownAtStop, QStringLiteral("2 / 3"));
        EXPECT_EQ(mark(markColumn(kind), QStringLiteral("甲")), QStringLiteral("true"));
        for (const QString& lost : {QStringLiteral("丙"), QStringLiteral("丁")}) {
            SCOPED_TRACE(lost.toStdString());
            EXPECT_NE(mark(markColumn(kind), lost), QStringLiteral("true"));
            EXPECT_EQ(mark(QStringLiteral("outb"), lost), QStringLiteral("0"));
            EXPECT_EQ(mark(QStringLiteral("gid"), lost), QStringLiteral("1"));
        }
    }
}

// The printer goes away right after a page came out, before the run saw that page's
// job finish (deleting a printer takes its job history with it). What came out is
// never set back to unprinted without a word: it is marked printed, or named for the
// seller to check; and no order whose page did not come out is marked.
TEST_F(BatchTaskKeysTest, APageThatCameOutBeforeThePrinterWentIsMarkedOrNamed)
{
    for (const int kind : {23, 26}) {
        SCOPED_TRACE(kind);
        untouched();
        addGonePrinter(false);
        const QStringList before = cups->printedFiles();
        auto cameOut = [&] {
            QStringList files = cups->printedFiles();
            for (const QString& file : before) files.removeAll(file);
            return files;
        };
        printBatch(kind, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("全部"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return mark(markColumn(kind), QStringLiteral("甲")) == QStringLiteral("true"); }));
            // The dialog stands still, its queue unread, until the page is out; then the printer goes.
            waitUntil([&] { return !cameOut().isEmpty(); }, 20000);
            ASSERT_FALSE(cameOut().isEmpty());
            removeGonePrinter();
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")) != nullptr; }));
            click(dialog, QStringLiteral("取消"));
        });
        QString printed;
        for (const QString& file : cameOut()) {
            waitUntil([&] { return !pdfText(file).isEmpty(); }, 5000);
            printed += pdfText(file);
        }
        ASSERT_TRUE(shows(printed, QStringLiteral("甲")));
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")}) {
            SCOPED_TRACE(name.toStdString());
            const bool out = shows(printed, name);
            const bool marked = mark(markColumn(kind), name) == QStringLiteral("true");
            const bool named = boxes.join('|').contains(QStringLiteral("“%1”（%1）").arg(name)) &&
                               boxes.join('|').contains(QStringLiteral("可能已打印，请核对"));
            EXPECT_TRUE(!marked || out) << boxes.join('|').toStdString();
            EXPECT_TRUE(!out || marked || named) << boxes.join('|').toStdString();
        }
    }
}

// The batch prints on the default printer, which is taken away while the dialog stands
// open: the stop names that printer, not an empty name.
TEST_F(BatchTaskKeysTest, TheStopNamesTheDefaultPrinterTheBatchPrintsOn)
{
    addGonePrinter(true);
    printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        removeGonePrinter();
        click(dialog, QStringLiteral("单张"));
        click(dialog, QStringLiteral("取消"));
    });
    EXPECT_EQ(boxes, QStringList{QStringLiteral("找不到打印机“tess-gone”，它可能已被删除。\n"
                                                "打印已停止，没有打印出来的订单仍是未打印，可以再次打印。")});
    EXPECT_NE(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
}

// Without a print server the single step marks nothing and tells the seller why, also
// when the order got its number on the way: the number stays, the order unprinted.
TEST_F(BatchTaskKeysTest, SingleStepWithoutAPrintServerMarksNothingAndSaysWhy)
{
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    struct Case {
        QString number;        // 甲's number before the print
        QString numberAfter;
        int result;            // a number obtained counts as something done
    };
    for (const Case& c : {Case{QStringLiteral("ZT1"), QStringLiteral("ZT1"), 0}, Case{QString(), QStringLiteral("N77"), 2}}) {
        SCOPED_TRACE(c.numberAfter.toStdString());
        untouched();
        execSql(QStringLiteral("update shou set 快递单号='%1' where 姓名='甲'").arg(c.number));
        const QByteArray server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", dir.file(QStringLiteral("no-server.sock")).toUtf8());
        const int result = printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("单张"));
            click(dialog, QStringLiteral("取消"));
        });
        qputenv("CUPS_SERVER", server);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("无法连接打印服务，请确认打印服务（CUPS）已经启动。\n"
                                                    "打印已停止，没有打印出来的订单仍是未打印，可以再次打印。")});
        EXPECT_NE(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
        EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("甲")), QStringLiteral("0"));
        EXPECT_EQ(mark(QStringLiteral("gid"), QStringLiteral("甲")), QStringLiteral("1"));
        EXPECT_EQ(mark(QStringLiteral("快递单号"), QStringLiteral("甲")), c.numberAfter.toLower());
    }
}

// A waybill number that code 128 cannot carry: that order is refused by name and left
// unprinted, and the run goes on with the next.
TEST_F(BatchTaskKeysTest, AnOrderWhoseBarCodeCannotBeEncodedIsRefusedAndTheRunGoesOn)
{
    execSql(QStringLiteral("update shou set 快递单号='ZT中文01' where 姓名='丙'"));
    const int result = printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        click(dialog, QStringLiteral("全部"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
        click(dialog, QStringLiteral("完成"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("订单“丙”（丙）没有打印：条码内容无法编码：ZT中文01")});
    const QStringList pdfs = printedPdfs(2);
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_TRUE(shows(pdfText(pdfs[0]), QStringLiteral("甲")));
    EXPECT_TRUE(shows(pdfText(pdfs[1]), QStringLiteral("丁")));
    EXPECT_TRUE(printedPdfs(3, 2000).size() == 2);
    EXPECT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
    EXPECT_NE(mark(QStringLiteral("快单打印"), QStringLiteral("丙")), QStringLiteral("true"));
    EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("丙")), QStringLiteral("0"));
    EXPECT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("丁")), QStringLiteral("true"));
}

// The progress in the title strip reads at a glance: its text stands out from what lies
// under it as far as body text must (a contrast of 4.5 : 1 at least).
TEST_F(BatchTaskKeysTest, ProgressStandsOutFromTheTitleStrip)
{
    auto luminance = [](QRgb c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    double contrast = 0;
    printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() != QStringLiteral("1 / 3")) continue;
            const QImage shown = dialog->grab(QRect(label->mapTo(dialog, QPoint()), label->size())).toImage();
            ASSERT_FALSE(shown.isNull()) << "the progress lies outside its window";
            QMap<QRgb, int> counts;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) ++counts[shown.pixel(x, y)];
            QRgb ground = counts.firstKey();
            for (auto c = counts.begin(); c != counts.end(); ++c)
                if (c.value() > counts.value(ground)) ground = c.key();
            for (auto c = counts.begin(); c != counts.end(); ++c) {
                const double a = luminance(c.key()), b = luminance(ground);
                contrast = std::max(contrast, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
            }
        }
        click(dialog, QStringLiteral("取消"));
    });
    EXPECT_GE(contrast, 4.5);
}

// The printer ends one order's job without printing it: aborted by its error policy
// after a device error, or cancelled by the device; waybills and delivery notes alike.
// Nothing more is sent; once the run's other pages are out it stops naming that order,
// which is unprinted and ticked as before while the orders that printed stay marked.
// 继续 prints it again, and no order twice.
TEST_F(BatchTaskKeysTest, AJobThePrinterAbortedOrCancelledLeavesItsOrderUnprinted)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    struct Case {
        int kind;
        int exitCode;
    };
    int printed = 0;
    for (const Case& c : {Case{23, 1}, Case{23, 5}, Case{26, 1}, Case{26, 5}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " exit " << c.exitCode);
        untouched();
        const QString column = markColumn(c.kind);
        ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
        const int result = printBatch(c.kind, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("全部"));
            failQueuedJob(2, 1, c.exitCode);   // 甲 prints, 丙 fails
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")) != nullptr; }));
            EXPECT_EQ(mark(column, QStringLiteral("甲")), QStringLiteral("true"));
            EXPECT_NE(mark(column, QStringLiteral("丙")), QStringLiteral("true"));
            EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("丙")), QStringLiteral("0"));
            EXPECT_EQ(mark(QStringLiteral("gid"), QStringLiteral("丙")), QStringLiteral("1"));
            EXPECT_EQ(QtWindowDriver::progress(dialog), QStringLiteral("2 / 3"));
            click(dialog, QStringLiteral("继续"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
            click(dialog, QStringLiteral("完成"));
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(boxes, QStringList{stopText(QStringLiteral("打印机中止或取消了订单“丙”（丙）的打印任务，它们没有打印出来。"))})
            << boxes.join('|').toStdString();
        const QStringList pdfs = printedPdfs(printed + 3).mid(printed);
        printed += 3;
        ASSERT_EQ(pdfs.size(), 3);
        EXPECT_EQ(printedPdfs(printed + 1, 2000).size(), printed);   // nothing printed twice
        // 丁 may go out before the run sees 丙's job end: then it is not sent again.
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(std::count_if(pdfs.begin(), pdfs.end(), [&](const QString& pdf) { return shows(pdfText(pdf), name); }), 1);
            EXPECT_EQ(mark(column, name), QStringLiteral("true"));
        }
    }
}

// A run that sets an order back (stopped by a page the printer aborted, or its page
// taken off the queue at a pause and the run cancelled) sets back each row it marked
// to that row's own marks: a merged order's further rows waiting, printed, archived
// (outb 2) and shipped (outb 3) keep their own print mark, outb and print time,
// whether the head row was waiting, printed, archived or shipped before, or came from
// an older install with neither outb nor print time; waybills and notes alike.
TEST_F(BatchTaskKeysTest, AStoppedRunRestoresEachRowOfAMergedOrderToItsOwnMarks)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    struct Row {
        const char* state;
        bool printed;
        int outb;               // -1: none
        const char* printime;   // nullptr: none
    };
    const Row further[] = {{"waiting", false, 0, nullptr},
                           {"printed", true, 1, "2026-01-02 03:04:05"},
                           {"archived", true, 2, "2025-12-01 08:00:00"},
                           {"shipped", true, 3, "2025-11-01 09:30:00"},
                           {"older install", false, -1, nullptr}};
    const Row waiting{"waiting", false, 0, nullptr};
    const Row printed{"printed", true, 1, "2026-01-03 10:00:00"};
    const Row older{"older install", false, -1, nullptr};
    struct Case {
        int kind;
        Row head;
        bool paused;   // else the printer aborts its job
    };
    const Case cases[] = {{23, waiting, false}, {23, printed, true}, {23, older, false}, {23, older, true},
                          {23, further[2], false}, {23, further[3], true},
                          {26, waiting, true}, {26, printed, false}, {26, older, false}};
    auto marks = [&](int orderno) {
        QStringList values;
        for (const char* column : {"快单打印", "货单打印", "outb", "printime", "gid"})
            values << queryValue(QStringLiteral("select %1 from shou where tid='丙' and orderno=%2").arg(QString::fromUtf8(column)).arg(orderno));
        return values.join(QLatin1Char(','));
    };
    auto set = [](const Row& row) {
        const QString yes = row.printed ? QStringLiteral("true") : QStringLiteral("false");
        return QStringLiteral("快单打印=%1,货单打印=%1,outb=%2,printime=%3")
            .arg(yes)
            .arg(row.outb < 0 ? QStringLiteral("null") : QString::number(row.outb))
            .arg(row.printime ? QStringLiteral("'%1'").arg(QString::fromLatin1(row.printime)) : QStringLiteral("null"));
    };
    const int rows = int(std::size(further)) + 1;
    execSql(QStringLiteral("update shou set orderno=1,ordercount=%1 where tid='丙'").arg(rows));
    for (int i = 0; i < int(std::size(further)); ++i)
        addOrder(QStringLiteral("tid='丙',姓名='丙',orderno=%1,ordercount=%2").arg(i + 2).arg(rows));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " head " << c.head.state << (c.paused ? " paused" : " aborted"));
        untouched();
        execSql(QStringLiteral("update shou set %1 where tid='丙' and orderno=1").arg(set(c.head)));
        for (int i = 0; i < int(std::size(further)); ++i)   // further rows are never ticked: 2 and on
            execSql(QStringLiteral("update shou set %1,gid=%2 where tid='丙' and orderno=%2").arg(set(further[i])).arg(i + 2));
        QStringList before;
        for (int n = 1; n <= rows; ++n) before << marks(n);
        ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
        printBatch(c.kind, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("全部"));
            if (c.paused) {
                ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 2; }));
                ASSERT_GT(cups->printOldest(cups->pdfQueue()), 0);   // 甲 printed, 丙 waits
                click(dialog, QStringLiteral("暂停"));
                ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 0; }));
                settle();
            } else {
                failQueuedJob(2, 1, 1);   // 丙's job
                ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")) != nullptr; }));
            }
            click(dialog, QStringLiteral("取消"));
        });
        EXPECT_EQ(boxes.size(), c.paused ? 0 : 1) << boxes.join('|').toStdString();
        for (int n = 1; n <= rows; ++n) {
            const char* state = n == 1 ? c.head.state : further[n - 2].state;
            EXPECT_EQ(marks(n), before[n - 1]) << "row " << n << " (" << state << ")";
        }
        EXPECT_EQ(mark(markColumn(c.kind), QStringLiteral("甲")), QStringLiteral("true"));
    }
}

// A print server set to keep no job history forgets each job as soon as it ends, so
// it never says whether a page came out: the run sets its orders back, unprinted and
// ticked, names them for the seller to check, and 继续 does not print them again;
// waybills and notes alike.
TEST_F(BatchTaskKeysTest, AServerKeepingNoJobHistoryNamesItsOrdersAndPrintsNoneTwice)
{
    PrivateCups forgetful(QStringLiteral("PreserveJobHistory No\n"));
    ASSERT_TRUE(forgetful.started()) << forgetful.error().toStdString();
    for (const int kind : {23, 26}) {
        SCOPED_TRACE(kind);
        untouched();
        const qsizetype before = forgetful.printedFiles().size();
        const int result = printBatch(kind, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            click(dialog, QStringLiteral("全部"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")) != nullptr; }));
            click(dialog, QStringLiteral("继续"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
            click(dialog, QStringLiteral("完成"));
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(boxes, QStringList{stopText(QStringLiteral("打印服务没有说明这些订单的打印任务是否完成。")) +
                                     QStringLiteral("\n订单“甲”（甲）、“丙”（丙）、“丁”（丁）可能已打印，请核对。")})
            << boxes.join('|').toStdString();
        QThread::msleep(1000);   // a page sent twice would be out by now
        EXPECT_EQ(forgetful.printedFiles().size() - before, 3);
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_NE(mark(markColumn(kind), name), QStringLiteral("true"));
            EXPECT_EQ(mark(QStringLiteral("gid"), name), QStringLiteral("1"));
        }
    }
}

// Single steps: the printer aborts the page of the middle order after the last step.
// The dialog stops naming it, with it unprinted and the others marked; "全部" then
// prints that order alone, and no order twice.
TEST_F(BatchTaskKeysTest, AnAbortedPageOfASingleStepLeavesItsOrderUnprinted)
{
    setErrorPolicy(QStringLiteral("abort-job"));
    untouched();
    const int already = printedPdfs(0, 0).size();
    ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
    const int result = printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        click(dialog, QStringLiteral("单张"));
        click(dialog, QStringLiteral("下一张"));
        click(dialog, QStringLiteral("下一张"));
        failQueuedJob(3, 1, 1);   // 丙's page
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return mark(QStringLiteral("快单打印"), QStringLiteral("丁")) == QStringLiteral("true") &&
                                                         mark(QStringLiteral("快单打印"), QStringLiteral("丙")) != QStringLiteral("true"); }));
        EXPECT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
        EXPECT_EQ(mark(QStringLiteral("gid"), QStringLiteral("丙")), QStringLiteral("1"));
        click(dialog, QStringLiteral("全部"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
        click(dialog, QStringLiteral("完成"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxes, QStringList{stopText(QStringLiteral("打印机中止或取消了订单“丙”（丙）的打印任务，它们没有打印出来。"))})
        << boxes.join('|').toStdString();
    const QStringList pdfs = printedPdfs(already + 4, 3000).mid(already);
    ASSERT_EQ(pdfs.size(), 3);
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(std::count_if(pdfs.begin(), pdfs.end(), [&](const QString& pdf) { return shows(pdfText(pdf), name); }), 1);
        EXPECT_EQ(mark(QStringLiteral("快单打印"), name), QStringLiteral("true"));
    }
}

// Another program's job held on the same queue for good: the run follows its own jobs
// by their ids alone, so the held job neither paces it nor keeps it from ending; every
// order prints and is marked, the run ends with 完成 and leaves no print of its own on
// record; in a run and in single steps alike. The other program's job stays queued.
TEST_F(BatchTaskKeysTest, AnotherProgramsHeldJobNeitherHoldsNorKeepsOpenTheRun)
{
    const QString foreignFile = dir.path() + QStringLiteral("/foreign.pdf");
    {
        QPdfWriter writer(foreignFile);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("foreign"));
    }
    ASSERT_TRUE(cups->run(QStringLiteral("lp"), {QStringLiteral("-d"), cups->pdfQueue(), QStringLiteral("-H"),
                                                 QStringLiteral("hold"), foreignFile}));
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return cups->queuedJobs(cups->pdfQueue()).size() == 1; }));
    const int foreign = cups->queuedJobs(cups->pdfQueue()).value(0);
    struct Road {
        const char* how;
        std::function<void(QWidget*)> send;
    };
    const Road roads[] = {
        {"全部", [](QWidget* dialog) { click(dialog, QStringLiteral("全部")); }},
        {"单张", [](QWidget* dialog) {
             click(dialog, QStringLiteral("单张"));
             click(dialog, QStringLiteral("下一张"));
             click(dialog, QStringLiteral("下一张"));
         }},
    };
    int printed = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.how);
        untouched();
        const int result = printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            road.send(dialog);
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")) != nullptr; }));
            click(dialog, QStringLiteral("完成"));
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        printed += 3;
        EXPECT_EQ(printedPdfs(printed).size(), printed);
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")})
            EXPECT_EQ(mark(QStringLiteral("快单打印"), name), QStringLiteral("true")) << name.toStdString();
        EXPECT_EQ(queryValue(QStringLiteral("select count(*) from printjob")), QStringLiteral("0"));
        EXPECT_EQ(cups->queuedJobs(cups->pdfQueue()), QList<int>{foreign});
    }
}

// The run asks the relay for the numbers its orders lack, each order's values as they
// stand: a trade id holding the form's separators arrives whole and its order prints;
// an order holding a character GBK lacks is not sent, not marked and named, also when
// 继续 comes to it again.
TEST_F(BatchTaskKeysTest, TheRunsNumberRequestsCarryEachOrdersValuesOrHoldItBack)
{
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    const QString tradeId = QStringLiteral("H2&sess=EVIL&x=+%41\"\\");
    execSql(QStringLiteral("update shou set 快递单号='', 订单号='%1' where 姓名='甲'").arg(tradeId));
    execSql(QStringLiteral("update shou set 快递单号='', 详细地址='文三路\u01F9号' where 姓名='丙'"));
    const QString heldBack = QStringLiteral("以下订单含有无法原样发送的字符，未获取单号，请修改后重试：\n丙");

    QtWindowDriver driver;
    driver.onWindow(QStringLiteral("打印"), [&](QWidget* dialog) {
        click(dialog, QStringLiteral("全部"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return driver.boxTexts().size() == 1; }));
        click(dialog, QStringLiteral("暂停"));
        click(dialog, QStringLiteral("继续"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return driver.boxTexts().size() == 2; }));
        click(dialog, QStringLiteral("暂停"));
        click(dialog, QStringLiteral("取消"));
    });
    taskKeys(23, 1, QStringLiteral("0"), QStringLiteral("1=1 order by id"));
    EXPECT_EQ(driver.boxTexts(), (QStringList{heldBack, heldBack}));

    const QList<FakeRequest> sent = relay.requests(QStringLiteral("/waybgeta1.jsp"));
    ASSERT_EQ(sent.size(), 1);
    const QByteArray argu = decodedForm(sent[0].body)["argu"];
    EXPECT_TRUE(argu.contains("\"trade_order_list\":[\"H2&sess=EVIL&x=+%41\\\"\\\\\"]")) << argu.toStdString();
    EXPECT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
    EXPECT_EQ(mark(QStringLiteral("快递单号"), QStringLiteral("甲")), QStringLiteral("n77"));
    EXPECT_TRUE(shows(pdfText(printedPdfs(1).value(0)), QStringLiteral("甲")));
    EXPECT_NE(mark(QStringLiteral("快单打印"), QStringLiteral("丙")), QStringLiteral("true"));
    EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("丙")), QStringLiteral("0"));
    EXPECT_EQ(mark(QStringLiteral("快递单号"), QStringLiteral("丙")), QString());
    EXPECT_EQ(mark(QStringLiteral("printime"), QStringLiteral("丙")), QString());
}

namespace {
// The roads on which the library writes to the order database after the carrier or the
// printer has already done its part.
enum class Road {
    Single,         // one order printed on its own: its print record
    Run,            // 全部: the first order's marks
    StepAfterStep,  // 单张 for 甲, then the trouble, then 下一张 for 丙: 丙's marks, 甲 set back
    SingleNumber,   // one order without a number: the number the carrier gave
    RunNumber,      // 全部 with the first order without a number
};

struct TroubleCase {
    const char* name;
    Road road;
    bool damaged;   // else held by another program (RESERVED: it reads, nobody writes)
    bool readHeld = false;   // held by a reader (SHARED): the writes go in, their commit never
};

class OrderDatabaseTroubleTest : public BatchTaskKeysTest, public ::testing::WithParamInterface<TroubleCase> {
protected:
    int idOf(const QString& name) { return queryValue(QStringLiteral("select id from shou where 姓名='%1'").arg(name)).toInt(); }
    void overwriteRoot(const QString& object)
    {
        const qint64 root = queryValue(QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(object)).toLongLong();
        ASSERT_GT(root, 1) << object.toStdString();
        const qint64 size = queryValue(QStringLiteral("pragma page_size")).toLongLong();
        QFile f(dir.file(QStringLiteral("order.dba")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * size));
        ASSERT_EQ(f.write(QByteArray(size, '\xA5')), size);
    }
    void makeTrouble()
    {
        if (!GetParam().damaged) {
            holdFile(GetParam().readHeld);
            return;
        }
        // The disk lost a page of the print record and one of the index of the orders on
        // their way; another write to the file since has the library read them afresh.
        overwriteRoot(QStringLiteral("printjob"));
        overwriteRoot(QStringLiteral("shou_printed"));
        execSql(QStringLiteral("create table since (x varchar(10))"));
    }
    void holdFile(bool reading)
    {
        other = std::make_unique<DatabaseHolder>(orderDbConnectionString(dir.path(), QString()));
        ASSERT_TRUE(other->opened());
        ASSERT_EQ(other->run(reading ? QStringLiteral("begin; select count(*) from shou") : QStringLiteral("begin immediate")),
                  QStringLiteral("ok"));
    }
    std::unique_ptr<DatabaseHolder> other;
};
}

// A held or damaged order database after the pages went to the printer, or after the
// carrier gave a number: the seller reads which file, what to do, and which order went
// out unmarked or which number was not written; the run stops, the order is not printed
// again by 继续, and the rows say what the paper says.
TEST_P(OrderDatabaseTroubleTest, NamesTheFileAndWhatWentOutUnwritten)
{
    const TroubleCase& c = GetParam();
    const bool numbered = c.road == Road::SingleNumber || c.road == Road::RunNumber;
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    if (numbered) execSql(QStringLiteral("update shou set 快递单号='' where 姓名='甲'"));
    // 乙 printed on its own earlier: the print record is there.
    {
        QtWindowDriver driver;
        ASSERT_EQ(taskKeys(23, 1, QString::number(idOf(QStringLiteral("乙"))), QString()), 1);
        ASSERT_EQ(printedPdfs(1).size(), 1);
    }
    const QString current = c.road == Road::StepAfterStep ? QStringLiteral("丙") : QStringLiteral("甲");

    if (c.road == Road::Single || c.road == Road::SingleNumber) {
        makeTrouble();
        QtWindowDriver driver;
        EXPECT_EQ(taskKeys(23, 1, QString::number(idOf(current)), QString()), 0);
        boxes = driver.boxTexts();
    } else {
        if (c.road != Road::StepAfterStep) makeTrouble();
        // 甲's page waits in the queue while 丙 meets the trouble.
        else ASSERT_TRUE(cups->run(QStringLiteral("cupsdisable"), {cups->pdfQueue()}));
        printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
            if (c.road == Road::StepAfterStep) {
                click(dialog, QStringLiteral("单张"));
                ASSERT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
                makeTrouble();
                click(dialog, QStringLiteral("下一张"));
            } else {
                click(dialog, QStringLiteral("全部"));
                ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")); }));
            }
            if (c.road != Road::Run || c.damaged) return;
            // The other program is done: 继续 passes over the order that went out unmarked.
            ASSERT_EQ(other->run(QStringLiteral("rollback")), QStringLiteral("ok"));
            click(dialog, QStringLiteral("继续"));
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")); }));
            click(dialog, QStringLiteral("完成"));
        });
    }

    ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
    const QString& box = boxes[0];
    EXPECT_TRUE(box.contains(dir.file(QStringLiteral("order.dba")))) << box.toStdString();
    EXPECT_TRUE(box.contains(c.damaged ? QStringLiteral("已损坏") : QStringLiteral("占用"))) << box.toStdString();
    for (const char* raw : {"locked", "malformed", "busy", "sqlite", "update ", "insert "})
        EXPECT_FALSE(box.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << box.toStdString();
    const QString name = QStringLiteral("“%1”（%1）").arg(current);
    // What went out is read before the wait for the file, and nothing leads the seller
    // to the step again, which would print or number the order twice.
    EXPECT_LT(box.indexOf(name), box.indexOf(QStringLiteral("数据库文件"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("再试"))) << box.toStdString();
    if (numbered) {
        EXPECT_TRUE(box.contains(QStringLiteral("N77")) && box.contains(name)) << box.toStdString();
    } else {
        EXPECT_TRUE(box.contains(name + QStringLiteral("已送到打印机，但没有标为已打印"))) << box.toStdString();
    }
    if (c.road == Road::StepAfterStep) {
        // 甲's page is in the queue and its marks could not be set back: named as marked.
        EXPECT_TRUE(box.contains(QStringLiteral("订单“甲”（甲）仍标为已打印"))) << box.toStdString();
    }
    if (other) other.reset();
    ASSERT_TRUE(cups->run(QStringLiteral("cupsenable"), {cups->pdfQueue()}));

    // The print queue: each order's pages once, none for an order left without its number.
    QStringList expected{QStringLiteral("乙")};
    if (c.road == Road::StepAfterStep) expected << QStringLiteral("甲");
    if (!numbered) expected << current;
    if (c.road == Road::Run && !c.damaged) expected << QStringLiteral("丙") << QStringLiteral("丁");
    const QStringList pdfs = printedPdfs(expected.size() + 1, 3000);
    ASSERT_EQ(pdfs.size(), expected.size());
    for (int i = 0; i < pdfs.size(); ++i) EXPECT_TRUE(shows(pdfText(pdfs[i]), expected[i])) << i;

    // The rows: the order that met the trouble as it was; the earlier one as the box says.
    EXPECT_NE(mark(QStringLiteral("快单打印"), current), QStringLiteral("true"));
    EXPECT_EQ(mark(QStringLiteral("outb"), current), QStringLiteral("0"));
    EXPECT_EQ(mark(QStringLiteral("printime"), current), QString());
    EXPECT_EQ(mark(QStringLiteral("快递单号"), current), numbered ? QString() : QStringLiteral("zt%1").arg(current.at(0).unicode()));
    if (c.road == Road::StepAfterStep) {
        EXPECT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
    }
    if (c.road == Road::Run && !c.damaged) {
        for (const QString& n : {QStringLiteral("丙"), QStringLiteral("丁")}) {
            EXPECT_EQ(mark(QStringLiteral("快单打印"), n), QStringLiteral("true"));
        }
    }
    if (!c.damaged) {
        // The print record: 乙's, and 甲's when it stayed marked; never one of the order that met the trouble.
        EXPECT_EQ(queryValue(QStringLiteral("select count(*) from printjob where ordername like '%%1%'").arg(current)), QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, OrderDatabaseTroubleTest,
                         ::testing::Values(TroubleCase{"SingleHeld", Road::Single, false},
                                           TroubleCase{"SingleDamaged", Road::Single, true},
                                           TroubleCase{"RunHeld", Road::Run, false},
                                           TroubleCase{"RunDamaged", Road::Run, true},
                                           TroubleCase{"StepAfterStepHeld", Road::StepAfterStep, false},
                                           TroubleCase{"StepAfterStepDamaged", Road::StepAfterStep, true},
                                           TroubleCase{"SingleNumberHeld", Road::SingleNumber, false},
                                           TroubleCase{"SingleNumberDamaged", Road::SingleNumber, true},
                                           TroubleCase{"RunNumberHeld", Road::RunNumber, false},
                                           TroubleCase{"RunNumberDamaged", Road::RunNumber, true},
                                           TroubleCase{"SingleReadHeld", Road::Single, false, true},
                                           TroubleCase{"RunReadHeld", Road::Run, false, true},
                                           TroubleCase{"StepAfterStepReadHeld", Road::StepAfterStep, false, true},
                                           TroubleCase{"SingleNumberReadHeld", Road::SingleNumber, false, true},
                                           TroubleCase{"RunNumberReadHeld", Road::RunNumber, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
class NumberThenRecordTest : public OrderDatabaseTroubleTest {};
}

// One order printed on its own with the number the carrier gave written, when only the
// print record's page of the file is damaged: the pages went out and the order stands
// numbered and marked printed, which the notice says as it is.
TEST_F(NumberThenRecordTest, NamesTheOrderAsMarkedWhenOnlyItsRecordFails)
{
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    execSql(QStringLiteral("update shou set 快递单号='' where 姓名='甲'"));
    {
        QtWindowDriver driver;
        ASSERT_EQ(taskKeys(23, 1, QString::number(idOf(QStringLiteral("乙"))), QString()), 1);
        ASSERT_EQ(printedPdfs(1).size(), 1);
    }
    overwriteRoot(QStringLiteral("printjob"));
    execSql(QStringLiteral("create table since (x varchar(10))"));

    QtWindowDriver driver;
    EXPECT_EQ(taskKeys(23, 1, QString::number(idOf(QStringLiteral("甲"))), QString()), 0);
    const QStringList texts = driver.boxTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    const QString& box = texts[0];
    EXPECT_TRUE(box.contains(dir.file(QStringLiteral("order.dba"))) && box.contains(QStringLiteral("已损坏"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("订单“甲”（甲）仍标为已打印"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("没有标为已打印")) || box.contains(QStringLiteral("N77"))) << box.toStdString();

    const QStringList pdfs = printedPdfs(3, 3000);
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_TRUE(shows(pdfText(pdfs[1]), QStringLiteral("甲")));
    EXPECT_EQ(mark(QStringLiteral("快递单号"), QStringLiteral("甲")), QStringLiteral("n77"));
    EXPECT_EQ(mark(QStringLiteral("快单打印"), QStringLiteral("甲")), QStringLiteral("true"));
    EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("甲")), QStringLiteral("1"));
    EXPECT_NE(mark(QStringLiteral("printime"), QStringLiteral("甲")), QString());
}

// A number the carrier gave whose write was rolled back at its commit, another program
// reading the file: 继续 once the file is free prints the order with the number it
// writes, the one the carrier gave (kept beside the program, not asked for again), never
// with a number shown in memory that the file lacks.
TEST_F(NumberThenRecordTest, ContinueAfterAnUnwrittenNumberPrintsTheNumberItWrites)
{
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N78\\\"}\"}"});
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    execSql(QStringLiteral("update shou set 快递单号='' where 姓名='甲'"));
    holdFile(true);
    printBatch(23, QStringLiteral("1=1 order by id"), [&](QWidget* dialog) {
        click(dialog, QStringLiteral("全部"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("继续")); }));
        ASSERT_EQ(other->run(QStringLiteral("rollback")), QStringLiteral("ok"));
        click(dialog, QStringLiteral("继续"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return QtWindowDriver::button(dialog, QStringLiteral("完成")); }));
        click(dialog, QStringLiteral("完成"));
    });
    ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("N77")) && boxes[0].contains(QStringLiteral("占用"))) << boxes[0].toStdString();
    EXPECT_EQ(relay.requests(QStringLiteral("/waybgeta1.jsp")).size(), 1);

    const QStringList pdfs = printedPdfs(4, 3000);
    ASSERT_EQ(pdfs.size(), 3);
    const QStringList names{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁")};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shows(pdfText(pdfs[i]), names[i])) << i;
    EXPECT_EQ(barCode(pdfs[0]), "N77");
    EXPECT_EQ(mark(QStringLiteral("快递单号"), QStringLiteral("甲")), QStringLiteral("n77"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("waybillnumbers.txt"))));
    for (const QString& n : names) EXPECT_EQ(mark(QStringLiteral("快单打印"), n), QStringLiteral("true")) << n.toStdString();
    EXPECT_EQ(mark(QStringLiteral("outb"), QStringLiteral("甲")), QStringLiteral("1"));
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from printjob")), QStringLiteral("0"));
}
