// The batch print dialog as the seller drives it: a batch of ticked orders printed
// to a private print server in list order, each order marked; pause, resume and
// cancel against a held queue.
#include "ADODB.h"
#include "DialogScript.h"
#include "FakeWebService.h"
#include "ServiceAddress.h"
#include "WaybillSenders.h"
#include "IniFiles.h"
#include "CupsTest.h"
#include "Printers.h"
#include "TemplateFile.h"
#include "ProgramDir.h"
#include "QtWindowDriver.h"
#include "ReportFixture.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TestPaths.h"
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

class BatchDialogTest : public WithSuiteCups<::testing::Test> {
protected:

    void SetUp() override
    {
        ASSERT_TRUE(cups->started()) << cups->error().toStdString();
        SetSleepFunction([](unsigned) {});
        const QString folder = dir.path() + "/";
        ASSERT_TRUE(QFile::copy(shippedDir() + "order.dba", folder + "order.dba"));
        QFile(folder + "order.dba").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir(folder).mkpath("rept");
        saveTemplate(folder + "rept/t1.rmf", onePage({memoView("memo1", 5000, 5000, 40000, 8000, "[收方.姓名]")}));
        TIniFile settings(folder + "rm.dba");
        settings.WriteString("printer", "item", cups->pdfQueue() + "," + cups->secondQueue());
        settings.WriteString("printer", "use", cups->pdfQueue());
        settings.WriteString("t1.rmf", "PrinterName", cups->pdfQueue());
        settings.UpdateFile();
        setExeDirOverride(folder);

        Form1 = new TForm1(nullptr);
        Form1->storeCall(20, 0, "", "", 0, 0, 0, 0);
        Form1->createBatchDialog();
        Form1->FormCreate(Form1);
        exec("delete from report");
        exec("insert into report (name,id,group,numbo,sort,visible) values ('圆通','t1','热敏','',1,0)");
        exec("delete from shou");
        for (const char* name : {"甲", "乙", "丙"})
            exec(QString("insert into shou (tid,gid,ordercount,重量,姓名,快递,快递单号,目的地,outb) "
                         "values ('%1',1,1,1,'%1','圆通','YT%2','杭州',0)")
                     .arg(QString::fromUtf8(name)).arg(QString::fromUtf8(name).at(0).unicode()));
        exec("update shou set gid=0 where 姓名='" + QString::fromUtf8("乙") + "'");   // not ticked
        exec("insert into shou (tid,gid,ordercount,重量,姓名,快递,快递单号,目的地,outb) "
             "values ('丁',1,1,1,'丁','圆通','YT4','杭州',0)");
    }
    void TearDown() override
    {
        cups->run("cupsenable", {cups->pdfQueue()});
        cups->run("cancel", {"-a", cups->pdfQueue()});
        delete Form2;
        Form2 = nullptr;
        delete Form1;
        Form1 = nullptr;
        setExeDirOverride({});
        SetSleepFunction({});
    }

    void exec(const QString& sql)
    {
        Form1->ADOQuery7->Close();
        Form1->ADOQuery7->SQL()->SetText(sql);
        Form1->ADOQuery7->ExecSQL();
    }
    QString value(const QString& sql)
    {
        TADOQuery q;
        q.SetConnection(Form1->ADOConnection1);
        q.SQL()->SetText(sql);
        q.Open();
        return q.Fields(0)->AsString();
    }
    QString printedOf(const char* name)
    {
        return value(QString::fromUtf8("select 快单打印 from shou where 姓名='%1'").arg(QString::fromUtf8(name))).toLower();
    }
    int queued() { return queuedPages(cups->pdfQueue()); }

    // Prints the ticked orders as a batch; `drive` works the dialog while it is open
    // and answers `boxes` message boxes, whose texts land in `shown`.
    int printBatch(const std::function<void(TForm2*)>& drive, int boxes = 0, QStringList* shown = nullptr,
                   int kind = 23)
    {
        DialogScript script;
        script.Modal([&](TForm*) { drive(Form2); });
        for (int i = 0; i < boxes; ++i) script.Answer(IDOK);
        struct Collect {
            DialogScript& script;
            QStringList* shown;
            ~Collect()
            {
                if (shown) *shown = script.Texts();
            }
        } collect{script, shown};
        // As TaskKeys takes a batch: the call stored (its result cleared), the job readied, 打印 pressed.
        Form1->storeCall(kind, 1, "0", "1=1 order by id", 1, 0, 0, 0);
        Form1->prepareJob();
        Form1->Button3->Click();
        return Form1->taskResult;
    }

    QTemporaryDir dir;
};

}

TEST_F(BatchDialogTest, RunPrintsTickedOrdersInListOrderAndMarksEach)
{
    const qsizetype before = cups->printedFiles().size();
    const int result = printBatch([&](TForm2* dialog) {
        EXPECT_EQ(dialog->Label6->Caption(), "1 / 3");
        EXPECT_EQ(dialog->ComboBox1->Text(), cups->pdfQueue());
        dialog->BitBtn2->Click();
        EXPECT_EQ(dialog->BitBtn2->Caption(), QString::fromUtf8("暂停"));
        EXPECT_FALSE(dialog->BitBtn3->Enabled());
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return dialog->BitBtn3->Caption() == QString::fromUtf8("完成"); }, 60000));
        dialog->BitBtn3->Click();
    });
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return cups->printedFiles().size() == before + 3; }));
    for (const char* name : {"甲", "丙", "丁"}) {
        EXPECT_EQ(printedOf(name), "true") << name;
        EXPECT_EQ(value(QString::fromUtf8("select outb from shou where 姓名='%1'").arg(QString::fromUtf8(name))), "1");
    }
    EXPECT_NE(printedOf("乙"), "true");
    // In list order: each order was marked before the next.
    EXPECT_LE(value(QString::fromUtf8("select printime from shou where 姓名='甲'")),
              value(QString::fromUtf8("select printime from shou where 姓名='丙'")));
}

TEST_F(BatchDialogTest, SingleStepUnticksEachOrder)
{
    const int result = printBatch([&](TForm2* dialog) {
        dialog->BitBtn1->Click();
        EXPECT_EQ(dialog->BitBtn1->Caption(), QString::fromUtf8("下一张"));
        dialog->BitBtn3->Click();
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(printedOf("甲"), "true");
    EXPECT_EQ(value(QString::fromUtf8("select gid from shou where 姓名='甲'")), "0");
    EXPECT_NE(printedOf("丙"), "true");
}

TEST_F(BatchDialogTest, CancelBeforeAnythingPrintedReturnsZero)
{
    const qsizetype before = cups->printedFiles().size();
    EXPECT_EQ(printBatch([](TForm2* dialog) { dialog->BitBtn3->Click(); }), 0);
    EXPECT_EQ(cups->printedFiles().size(), before);
    EXPECT_NE(printedOf("甲"), "true");
}

// The printer holds its queue: the run waits while two pages are queued. Once the
// first has printed, pausing takes this run's waiting page off the queue and "继续"
// prints that order again; a cancel after the next such pause sets the order whose
// page never printed back to unprinted, and keeps the printed ones marked.
TEST_F(BatchDialogTest, PauseResumeAndCancelAgainstAHeldQueue)
{
    ASSERT_TRUE(cups->run("cupsdisable", {cups->pdfQueue()}));
    // The printer finishes the oldest waiting page.
    auto printOldest = [&] {
        ASSERT_GT(cups->printOldest(cups->pdfQueue()), 0);
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 1; }));
    };
    const int result = printBatch([&](TForm2* dialog) {
        dialog->BitBtn2->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 2; }));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(printedOf("甲"), "true");
        EXPECT_EQ(printedOf("丙"), "true");
        EXPECT_NE(printedOf("丁"), "true");   // held back while two pages wait

        printOldest();
        dialog->BitBtn2->Click();
        EXPECT_EQ(dialog->BitBtn2->Caption(), QString::fromUtf8("继续"));
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 0 && !dialog->Timer1->Enabled(); }));
        EXPECT_EQ(dialog->Label6->Caption(), "2 / 3");   // 丙's page is gone: it is next again

        dialog->BitBtn2->Click();   // 继续: 丙 again, then 丁
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 2; }));
        EXPECT_EQ(printedOf("丁"), "true");
        printOldest();
        dialog->BitBtn2->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 0 && !dialog->Timer1->Enabled(); }));
        dialog->BitBtn3->Click();
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(printedOf("甲"), "true");
    EXPECT_EQ(printedOf("丙"), "true");
    EXPECT_NE(printedOf("丁"), "true");
    EXPECT_EQ(value(QString::fromUtf8("select outb from shou where 姓名='丁'")), "0");
}

TEST_F(BatchDialogTest, SingleStepSkipsRefundedOrderAndKeepsChangedOffsets)
{
    exec(QString::fromUtf8("update shou set 快递单号='',内件信息='',退款='退款中' where 姓名='甲'"));
    QStringList shown;
    const int result = printBatch([&](TForm2* dialog) {
        dialog->Edit1->SetText("0.35");
        dialog->Edit2->SetText("-0.27");
        dialog->BitBtn1->Click();
        EXPECT_EQ(dialog->BitBtn1->Caption(), QString::fromUtf8("下一张"));
        dialog->BitBtn3->Click();
    }, 1, &shown);
    EXPECT_EQ(result, 0);
    EXPECT_NE(printedOf("甲"), "true");
    EXPECT_TRUE(shown.contains(QString::fromUtf8("退款中订单无法打印，如强制打印可单独选定后再次打印！")));
    const TIniFile settings(dir.path() + "/rm.dba");
    EXPECT_EQ(settings.ReadInteger("t1.rmf", "mmPrintOffsetTop", 0), 3500);
    EXPECT_EQ(settings.ReadInteger("t1.rmf", "mmPrintOffsetLeft", 0), -2700);
}

// What the seller types into the offset boxes is stored as typed or refused naming
// its box, from either print button; a refused text leaves rm.dba as it was and
// prints nothing.
TEST_F(BatchDialogTest, TypedOffsetsAreStoredAsTypedOrRefusedNamingTheirBox)
{
    const QString top = QString::fromUtf8("上下偏移请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！");
    const QString left = QString::fromUtf8("左右偏移请填写 -10.00 到 10.00 之间的厘米数，例如 0.25 或 -0.25！");
    const struct {
        const char* top;
        const char* left;
        bool all;  // 全部 rather than 单张
        QString refusal;
        int storedTop, storedLeft;
    } cases[] = {
        {" 1.5 ", "-2", false, {}, 15000, -20000},
        {".5", "0.57", false, {}, 5000, 5700},
        {"abc", "0.00", false, top, 0, 0},
        {"0.25", "1,5", false, left, 0, 0},
        {"", "0.00", true, top, 0, 0},
        {"0.00", "99", true, left, 0, 0},
        {"999999", "0.00", false, top, 0, 0},
    };
    const QString rm = dir.path() + "/rm.dba";
    const auto printed = [&] { return value(QString::fromUtf8("select count(*) from shou where 快单打印=true")).toInt(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " | " + c.left);
        QFile file(rm);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const int printedBefore = printed();
        QStringList shown;
        printBatch([&](TForm2* dialog) {
            dialog->Edit1->SetText(QString::fromUtf8(c.top));
            dialog->Edit2->SetText(QString::fromUtf8(c.left));
            (c.all ? dialog->BitBtn2 : dialog->BitBtn1)->Click();
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(dialog->BitBtn1->Caption(), QString::fromUtf8("单张"));
                EXPECT_EQ(dialog->BitBtn2->Caption(), QString::fromUtf8("全部"));
                EXPECT_TRUE(dialog->Panel3->Visible());
            }
            dialog->BitBtn3->Click();
        }, c.refusal.isEmpty() ? 0 : 1, &shown);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(shown, QStringList{"Form2"});
            const TIniFile settings(rm);
            EXPECT_EQ(settings.ReadInteger("t1.rmf", "mmPrintOffsetTop", 1), c.storedTop);
            EXPECT_EQ(settings.ReadInteger("t1.rmf", "mmPrintOffsetLeft", 1), c.storedLeft);
            EXPECT_EQ(printed(), printedBefore + 1);
        } else {
            EXPECT_EQ(shown, (QStringList{"Form2", c.refusal}));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
            file.close();
            EXPECT_EQ(printed(), printedBefore);
        }
    }
}

TEST_F(BatchDialogTest, MultiParcelOrderPrintsOnePageSetPerNumber)
{
    exec(QString::fromUtf8("update shou set gid=0"));
    exec(QString::fromUtf8("update shou set gid=1,重量=3,快递单号='A1 B2 C3' where 姓名='甲'"));
    const qsizetype before = cups->printedFiles().size();
    EXPECT_EQ(printBatch([&](TForm2* dialog) {
                  dialog->BitBtn2->Click();
                  ASSERT_TRUE(QtWindowDriver::waitFor([&] { return dialog->BitBtn3->Caption() == QString::fromUtf8("完成"); }, 60000));
                  dialog->BitBtn3->Click();
              }),
              1);
    EXPECT_TRUE(QtWindowDriver::waitFor([&] { return cups->printedFiles().size() == before + 3; }));
}

// Another program's single page waiting on the printer is never taken off the queue
// by a pause: the run only ever cancels its own jobs.
TEST_F(BatchDialogTest, PauseLeavesAnotherProgramsPageAlone)
{
    ASSERT_TRUE(cups->run("cupsdisable", {cups->pdfQueue()}));
    const QString foreignFile = dir.path() + "/foreign.pdf";
    {
        QPdfWriter writer(foreignFile);
        QPainter painter(&writer);
        painter.drawText(100, 100, "foreign");
    }
    ASSERT_GT(cups->printForeign(cups->pdfQueue(), foreignFile), 0);
    ASSERT_TRUE(QtWindowDriver::waitFor([&] { return queued() == 1; }));
    const int result = printBatch([&](TForm2* dialog) {
        dialog->BitBtn2->Click();   // 全部
        dialog->BitBtn2->Click();   // 暂停, before the first order went out
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(dialog->Timer1->Enabled());   // still watching the queue
        EXPECT_EQ(queued(), 1);
        dialog->BitBtn3->Click();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(queued(), 1);
    EXPECT_NE(printedOf("甲"), "true");
}

// A delivery-note batch prints one note per order, marks each, and finishes right
// after the last note; there is no single step for notes.
TEST_F(BatchDialogTest, DeliveryNoteBatchPrintsEveryOrdersNote)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRINTLIB_TEMPLATES) + "note0.rmf", dir.path() + "/rept/note0.rmf"));
    exec("insert into report (name,id,group,sort,visible) values ('发货单','note0','发货单',1,0)");
    const qsizetype before = cups->printedFiles().size();
    const int result = printBatch(
        [&](TForm2* dialog) {
            EXPECT_FALSE(dialog->Panel3->Visible());
            dialog->BitBtn2->Click();
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return dialog->BitBtn3->Caption() == QString::fromUtf8("完成"); }, 60000));
            dialog->BitBtn3->Click();
        },
        0, nullptr, 26);
    EXPECT_EQ(result, 1);
    for (const char* name : {"甲", "丙", "丁"})
        EXPECT_EQ(value(QString::fromUtf8("select 货单打印 from shou where 姓名='%1'").arg(QString::fromUtf8(name))).toLower(),
                  "true") << name;
    EXPECT_NE(value(QString::fromUtf8("select 货单打印 from shou where 姓名='乙'")).toLower(), "true");
    EXPECT_NE(printedOf("甲"), "true");   // a note is no waybill
    EXPECT_TRUE(QtWindowDriver::waitFor([&] { return cups->printedFiles().size() == before + 3; }));
}

// An order without a number gets one on the way; when the service fails the run
// stalls on that order with the service's message, and the seller can still close.
TEST_F(BatchDialogTest, RunRequestsMissingNumbersAndStallsWhenTheServiceFails)
{
    FakeWebService relay;
    setServiceAddressOverride(Service::Relay, relay.url("/"));
    setWaybillRequestTimeout(1000);
    exec(QString::fromUtf8("update shou set 快递单号='' where 姓名='丙'"));
    relay.answer("/waybgeta1.jsp", {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    relay.answer("/waybgeta1.jsp", FakeAnswer::gbk("down", 500));
    exec(QString::fromUtf8("update shou set 快递单号='' where 姓名='丁'"));
    QStringList shown;
    const int result = printBatch(
        [&](TForm2* dialog) {
            dialog->BitBtn2->Click();
            ASSERT_TRUE(QtWindowDriver::waitFor([&] { return relay.requests().size() == 3; }));
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_FALSE(dialog->Timer1->Enabled());   // stalled on 丁
            EXPECT_EQ(dialog->BitBtn2->Caption(), QString::fromUtf8("暂停"));
            dialog->SpeedButton2->Click();
        },
        1, &shown);
    clearServiceAddressOverrides();
    setWaybillRequestTimeout(15000);
    EXPECT_EQ(result, 2);
    // After the dialog itself: the relay that did not answer, named by its line of services.ini.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith(QString::fromUtf8("请检查网络是否已连接？"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains("relay=" + relay.url("/"))) << shown[1].toStdString();
    EXPECT_EQ(value(QString::fromUtf8("select 快递单号 from shou where 姓名='丙'")), "N77");
    EXPECT_EQ(printedOf("丙"), "true");
    EXPECT_NE(printedOf("丁"), "true");
    EXPECT_EQ(value(QString::fromUtf8("select 快递单号 from shou where 姓名='丁'")), "");
}
