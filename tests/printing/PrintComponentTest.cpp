// The print component as the seller meets it: found, started, its link lost and
// regained, a batch run driven by its notifications, a preview, and answers that
// make no sense.
#include "ComponentFixture.h"
#include "ComponentRun.h"
#include "PrintComponent.h"
#include "PrinterConfig.h"
#include "ServiceAddress.h"
#include "TADODataSet.h"
#include "TField.h"
#include <QJsonArray>
#include <QSet>
#include <QTcpServer>
#include <QTimer>
#include <QTest>

namespace {

const QString notRunning = QStringLiteral("阿里菜鸟打印组件未启动，现已启动，请重试！");

QString documentIdOf(const QJsonObject& command)
{
    return command.value("task").toObject().value("documents").toArray().at(0).toObject().value("documentID").toString();
}

const RowValues shop = valuesOf({{"姓名", "发件人"}, {"手机", "13900000000"}, {"地址", "杭州市西湖区"}});

struct SetupCase {
    const char* name;
    bool installed;
    int answer;                 // to the install question; 0 when none is asked
    QString message;
    ShellCall::Kind shellKind;
    QString shellTarget;        // the end of the started program or opened address; "" none
};

class ComponentSetupTest : public ComponentTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(ComponentSetupTest, NothingIsSentUntilTheComponentRuns)
{
    const SetupCase& c = GetParam();
    if (!c.installed)
        installComponent(QString());
    component.stop();
    DialogScript script;
    if (c.answer)
        script.Answer(c.answer);
    else
        script.Answer(IDOK);
    PrintComponent pc([](const QByteArray&) {});
    pc.address = component.address();
    setServiceAddressOverride(Service::PrintSetup, QStringLiteral("http://setup.test/"));

    EXPECT_FALSE(pc.initcn());
    setServiceAddressOverride(Service::PrintSetup, QString());
    EXPECT_EQ(script.Texts(), QStringList{c.message});
    EXPECT_TRUE(pc.previewDir().isEmpty());
    if (c.shellTarget.isEmpty()) {
        EXPECT_TRUE(shellCalls.isEmpty());
    } else {
        ASSERT_EQ(shellCalls.size(), 1);
        EXPECT_EQ(shellCalls[0].kind, c.shellKind);
        EXPECT_TRUE(shellCalls[0].program.endsWith(c.shellTarget)) << shellCalls[0].program.toStdString();
    }
}

const QString installQuestion = QStringLiteral("尚未安装阿里菜鸟打印组件，是否下载安装？如不安装可换其它模板用自带组件打印。");
INSTANTIATE_TEST_SUITE_P(, ComponentSetupTest, ::testing::Values(
    SetupCase{"NotInstalledDeclined", false, IDNO, installQuestion, ShellCall::OpenDocument, ""},
    SetupCase{"NotInstalledAccepted", false, IDYES, installQuestion, ShellCall::OpenDocument,
              "waybill-print/client/CNPrintSetup.exe"},
    SetupCase{"InstalledNotRunning", true, 0, notRunning, ShellCall::StartProgram, "component/CNPrintClient.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentTest, ComponentStartedMeanwhileIsFoundOnTheNextTry)
{
    const int port = component.port();
    component.stop();
    DialogScript script;
    script.Answer(IDOK);
    PrintComponent pc([](const QByteArray&) {});
    pc.address = QStringLiteral("ws://127.0.0.1:%1").arg(port);
    ASSERT_FALSE(pc.initcn());

    FakePrintComponent started;
    pc.address = started.address();
    ASSERT_TRUE(pc.initcn());
    EXPECT_EQ(pc.previewDir(), componentFolder() + "output");
    EXPECT_TRUE(pc.sendWithRecovery(QStringLiteral("{\"cmd\":\"getPrinterConfig\"}")));
    EXPECT_TRUE(waitFor([&] { return started.received().size() == 1; }));
}

// The component restarted (or its link broke): the task is sent again on a new link,
// and the seller sees nothing.
TEST_F(ComponentTest, DroppedLinkIsOpenedAgainAndTheTaskDelivered)
{
    QStringList heard;
    PrintComponent pc([&](const QByteArray& notice) { heard << QString::fromUtf8(notice); });
    pc.address = component.address();
    ASSERT_TRUE(pc.initcn());
    ASSERT_TRUE(pc.send(getPrinterConfigCommand("P1")));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));

    component.dropConnections();
    QTest::qWait(200);
    DialogScript script;   // no message may show
    EXPECT_TRUE(pc.sendWithRecovery(getPrinterConfigCommand("P2")));
    EXPECT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(component.received().size(), 2);
    EXPECT_TRUE(component.received().last().contains("P2"));
}

// The component drops the link right after a notification; the next order, sent
// while that notification is handled (as a batch does), goes over a new link.
TEST_F(ComponentTest, LinkDroppedMidBatchIsOpenedAgainFromTheNotification)
{
    component.setAnswers([&](const QJsonObject& command) {
        if (component.received().size() == 1)
            QTimer::singleShot(0, [&] { component.dropConnections(); });
        return FakePrintComponent::usualAnswers(command, QStringLiteral("{}"));
    });
    std::unique_ptr<PrintComponent> pc;
    QStringList heard;
    pc = std::make_unique<PrintComponent>([&](const QByteArray& notice) {
        heard << QString::fromUtf8(notice);
        if (heard.size() == 1) {
            QTest::qWait(200);   // the seller answers a box meanwhile; the link goes
            EXPECT_TRUE(pc->sendWithRecovery(getPrinterConfigCommand("second")));
        }
    });
    pc->address = component.address();
    ASSERT_TRUE(pc->initcn());
    DialogScript script;   // no message may show
    ASSERT_TRUE(pc->sendWithRecovery(getPrinterConfigCommand("first")));
    EXPECT_TRUE(waitFor([&] { return component.received().size() == 2; }));
    EXPECT_TRUE(component.received().value(1).contains("second"));
}

// A notification that comes while the previous one is still being handled (the
// seller answering a box) waits for it: one at a time, in the order they came.
TEST_F(ComponentTest, NotificationsAreHandledOneAtATimeInOrder)
{
    component.setAnswers([](const QJsonObject&) {
        return QStringList{"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"};
    });
    QStringList steps;
    PrintComponent pc([&](const QByteArray& notice) {
        steps << "in " + QString::fromUtf8(notice);
        if (steps.size() == 1)
            QTest::qWait(200);
        steps << "out " + QString::fromUtf8(notice);
    });
    pc.address = component.address();
    ASSERT_TRUE(pc.initcn());
    ASSERT_TRUE(pc.send(getPrinterConfigCommand("P1")));
    ASSERT_TRUE(waitFor([&] { return steps.size() == 6; }));
    EXPECT_EQ(steps, QStringList({"in {\"n\":1}", "out {\"n\":1}", "in {\"n\":2}", "out {\"n\":2}", "in {\"n\":3}",
                                  "out {\"n\":3}"}));
}

TEST_F(ComponentTest, ComponentGoneIsStartedAndTheSellerAskedToRetry)
{
    PrintComponent pc([](const QByteArray&) {});
    pc.address = component.address();
    ASSERT_TRUE(pc.initcn());
    component.stop();
    QTest::qWait(200);
    DialogScript script;
    script.Answer(IDOK);

    EXPECT_FALSE(pc.sendWithRecovery(getPrinterConfigCommand("P1")));
    EXPECT_EQ(script.Texts(), QStringList{"菜鸟打印组件未启动，现已启动，请重试！"});
    ASSERT_EQ(shellCalls.size(), 1);
    EXPECT_EQ(shellCalls[0].program, componentFolder() + "CNPrintClient.exe");
}

// Something holds the component's port but never answers: the seller is told to
// restart the component instead of waiting for ever.
TEST_F(ComponentTest, ComponentThatDoesNotAnswerAsksForARestart)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    PrintComponent pc([](const QByteArray&) {});
    pc.address = QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort());
    ASSERT_TRUE(pc.initcn());
    DialogScript script;
    script.Answer(IDOK);

    EXPECT_FALSE(pc.sendWithRecovery(getPrinterConfigCommand("P1")));
    EXPECT_EQ(script.Texts(), QStringList{"请右键点击屏幕右下角菜鸟打印组件将其退出后重新打开！"});
    EXPECT_TRUE(shellCalls.isEmpty());
}

// A list of five ticked orders (and one not ticked among them); the third gets no
// number. The component prints the others in list order, each marked as it renders.
TEST_F(ComponentTest, BatchPassesOverTheOrderWhoseNumberRequestFails)
{
    for (int i = 1; i <= 5; ++i) {
        execSql(QStringLiteral("insert into shou (tid,gid,ordercount,姓名,详细地址,快递单号,快递,目的地,重量) "
                               "values ('T%1',1,1,'收件人\"%1\\','文一路\t%1号\r\n','%2','YTO','杭州',1)")
                    .arg(i).arg(i == 3 ? QString() : QStringLiteral("YT%1").arg(i)));
        if (i == 2)
            execSql(QStringLiteral("insert into shou (tid,gid,ordercount,快递单号,快递,目的地) values ('U',0,1,'YT9','YTO','杭州')"));
    }
    TADOQuery list, scratch;
    list.SetConnection(&orders);
    scratch.SetConnection(&orders);
    list.SQL()->Add(QStringLiteral("select * from shou order by id"));
    list.Open();

    std::unique_ptr<ComponentRun> run;
    PrintComponent pc([&](const QByteArray& notice) { run->recvcn(notice); });
    pc.address = component.address();
    ASSERT_TRUE(pc.initcn());
    QStringList progress, numberAsked;
    bool ended = false;
    const auto sendOrder = [&](const QString& printer) {
        PrintTaskInput in{rowValues(&list), shop, {"YTO", "101", "", ""}, run->parcelNumber, printer, 1000 + run->sentCount, nullptr, {}};
        const PrintTask task = composePrintTask(in);
        run->taskSent(QString::number(in.taskId), task.documentId);   // as the print dialog does
        ASSERT_TRUE(pc.sendWithRecovery(task.text));
    };
    run = std::make_unique<ComponentRun>(&list, &scratch, ComponentRun::Dialog{
        {}, {}, [] { return true; },
        [&] { numberAsked << list.FieldByName("tid")->AsString(); return ComponentRun::NumberSkipsOrder; },
        [] { FAIL() << "the run halted"; }, sendOrder, [] { return QStringLiteral("P1"); },
        [&](const QString& label) { progress << label; }, [&] { ended = true; },
        [] { return TDateTime(46000.5); }});
    run->group = QStringLiteral("热敏");
    run->carrier = QStringLiteral("YTO");
    run->componentMode = ComponentRun::Batch;
    run->tickedCount = 5;
    run->sentCount = 1;

    // The run's start sends the first order.
    progress << QStringLiteral("1 / 5");
    run->parcelNumber = QStringLiteral("YT1");
    sendOrder(QStringLiteral("P1"));
    ASSERT_TRUE(waitFor([&] { return ended; })) << progress.join(", ").toStdString();

    EXPECT_EQ(progress, QStringList({"1 / 5", "2 / 5", "4 / 5", "5 / 5"}));
    EXPECT_EQ(numberAsked, QStringList{"T3"});
    QStringList printed;
    for (const QJsonObject& command : component.commands())
        printed << documentIdOf(command);
    EXPECT_EQ(printed, QStringList({"YT1", "YT2", "YT4", "YT5"}));
    EXPECT_TRUE(component.invalid().isEmpty()) << component.invalid().join('\n').toStdString();
    EXPECT_EQ(column("select tid from shou where 快单打印 order by id"), QStringList({"T1", "T2", "T4", "T5"}));
    EXPECT_EQ(column("select outb from shou where tid='T1'"), QStringList{"1"});
}

// The preview picture the component names, over what the desktop has to open it with:
// a picture of the output folder opens there, one that no program opens is named like a
// web page, and a name climbing out of the folder opens nothing.
struct PreviewCase {
    const char* name;
    const char* waybill;   // the document the component renders, and so its picture's name
    bool viewer;           // the desktop has a program for the picture
    bool opens;
};

class PreviewTest : public ComponentTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTest, OpensOnlyAPictureOfTheOutputFolderAndNamesOneNothingOpens)
{
    const PreviewCase& c = GetParam();
    QString shown;
    std::unique_ptr<ComponentRun> run;
    PrintComponent pc([&](const QByteArray& notice) { run->recvcn(notice); });
    pc.address = component.address();
    ASSERT_TRUE(pc.initcn());
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> {
        shellCalls << call;
        return c.viewer ? 0 : 3;
    });
    DialogScript script;
    script.Answer(IDOK);
    ComponentRun::Dialog dialog;
    dialog.showPreview = [&](const QString& address) { shown = address; pc.showPreview(address); };
    run = std::make_unique<ComponentRun>(nullptr, nullptr, dialog);
    run->componentMode = ComponentRun::Preview;

    const QString waybill = QString::fromUtf8(c.waybill);
    const RowValues order = valuesOf({{"id", "7"}, {"重量", "1"}, {"快递单号", waybill}, {"目的地", "杭州"}});
    const PrintTask task = composePrintTask({order, shop, {"YTO", "101", "", ""}, waybill, QString(), 1, nullptr, {}});
    ASSERT_TRUE(pc.sendWithRecovery(task.text));
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));

    EXPECT_EQ(shown, "http://127.0.0.1:13528/" + waybill + ".jpg");
    const QString picture = componentFolder() + "output/" + waybill + ".jpg";
    if (c.opens) {
        ASSERT_EQ(shellCalls.size(), 1);
        EXPECT_EQ(shellCalls[0].kind, ShellCall::OpenDocument);
        EXPECT_EQ(shellCalls[0].program, picture);
    } else {
        EXPECT_TRUE(shellCalls.isEmpty());
    }
    EXPECT_EQ(script.Texts(), c.opens && !c.viewer
                                  ? QStringList{"没有能打开网页的浏览器，请在浏览器中打开：\n" + picture}
                                  : QStringList{});
    EXPECT_EQ(component.commands().at(0).value("task").toObject().value("preview"), QJsonValue(true));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PreviewTest,
                         ::testing::Values(PreviewCase{"InTheOutputFolder", "YT7", true, true},
                                           PreviewCase{"WithoutAViewer", "YT7", false, true},
                                           PreviewCase{"ClimbingOut", "../../../YT7", true, false},
                                           PreviewCase{"ClimbingOutWithoutAViewer", "../../../YT7", false, false},
                                           PreviewCase{"IntoASiblingFolderOfTheSameStem", "../output2/YT7", true, false},
                                           PreviewCase{"DownAndOut", "a/../../YT7", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts that are not what the component sends: the seller is told, nothing is marked,
// the run does not move, no picture opens, no settings change; the next real
// notification still counts.
TEST_F(ComponentTest, AnswersThatMakeNoSenseChangeNothing)
{
    execSql("insert into shou (tid,gid,ordercount,outb) values ('T1',1,1,0)");
    TADOQuery list, scratch;
    list.SetConnection(&orders);
    scratch.SetConnection(&orders);
    list.SQL()->Add(QStringLiteral("select * from shou"));
    list.Open();
    int ended = 0, previews = 0, settings = 0;
    ComponentRun::Dialog dialog;
    dialog.ended = [&] { ++ended; };
    dialog.showPreview = [&](const QString&) { ++previews; };
    dialog.settingsRead = [&](const PrinterSettingsReply& r) {
        ++settings;
        EXPECT_EQ(r.logoCount, 0);
        EXPECT_FALSE(r.horizontalOffsetCm || r.verticalOffsetCm);
    };
    dialog.now = [] { return TDateTime(46000.5); };
    ComponentRun run(&list, &scratch, dialog);

    const QList<QByteArray> garbage = {"", "d", "rendered", "\"rendered", "{\"taskStatus\":\"failed\"}", "\xff\xfe\x00\x01",
                                       "previewImage", "previewImage\":\"x", "{\"horizontalOffset\":abc,\"verticalOffset\":",
                                       "needTopLogo", QByteArray(100000, '{')};
    DialogScript script;
    for (int mode : {ComponentRun::OneOrder, ComponentRun::Preview, ComponentRun::SettingsAsked})
        for (const QByteArray& notice : garbage) {
            script.Answer(IDOK);
            run.componentMode = mode;
            run.recvcn(notice);
        }
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(settings, 0);
    const QStringList told = script.Texts();
    EXPECT_EQ(told.size(), 3 * (garbage.size() - 1));
    EXPECT_EQ(QSet<QString>(told.begin(), told.end()).size(), 1);
    EXPECT_EQ(told.value(0), "打印组件的回复无法识别，请退出菜鸟打印组件后重新打开！");
    EXPECT_EQ(column("select 快单打印 from shou"), QStringList{"False"});

    run.componentMode = ComponentRun::OneOrder;
    run.taskSent(QStringLiteral("1"), {});
    run.recvcn("{\"taskStatus\":\"rendered\"}");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(column("select 快单打印 from shou"), QStringList{"True"});
}

// A merged order is marked over all its rows; a row, merged or single, keeps an
// archive mark it already has.
TEST_F(ComponentTest, RenderedOrderIsMarkedWithAllItsRows)
{
    execSql("insert into shou (tid,gid,ordercount,outb) values ('M',1,3,0),('M',1,3,2),('M',1,3,0),('S',1,1,2),('O',0,1,0)");
    TADOQuery list, scratch;
    list.SetConnection(&orders);
    scratch.SetConnection(&orders);
    list.SQL()->Add(QStringLiteral("select * from shou order by id"));
    list.Open();
    ComponentRun::Dialog dialog;
    dialog.ended = [] {};
    dialog.now = [] { return TDateTime(46000.5); };
    ComponentRun run(&list, &scratch, dialog);
    run.componentMode = ComponentRun::OneOrder;

    run.taskSent(QStringLiteral("1"), {});
    run.recvcn("{\"taskStatus\":\"rendered\"}");
    list.SetRecNo(4);
    run.taskSent(QStringLiteral("2"), {});
    run.recvcn("{\"taskStatus\":\"rendered\"}");

    EXPECT_EQ(column("select tid,outb from shou where 快单打印 order by id"), QStringList({"M|1", "M|2", "M|1", "S|2"}));
    EXPECT_EQ(column("select count(*) from shou where printime is not null and printime<>''"), QStringList{"4"});
}

} // namespace
