// The print dialog on a print-component template, driven as the seller does from
// 快递单打印: the printer's settings asked for and written back, every ticked order
// sent in list order and marked as the component reports it rendered, pause and
// continue, and 完成.
#include "AppFixture.h"
#include "FakePrintComponent.h"
#include "IniFiles.h"
#include "OrderGenerator.h"
#include "PrintComponent.h"
#include "Registry.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"
#include "TestTime.h"
#include "WaitingOrdersList.h"
#include <QDir>
#include <QJsonArray>
#include <QSet>
#include <QTest>
#include <utility>

namespace {
const QString Template = QStringLiteral("中通热敏");

QString cmd(const QJsonObject& c) { return c.value(QStringLiteral("cmd")).toString(); }
QJsonObject printerOf(const QJsonObject& c) { return c.value(QStringLiteral("printer")).toObject(); }
QString documentOf(const QJsonObject& c)
{
    return c.value(QStringLiteral("task")).toObject().value(QStringLiteral("documents")).toArray().at(0).toObject()
        .value(QStringLiteral("documentID")).toString();
}
}  // namespace

class ComponentDialogTest : public AppTest {
protected:
    // An order with its number and routing, ready to print on the template.
    static OrderLine ready(int n)
    {
        OrderLine o;
        o.tid = QStringLiteral("T%1").arg(n);
        o.payTime = QStringLiteral("2024-05-03 10:0%1:00").arg(n);
        o.waybill = QStringLiteral("ZT%1").arg(n);
        o.carrier = Template;
        o.extra = {{QStringLiteral("目的地"), QStringLiteral("杭州")}};
        return o;
    }
    // Five waiting orders with their numbers and routing (and the `more` lines), the
    // thermal template set to print through the component, and the shop on the
    // template's carrier, so that no number or subscription request is needed.
    void start(int ticked, const std::vector<OrderLine>& more = {})
    {
        std::vector<OrderLine> lines;
        for (int n = 1; n <= 5; ++n) lines.push_back(ready(n));
        lines.insert(lines.end(), more.begin(), more.end());
        insertOrders(file(QStringLiteral("order.dba")), lines);
        execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set 快递='ZTO',密码='1'"));
        execSql(QStringLiteral("order.dba"), QStringLiteral("update report set zjid=1 where name='%1'").arg(Template));
        writeSettings(QStringLiteral("[sec]\ncount=1\nitem0=%1\n").arg(Template));
        TIniFile(file(QStringLiteral("rm.dba"))).WriteString(QStringLiteral("zt100.rmf"), QStringLiteral("PrinterName"), QStringLiteral("P1"));
        QDir().mkpath(file(QStringLiteral("component")));
        ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, QLatin1String(PrintComponent::appPathsKey), QString(),
                                   file(QStringLiteral("component/CNPrintClient.exe"))));
        answerLogin(script);
        startProgram();
        Form5->printComponent().address = component.address();
        listWaitingOrdersOfMay();
        Form1->MenuItem4->Click();   // 时间正序: first paid, first printed
        tickOrders(QStringLiteral("tid<='T%1'").arg(ticked));
        script.ClearLog();
    }
    // 快递单打印 with `inDialog` done in the shown dialog once the component's printer
    // settings have reached it.
    void pressPrint(const std::function<void()>& inDialog)
    {
        script.Modal([&](TForm* f) {
            ASSERT_EQ(f, Form5);
            ASSERT_TRUE(QTest::qWaitFor([] { return Form5->CheckBox1->Checked(); }, ceilingMs(5000)));
            inDialog();
        });
        QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton);
    }
    static bool finished() { return Form5->BitBtn1->Caption() == QStringLiteral("完成"); }
    QStringList printed() const
    {
        QStringList documents;
        for (const QJsonObject& c : component.commands())
            if (cmd(c) == QStringLiteral("print")) documents << documentOf(c);
        return documents;
    }
    QStringList taskIds() const
    {
        QStringList ids;
        for (const QJsonObject& c : component.commands())
            if (cmd(c) == QStringLiteral("print")) ids << c.value("task").toObject().value("taskID").toString();
        return ids;
    }
    QStringList marked() const
    {
        return queryColumn(QStringLiteral("order.dba"),
                           QStringLiteral("select tid from shou where 快单打印 and outb=1 and printime is not null order by tid"));
    }

    DialogScript script;
    FakePrintComponent component;
};

TEST_F(ComponentDialogTest, TickedOrdersPrintInListOrderEachMarkedAsItRenders)
{
    start(4);
    {
        TIniFile rm(file(QStringLiteral("rm.dba")));
        rm.WriteInteger(QStringLiteral("zt100.rmf"), QStringLiteral("mmPrintOffsetTop"), 3500);
    }
    QStringList progress;
    pressPrint([&] {
        EXPECT_EQ(Form5->Label7->Caption(), "1 / 4");
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        progress << Form5->Label7->Caption();
        EXPECT_FALSE(Form5->panel86->Visible());
        EXPECT_FALSE(Form5->Panel2->Visible());
        Form5->BitBtn1->Click();
    });

    EXPECT_EQ(printed(), QStringList({"ZT1", "ZT2", "ZT3", "ZT4"}));
    EXPECT_EQ(marked(), QStringList({"T1", "T2", "T3", "T4"}));
    EXPECT_EQ(progress, QStringList({"4 / 4"}));
    EXPECT_TRUE(component.invalid().isEmpty()) << qPrintable(component.invalid().join('\n'));

    // The printer's settings were asked for, its logos ticked the box and were written
    // back, and the run started with the dialog's offsets in millimetres.
    const QList<QJsonObject> c = component.commands();
    ASSERT_GE(c.size(), 3);
    EXPECT_EQ(cmd(c[0]), "getPrinterConfig");
    EXPECT_EQ(c[0].value("printer").toString(), "P1");
    EXPECT_EQ(cmd(c[1]), "setPrinterConfig");
    EXPECT_EQ(printerOf(c[1]).keys(), QStringList({"name", "needBottomLogo", "needTopLogo"}));
    EXPECT_EQ(cmd(c[2]), "setPrinterConfig");
    EXPECT_EQ(printerOf(c[2]).value("verticalOffset").toDouble(), 3.5);
    EXPECT_TRUE(printerOf(c[2]).value("needTopLogo").toBool());
    EXPECT_EQ(printerOf(c[2]).value("orientation").toInt(), 0);

    // 完成 gave the dialog back its buttons for the next print.
    EXPECT_EQ(Form5->BitBtn1->Caption(), "应用");
    EXPECT_EQ(Form5->BitBtn2->Caption(), "确定");
    EXPECT_TRUE(Form5->BitBtn3->Enabled());
    EXPECT_FALSE(Form5->Visible());
}

TEST_F(ComponentDialogTest, PauseHoldsTheRunAndContinuePrintsEveryOrderOnce)
{
    start(3);
    // The component loses the first task it gets and answers everything else.
    int prints = 0;
    component.setAnswers([&](const QJsonObject& c) {
        if (cmd(c) == QStringLiteral("print") && ++prints == 1) return QStringList();
        return FakePrintComponent::usualAnswers(c, QStringLiteral(
            "{\"printer\":{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}"));
    });
    pressPrint([&] {
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return prints == 1; }, ceilingMs(5000)));
        Form5->BitBtn2->Click();   // 暂停
        EXPECT_EQ(Form5->BitBtn2->Caption(), "继续");
        EXPECT_TRUE(Form5->BitBtn3->Enabled());

        // 继续 sends the order that was never reported again; paused at once, its
        // report marks it but sends nothing more.
        Form5->BitBtn2->Click();
        EXPECT_FALSE(Form5->BitBtn3->Enabled());
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return marked() == QStringList({"T1"}); }, ceilingMs(5000)));
        QTest::qWait(100);
        EXPECT_EQ(printed(), QStringList({"ZT1", "ZT1"}));

        // 继续 after that report goes on with the next order, not the printed one.
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        Form5->BitBtn1->Click();
    });
    EXPECT_EQ(printed(), QStringList({"ZT1", "ZT1", "ZT2", "ZT3"}));
    EXPECT_EQ(marked(), QStringList({"T1", "T2", "T3"}));
}

TEST_F(ComponentDialogTest, ApplyWritesThePrinterBackAndOneTickedOrderPrintsAlone)
{
    start(0);
    tickOrders(QStringLiteral("tid='T2'"));
    pressPrint([&] {
        EXPECT_EQ(Form5->Label7->Caption(), "");
        Form5->Edit1->SetText(QStringLiteral("0.35"));
        Form5->Edit2->SetText(QStringLiteral("-0.2"));
        Form5->BitBtn1->Click();   // 应用
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        Form5->BitBtn1->Click();
    });
    EXPECT_EQ(printed(), QStringList({"ZT2"}));
    EXPECT_EQ(marked(), QStringList({"T2"}));

    QJsonObject applied;
    for (const QJsonObject& c : component.commands())
        if (cmd(c) == QStringLiteral("setPrinterConfig") && printerOf(c).contains("paperSize")) {
            applied = printerOf(c);
            break;
        }
    EXPECT_EQ(applied.value("horizontalOffset").toDouble(), -2);
    EXPECT_EQ(applied.value("verticalOffset").toDouble(), 3.5);
    EXPECT_FALSE(applied.contains("orientation"));
    TIniFile rm(file(QStringLiteral("rm.dba")));
    EXPECT_EQ(rm.ReadInteger(QStringLiteral("zt100.rmf"), QStringLiteral("mmPrintOffsetTop"), 0), 3500);
    EXPECT_EQ(rm.ReadInteger(QStringLiteral("zt100.rmf"), QStringLiteral("mmPrintOffsetLeft"), 0), -2000);
    EXPECT_EQ(rm.ReadInteger(QStringLiteral("zt100.rmf"), QStringLiteral("logo"), -1), 1);
}

// From the order page's 快递单预览 and from the template manager's 预览 alike.
TEST_F(ComponentDialogTest, PreviewIsDrawnByTheComponentAndItsPictureOpens)
{
    start(0);
    QStringList opened;
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> {
        opened << call.program;
        return 0;
    });
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"快递单预览", [] { QTest::mouseClick(Form1->SpeedButton8->Widget(), Qt::LeftButton); }},
        {"the manager's 预览", [] { Form2->SpeedButton7->Click(); }},
    };
    int row = 1;
    for (const auto& [entry, press] : entries) {
        SCOPED_TRACE(entry);
        ++row;
        opened.clear();
        Form1->MemTableEh1->SetRecNo(row);
        press();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, ceilingMs(5000)));
        const QString number = QStringLiteral("ZT%1").arg(row);
        const QJsonObject task = component.commands().last().value("task").toObject();
        EXPECT_TRUE(task.value("preview").toBool());
        EXPECT_EQ(task.value("printer").toString(), "");
        EXPECT_EQ(printed().value(row - 2), number);
        EXPECT_EQ(opened, QStringList({file(QStringLiteral("component/output/%1.jpg").arg(number))}));
    }
    setShellRecorder({});
    EXPECT_EQ(Form1->previewFromList, 0);
    EXPECT_TRUE(marked().isEmpty()) << "a preview prints nothing";
}

// The component is gone when the first order's task goes out: 继续, once it is back,
// sends that order again before going on, so every ticked order prints.
TEST_F(ComponentDialogTest, ContinueAfterAFailedSendSendsThatOrderAgain)
{
    start(3);
    FakePrintComponent restarted;
    setShellRecorder([](const ShellCall&) -> std::optional<int> { return 0; });
    pressPrint([&] {
        component.stop();
        QTest::qWait(200);
        script.Answer(IDOK);   // the seller is asked to try again
        Form5->BitBtn2->Click();   // 确定
        EXPECT_TRUE(script.Texts().contains("菜鸟打印组件未启动，现已启动，请重试！")) << qPrintable(script.Texts().join('|'));
        Form5->printComponent().address = restarted.address();
        Form5->BitBtn2->Click();   // 暂停
        Form5->BitBtn2->Click();   // 继续
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        Form5->BitBtn1->Click();
    });
    setShellRecorder({});
    QStringList sent;
    for (const QJsonObject& c : restarted.commands())
        if (cmd(c) == QStringLiteral("print")) sent << documentOf(c);
    EXPECT_EQ(sent, QStringList({"ZT1", "ZT2", "ZT3"}));
    EXPECT_EQ(marked(), QStringList({"T1", "T2", "T3"}));
    // The component that came back got the run's printer settings before its first task.
    const QList<QJsonObject> c = restarted.commands();
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(cmd(c[0]), "setPrinterConfig");
    EXPECT_EQ(printerOf(c[0]).value("name").toString(), "P1");
    EXPECT_TRUE(printerOf(c[0]).contains("orientation")) << "the settings of the run's start";
    EXPECT_TRUE(printerOf(c[0]).contains("paperSize"));
}

// The component goes away in the middle of a run and comes back: the task that finds
// it gone goes to the new one after the run's printer settings.
TEST_F(ComponentDialogTest, AComponentBackInTheMiddleOfARunGetsTheRunsSettingsFirst)
{
    start(3);
    FakePrintComponent restarted;
    int prints = 0;
    component.setAnswers([&](const QJsonObject& c) {
        const QStringList usual = FakePrintComponent::usualAnswers(c, QStringLiteral(
            "{\"printer\":{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}"));
        if (cmd(c) != QStringLiteral("print") || ++prints == 1) return usual;
        return QStringList();
    });
    pressPrint([&] {
        Form5->Edit1->SetText(QStringLiteral("0.35"));
        Form5->BitBtn2->Click();
        // The first order printed; the component quits before the second is answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return prints == 2; }, ceilingMs(5000)));
        component.stop();
        QTest::qWait(200);
        Form5->printComponent().address = restarted.address();
        Form5->BitBtn2->Click();   // 暂停
        Form5->BitBtn2->Click();   // 继续: the second order again
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        Form5->BitBtn1->Click();
    });
    const QList<QJsonObject> c = restarted.commands();
    ASSERT_GE(c.size(), 2);
    EXPECT_EQ(cmd(c[0]), "setPrinterConfig");
    EXPECT_EQ(printerOf(c[0]).value("verticalOffset").toDouble(), 3.5);
    EXPECT_TRUE(printerOf(c[0]).contains("orientation"));
    EXPECT_EQ(cmd(c[1]), "print");
    EXPECT_EQ(documentOf(c[1]), "ZT2");
    EXPECT_EQ(marked(), QStringList({"T1", "T2", "T3"}));
}

// A notice answers the task and the order it names, whenever it comes: the late notice
// of a cancelled print marks that order, never the order printed next, and a notice of
// another document under the task's id marks nothing.
TEST_F(ComponentDialogTest, ANoticeMarksTheOrderOfItsOwnTaskOnly)
{
    start(1);
    QStringList late;   // the first task's notice, held back until the next task comes
    int prints = 0;
    component.setAnswers([&](const QJsonObject& c) {
        QStringList usual = FakePrintComponent::usualAnswers(c, QStringLiteral(
            "{\"printer\":{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}"));
        if (cmd(c) != QStringLiteral("print")) return usual;
        switch (++prints) {
        case 1: late = usual; return QStringList();
        case 2: return late;
        default: return QStringList{usual.value(0).replace(QStringLiteral("\"ZT2\""), QStringLiteral("\"ZT9\""))};
        }
    });
    const auto printThenCancel = [&](int print, const std::function<void()>& check) {
        pressPrint([&] {
            Form5->BitBtn2->Click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return prints == print; }, ceilingMs(5000)));
            check();
            QTest::qWait(300);
            EXPECT_FALSE(finished()) << "the order's own task was never answered";
            script.Answer(IDOK);   // the printer hint: nothing of this print was reported
            Form5->BitBtn3->Click();
        });
    };
    printThenCancel(1, [] {});
    tickOrders(QStringLiteral("tid in ('T1','T2')"));   // T2 now, T1 no longer
    printThenCancel(2, [&] { EXPECT_TRUE(QTest::qWaitFor([&] { return marked() == QStringList{"T1"}; }, ceilingMs(5000))); });
    printThenCancel(3, [] {});

    EXPECT_EQ(marked(), QStringList{"T1"});
    EXPECT_EQ(script.Texts().count("请检查打印机是否正常连接或者在屏幕右下角右键点击菜鸟打印组件退出后重新打开！"), 3);
    const QStringList ids = taskIds();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3) << qPrintable(ids.join(' '));
}

// The late notice of a cancelled print marks its order whatever the component is
// asked for when it comes: a preview of another order, or the printer settings of the
// next print dialog.
TEST_F(ComponentDialogTest, ALateNoticeMarksItsOrderWhileAPreviewOrTheNextDialogIsOpen)
{
    // The preview's picture opens in the system's viewer when the component has drawn it.
    setShellRecorder([](const ShellCall&) -> std::optional<int> { return 0; });
    start(0);
    const struct {
        const char* tid;
        const char* releasedWith;   // the command whose answers bring the held notice
    } cases[] = {{"T1", "preview"}, {"T2", "getPrinterConfig"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.releasedWith);
        QStringList held;
        component.setAnswers([&](const QJsonObject& command) {
            const QStringList usual = FakePrintComponent::usualAnswers(command, QStringLiteral(
                "{\"printer\":{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}"));
            const bool preview = command.value("task").toObject().value("preview").toBool();
            if (cmd(command) == QStringLiteral("print") && !preview && held.isEmpty()) {
                held = usual;
                return QStringList();
            }
            const QString kind = preview ? QStringLiteral("preview") : cmd(command);
            if (kind == QLatin1String(c.releasedWith) && !held.isEmpty()) return std::exchange(held, {}) + usual;
            return usual;
        });
        tickOrders(QStringLiteral("gid=1"));   // the order of the case before stays ticked: untick it
        tickOrders(QStringLiteral("tid='%1'").arg(QLatin1String(c.tid)));
        pressPrint([&] {
            Form5->BitBtn2->Click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !held.isEmpty(); }, ceilingMs(5000)));
            script.Answer(IDOK);   // the printer hint: nothing was reported rendered
            Form5->BitBtn3->Click();
        });
        EXPECT_FALSE(marked().contains(QLatin1String(c.tid)));

        if (QLatin1String(c.releasedWith) == QLatin1String("preview")) {
            ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", "T4"));
            Form1->SpeedButton8->Click();
        } else {
            pressPrint([&] {
                ASSERT_TRUE(QTest::qWaitFor([&] { return marked().contains(QLatin1String(c.tid)); }, ceilingMs(5000)));
                Form5->BitBtn3->Click();
            });
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return marked().contains(QLatin1String(c.tid)); }, ceilingMs(5000)));
        EXPECT_TRUE(held.isEmpty());
    }
    // Only the cancelled prints: the previewed order is not marked.
    EXPECT_EQ(marked(), QStringList({"T1", "T2"}));
    setShellRecorder({});
}

// Through the component a merged order is marked on every row, and a row already
// archived keeps its state, as the print library marks it.
TEST_F(ComponentDialogTest, AMergedOrderIsMarkedOnEveryRowAndAnArchivedRowStaysArchived)
{
    start(0, orderOf(QStringLiteral("M6"), 3, ready(6)));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set outb=2 where tid='M6' and orderno=3"));
    tickOrders(QStringLiteral("tid='M6'"));
    pressPrint([&] {
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        Form5->BitBtn1->Click();
    });
    EXPECT_EQ(printed(), QStringList{"ZT6"});
    EXPECT_EQ(queryColumn(QStringLiteral("order.dba"),
                          QStringLiteral("select 快单打印||'/'||outb||'/'||(printime is not null) from shou where tid='M6' order by orderno")),
              QStringList({"-1/1/1", "-1/1/1", "-1/2/1"}));
}

// A rendered notice that comes after 取消 belongs to no run: it marks only its own order
// and moves nothing, and the next print dialog opens with its own buttons, as does one
// closed after 完成.
TEST_F(ComponentDialogTest, NoticeAfterCancelMovesNothingAndEveryDialogOpensAfresh)
{
    start(1);
    QStringList held;
    component.setAnswers([&](const QJsonObject& c) {
        const QStringList usual = FakePrintComponent::usualAnswers(c, QStringLiteral(
            "{\"printer\":{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}"));
        if (cmd(c) == QStringLiteral("print") && held.isEmpty()) {
            held = usual;   // rendered, but reported only when the next dialog opens
            return QStringList();
        }
        if (cmd(c) == QStringLiteral("getPrinterConfig") && !held.isEmpty()) return held + usual;
        return usual;
    });
    auto buttonsAfresh = [] {
        EXPECT_EQ(Form5->BitBtn2->Caption(), "确定");
        EXPECT_EQ(Form5->BitBtn1->Caption(), "应用");
        EXPECT_TRUE(Form5->panel86->Visible());
        EXPECT_TRUE(Form5->Panel2->Visible());
        EXPECT_TRUE(Form5->BitBtn3->Enabled());
    };
    pressPrint([&] {
        Form5->BitBtn2->Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !held.isEmpty(); }, ceilingMs(5000)));
        script.Answer(IDOK);   // the printer hint: nothing was reported rendered
        Form5->BitBtn3->Click();
    });
    pressPrint([&] {
        QTest::qWait(300);   // the late notice arrives with the printer's settings
        buttonsAfresh();
        Form5->BitBtn2->Click();   // printed this time, and closed with × after 完成
        ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
        Form5->SpeedButton4->Click();
    });
    EXPECT_EQ(marked(), QStringList({"T1"}));
    pressPrint([&] {
        buttonsAfresh();
        Form5->SpeedButton4->Click();
    });
}

// The component writes its notices as a JSON writer may: characters of a number escaped
// (a control character, which parts no numbers, a quote, a backslash), blanks and line
// breaks between tokens, members in another order, \u escapes, the task and an all-digit
// number as JSON numbers. A notice
// answers its task when its values, once read, are the task's, however spelled: each
// order is marked and the run goes on to "3 / 3". A notice whose document differs once
// read marks nothing, though its spelling is the escape of the order's number.
struct NoticeSpelling {
    const char* name;
    const char* number;   // %1: the order's place among the three
    // The notice for a task and its document; empty: the component's usual one.
    QString (*notice)(const QString& task, const QString& document);
    bool answers;
};

void PrintTo(const NoticeSpelling& c, std::ostream* os) { *os << c.name; }

class ComponentNoticeSpellingTest : public ComponentDialogTest, public ::testing::WithParamInterface<NoticeSpelling> {};

TEST_P(ComponentNoticeSpellingTest, ANoticeAnswersItsTaskByValue)
{
    const NoticeSpelling c = GetParam();
    std::vector<OrderLine> orders;
    for (int n = 6; n <= 8; ++n) {
        orders.push_back(ready(n));
        orders.back().waybill = QString::fromUtf8(c.number).arg(n - 5);
    }
    start(0, orders);
    tickOrders(QStringLiteral("tid in ('T6','T7','T8')"));
    // After a notice that must mark nothing, a text that is no notice: handled in
    // arrival order, its message box tells that the notice before it was handled.
    const QString unreadable = QStringLiteral("打印组件的回复无法识别，请退出菜鸟打印组件后重新打开！");
    component.setAnswers([&](const QJsonObject& command) {
        const QStringList usual = FakePrintComponent::usualAnswers(command, QStringLiteral(
            "{\"printer\":{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}"));
        if (cmd(command) != QStringLiteral("print") || !c.notice) return usual;
        QStringList answers{c.notice(command.value("task").toObject().value("taskID").toString(), documentOf(command))};
        if (!c.answers) answers << QStringLiteral("rendered\"}");
        return answers;
    });

    QString progress;
    pressPrint([&] {
        if (!c.answers) script.Answer(IDOK);   // the unreadable text
        Form5->BitBtn2->Click();
        if (c.answers) {
            ASSERT_TRUE(QTest::qWaitFor(finished, ceilingMs(5000)));
            progress = Form5->Label7->Caption();
            Form5->BitBtn1->Click();
            return;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Texts().contains(unreadable); }, ceilingMs(5000)));
        progress = Form5->Label7->Caption();
        EXPECT_FALSE(finished());
        script.Answer(IDOK);   // the printer hint: nothing of this print was reported
        Form5->BitBtn3->Click();
    });

    QStringList numbers;
    for (int n = 1; n <= 3; ++n) numbers << QString::fromUtf8(c.number).arg(n);
    if (c.answers) {
        EXPECT_EQ(printed(), numbers);
        EXPECT_EQ(marked(), QStringList({"T6", "T7", "T8"}));
        EXPECT_EQ(progress, "3 / 3");
    } else {
        EXPECT_EQ(printed(), numbers.mid(0, 1));
        EXPECT_TRUE(marked().isEmpty());
        EXPECT_EQ(progress, "1 / 3");
    }
}

namespace {
QString spaced(const QString& task, const QString& document)
{
    return QStringLiteral("{\n  \"cmd\" : \"notifyPrintResult\" ,\r\n  \"taskID\" :\t%1 ,\n  \"printStatus\" : [ {\n"
                          "    \"documentID\" : %2 ,\n    \"status\" : \"success\"\n  } ] ,\n  \"taskStatus\" : \"rendered\"}")
        .arg(FakePrintComponent::jsonString(task), FakePrintComponent::jsonString(document));
}
QString reordered(const QString& task, const QString& document)
{
    return QStringLiteral("{\"printStatus\":[{\"status\":\"success\",\"documentID\":%2}],\"taskID\":%1,"
                          "\"cmd\":\"notifyPrintResult\",\"taskStatus\":\"rendered\"}")
        .arg(FakePrintComponent::jsonString(task), FakePrintComponent::jsonString(document));
}
QString unicodeEscaped(const QString& task, const QString& document)
{
    const auto escaped = [](const QString& text) {
        QString out = QStringLiteral("\"");
        for (const QChar ch : text) out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        return out + QLatin1Char('"');
    };
    return QStringLiteral("{\"cmd\":\"notifyPrintResult\",\"taskID\":%1,\"printStatus\":[{\"documentID\":%2,"
                          "\"status\":\"success\"}],\"taskStatus\":\"rendered\"}")
        .arg(escaped(task), escaped(document));
}
// A component that writes the task and an all-digit number as the JSON numbers they are.
QString asNumbers(const QString& task, const QString& document)
{
    return QStringLiteral("{\"cmd\":\"notifyPrintResult\",\"taskID\":%1,\"printStatus\":[{\"documentID\":%2,"
                          "\"status\":\"success\"}],\"taskStatus\":\"rendered\"}")
        .arg(task, document);
}
QString anotherDocumentSpaced(const QString& task, const QString&) { return spaced(task, QStringLiteral("ZT9")); }
// The document spelled as the escape of the order's number, but read as a backslash
// and a letter.
QString escapeSpelledOut(const QString& task, const QString& document)
{
    return reordered(task, QString(document).replace(QLatin1Char('\b'), QStringLiteral("\\b")));
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Spellings, ComponentNoticeSpellingTest,
    ::testing::Values(NoticeSpelling{"EscapedControl", "ZT7\b0%1", nullptr, true},
                      NoticeSpelling{"EscapedQuote", "ZT7\"0%1", nullptr, true},
                      NoticeSpelling{"EscapedBackslash", "ZT7\\0%1", nullptr, true},
                      NoticeSpelling{"BlanksAndLineBreaks", "ZT70%1", spaced, true},
                      NoticeSpelling{"MembersReordered", "ZT7\"0%1", reordered, true},
                      NoticeSpelling{"UnicodeEscapes", "ZT7中\b0%1", unicodeEscaped, true},
                      NoticeSpelling{"TaskAndNumberAsJsonNumbers", "7730000000%1", asNumbers, true},
                      NoticeSpelling{"AnotherDocumentWithBlanks", "ZT70%1", anotherDocumentSpaced, false},
                      NoticeSpelling{"AnotherValueSpelledAsTheEscape", "ZT7\b0%1", escapeSpelledOut, false}),
    [](const ::testing::TestParamInfo<NoticeSpelling>& info) { return std::string(info.param.name); });
