// The waybill-template window as the seller drives it: the list, the strip of
// templates in frequent use, renaming, search, restore, update and the shop's
// custom areas of component templates.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include "OrderGenerator.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm2.h"
#include "WaitingOrdersList.h"
#include <QFile>
#include <QRegularExpression>


// Runs the program against one fake web service and scripted dialogs. Tests call the forms'
// handlers directly, then compare three places: the window's own list, the tab strips and the
// database file.
class TemplateManagerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setServiceAddressOverride(Service::Vendor, service.url("/"));
        // Vendor and relay share one server; the /relay2/ prefix keeps their requests apart.
        setServiceAddressOverride(Service::Relay2, service.url("/relay2/"));
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            return 0;
        });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it must be gone before the fixture is.
        setShellRecorder({});
        clearServiceAddressOverrides();
        AppTest::TearDown();
    }

    // Starts the program with these templates in the strip.
    void start(const QStringList& strip)
    {
        // Items are numbered from 0: two names give count=2, item0 and item1. The settings and the
        // login answer have to be ready before startProgram uses them.
        QString text = QStringLiteral("[sec]\ncount=%1\n").arg(strip.size());
        for (int i = 0; i < strip.size(); ++i) text += QStringLiteral("item%1=%2\n").arg(i).arg(strip[i]);
        writeSettings(text);
        answerLogin(script);
        startProgram();
        // Drops the dialogs of the start, so that Texts() holds only what the test itself brings
        // up.
        script.ClearLog();
    }
    void choose(const QString& name)
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Form2->MemTableEh1->Locate(QStringLiteral("name"), name, {})) << qPrintable(name);
        // Locate moves the list's cursor; the click handler is called by hand to do what a
        // seller's click on that row would.
        Form2->DBGridEh1CellClick(nullptr);
    }
    QStringList tabs(TTabControl* strip) const
    {
        QStringList names;
        for (int i = 0; i < strip->Tabs()->Count(); ++i) names << strip->Tabs()->Strings(i);
        return names;
    }
    // Reads the database file and not the window's list, which lets a test tell a pending change
    // from a saved one.
    QStringList stored(const QString& sql) const { return queryColumn(QStringLiteral("order.dba"), sql); }
    QString rept(const QString& name) const { return file(QStringLiteral("rept/") + name); }

    DialogScript script;
    FakeWebService service;
    QStringList opened;
};

TEST_F(TemplateManagerTest, AFreshProgramFolderShowsTheStripInTheOrderOfTheTemplatesIndex)
{
    answerLogin(script);
    startProgram();
    // An index of 0 or more is a place in the strip; templates outside it hold -1.
    const QStringList strip = stored(QStringLiteral("select name from report where \"index\">=0 order by \"index\""));
    ASSERT_EQ(strip, QStringList({"中通快递", "圆通速递", "申通快递", "韵达快递", "中通热敏", "圆通热敏"}));
    EXPECT_EQ(tabs(Form1->TabControl1), strip);
    EXPECT_EQ(tabs(Form2->TabControl1), strip);
    // A tab makes its template the current one: every shipped name is a template.
    Form1->TabControl1->SetTabIndex(5);
    // Setting the index is followed by the change handler by hand, with the strip as sender, as
    // for a user's click.
    Form1->TabControl1Change(Form1->TabControl1);
    EXPECT_EQ(Form2->currentId(), "yt100");
}

TEST_F(TemplateManagerTest, RenamingToAnotherTemplatesNameKeepsNamesUniqueAndTheStripFollows)
{
    start({"中通快递", "圆通速递"});
    choose("中通快递");
    Form2->Edit1->SetText("圆通速递");
    Form2->SpeedButton9Click(nullptr);

    // The renamed template gets the name it asked for, and the earlier owner steps aside with an
    // added r: zt01 becomes 圆通速递 and yt01 becomes 圆通速递r.
    EXPECT_EQ(Form2->field("name"), "圆通速递");
    EXPECT_EQ(tabs(Form2->TabControl1), (QStringList{"圆通速递", "圆通速递r"}));
    // Nothing reaches the database or the order page before 确定.
    EXPECT_EQ(stored("select name from report where id='zt01'"), QStringList{"中通快递"});
    EXPECT_EQ(tabs(Form1->TabControl1), (QStringList{"中通快递", "圆通速递"}));

    Form2->SpeedButton4Click(nullptr);
    EXPECT_EQ(stored("select name from report where id in ('zt01','yt01') order by sort"),
              (QStringList{"圆通速递", "圆通速递r"}));
    EXPECT_EQ(tabs(Form1->TabControl1), (QStringList{"圆通速递", "圆通速递r"}));
    EXPECT_EQ(tabs(Form1->TabControl3), (QStringList{"圆通速递", "圆通速递r"}));

    // A template renamed to its own name keeps it, yet the window counts it as a change.
    Form2->FormShow(nullptr);
    Form2->SpeedButton9Click(nullptr);
    EXPECT_EQ(stored("select count(*) from report where name like '%rr'"), QStringList{"0"});
    EXPECT_EQ(Form2->listModified, 1);

    // Blanks around a new name are dropped, as the strip's settings drop them; a name of
    // blanks only is refused.
    Form2->Edit1->SetText(" 中通新 ");
    Form2->SpeedButton9Click(nullptr);
    // The only answer queued is for the blank name. The single text in the log therefore also
    // shows that the rename before it raised no dialog.
    script.Answer(IDOK);
    Form2->Edit1->SetText("  ");
    Form2->SpeedButton9Click(nullptr);
    EXPECT_EQ(script.Texts(), QStringList{"请输入快递模版名称！"});
    Form2->SpeedButton4Click(nullptr);
    EXPECT_EQ(stored("select name from report where id='zt01'"), QStringList{"中通新"});
    EXPECT_EQ(tabs(Form1->TabControl1).value(0), "中通新");
}

TEST_F(TemplateManagerTest, RemovingATabRenumbersTheStripAndCancelWithNoTakesItBack)
{
    start({"中通快递", "圆通速递", "申通快递"});
    Form2->FormShow(nullptr);
    Form2->TabControl1->SetTabIndex(1);
    Form2->SpeedButton3Click(nullptr);
    EXPECT_EQ(tabs(Form2->TabControl1), (QStringList{"中通快递", "申通快递"}));

    // Answering no to the question about saving discards the removal: the strip is whole again and
    // the stored places are still 0, 1 and 2.
    script.Answer(IDNO);
    Form2->SpeedButton5Click(nullptr);
    EXPECT_EQ(script.Texts(), QStringList{"已经有更改，是否保存？"});
    EXPECT_EQ(tabs(Form2->TabControl1), (QStringList{"中通快递", "圆通速递", "申通快递"}));
    EXPECT_EQ(stored("select \"index\" from report where id in ('zt01','yt01','st01') order by sort"),
              (QStringList{"0", "1", "2"}));

    Form2->FormShow(nullptr);
    Form2->TabControl1->SetTabIndex(1);
    Form2->SpeedButton3Click(nullptr);
    Form2->SpeedButton4Click(nullptr);
    // Saving closes the gap: the removed yt01 gets -1 and st01 moves from place 2 to 1.
    EXPECT_EQ(stored("select \"index\" from report where id in ('zt01','yt01','st01') order by sort"),
              (QStringList{"0", "-1", "1"}));
    EXPECT_EQ(tabs(Form1->TabControl1), (QStringList{"中通快递", "申通快递"}));
    // The strip the places follow is in the settings file before the program's end: a
    // stop without the close starts on the two agreeing.
    TIniFile settings(file(QStringLiteral("zered.dba")));
    EXPECT_EQ(settings.ReadInteger("sec", "count", 0), 2);
    EXPECT_EQ(settings.ReadString("sec", "item1", QString()), "申通快递");

    // The last tab stays; a template already in the strip is not added twice.
    Form2->TabControl1->SetTabIndex(0);
    Form2->SpeedButton3Click(nullptr);
    // One answer is for the refusal to remove the last tab, the other for the refusal to add a
    // template twice.
    script.Answer(IDOK).Answer(IDOK);
    Form2->SpeedButton3Click(nullptr);
    choose("申通快递");
    Form2->SpeedButton1Click(nullptr);
    // The first text is the question about saving from earlier in this test, so it is skipped.
    EXPECT_EQ(script.Texts().mid(1), (QStringList{"    请至少保留一个常用模版！   ", "请在所有模板中选一个常用模板中没有的名称！"}));
    EXPECT_EQ(tabs(Form2->TabControl1), QStringList{"申通快递"});
}

TEST_F(TemplateManagerTest, SearchMatchesTheStartOfANameOnTheFirstTenBytes)
{
    execSql("order.dba", "update report set name='ABC热敏模板' where id='ht100'");
    start({"中通快递"});
    // A Chinese character takes two bytes and a Latin letter one, so ten bytes hold five Chinese
    // characters, or ABC with three and a half. Case is ignored. The order of the rows matters:
    // the last one expects the template found by the row before it.
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {
        {"ab", "ABC热敏模板"},
        {"abc热敏模板样", "ABC热敏模板"},  // the tenth byte is the first half of 板
        {"邮政快递包裹", "邮政快递包裹"},
        {"邮政快递包X", "邮政快递包裹"},   // the sixth character lies past the tenth byte
        {"EMS热", "EMS热敏"},
        {"无此模板", "EMS热敏"},           // no match: the list stays where it was
    };
    for (const auto& c : cases) {
        // Setting the text is enough to start the search; no handler is called here.
        Form2->Edit2->SetText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Form2->field("name"), QString::fromUtf8(c.found)) << c.typed;
    }
}

TEST_F(TemplateManagerTest, FirstDesignKeepsThePristineCopyThatRestoreReturnsTo)
{
    // A fresh installation without the template: neither file is there.
    const QByteArray shipped = fileBytes(rept("zt100.rmf"));
    // Both files have to go: with the .rmf present nothing would be fetched, and a .rmo left
    // behind would already be the pristine copy.
    QFile::remove(rept("sf01.rmf"));
    QFile::remove(rept("sf01.rmo"));
    service.answer("/rept/sf01.zip", FakeAnswer{shipped});
    start({"中通快递"});

    choose("顺丰速运");
    Form2->SpeedButton6Click(nullptr);   // fetched on first use, then designed
    Form2->SpeedButton6Click(nullptr);
    EXPECT_EQ(service.requests("/rept/sf01.zip").size(), 1);
    EXPECT_EQ(fileBytes(rept("sf01.rmo")), shipped);
    // Two designs reach the print component, although the template was downloaded once.
    ASSERT_EQ(printCalls().filter(QRegularExpression("^21\\|5\\|")).size(), 2) << qPrintable(printCalls().join('\n'));

    writeBytes(rept("sf01.rmf"), fileBytes(rept("zt01.rmf")));   // the seller's design, saved
    // Were the two files equal, the comparisons below could not tell the seller's design from the
    // pristine copy.
    ASSERT_NE(fileBytes(rept("zt01.rmf")), shipped);
    // Designing again after a change must not refresh the .rmo, or restoring would bring back the
    // seller's design instead of the first state.
    Form2->SpeedButton6Click(nullptr);
    EXPECT_EQ(fileBytes(rept("sf01.rmo")), shipped);

    // The first restore is declined and must leave the design alone; the second is confirmed and
    // brings back the shipped bytes.
    script.Answer(IDNO).Answer(IDYES);
    Form2->SpeedButton8Click(nullptr);
    EXPECT_EQ(fileBytes(rept("sf01.rmf")), fileBytes(rept("zt01.rmf")));
    Form2->SpeedButton8Click(nullptr);
    EXPECT_EQ(fileBytes(rept("sf01.rmf")), shipped);
    EXPECT_EQ(script.Texts().value(0), "模板-顺丰速运将被恢复到初始状态，是否继续？");
}

TEST_F(TemplateManagerTest, AFailedUpdateKeepsTheTemplateAndIsReportedAsAFailure)
{
    // Without a .rmo at the start, the copy found at the end can only come from the successful
    // update.
    QFile::remove(rept("zt01.rmo"));   // never designed
    start({"中通快递"});
    choose("中通快递");
    const QByteArray before = fileBytes(rept("zt01.rmf"));
    const FakeAnswer failures[] = {
        FakeAnswer{"server error", 500},
        FakeAnswer::gbk("<html>页面不存在</html>"),   // an error page with a success status
        FakeAnswer{before.left(before.size() / 2)},   // cut off on the way
    };
    // Each request takes the next answer; the last one stays.
    for (const FakeAnswer& answer : failures) service.answer("/rept/zt01.zip", answer);
    const QByteArray served = fileBytes(rept("zt100.rmf"));
    ASSERT_NE(served, before);
    service.answer("/rept/zt01.zip", FakeAnswer{served});
    for (size_t i = 0; i < std::size(failures); ++i) {
        script.ClearLog();
        // The yes confirms the update and the OK closes the failure message, which makes two texts
        // in each round.
        script.Answer(IDYES).Answer(IDOK);
        Form2->SpeedButton10Click(nullptr);
        const QStringList texts = script.Texts();
        ASSERT_EQ(texts.size(), 2);
        // Only the start of the message is compared; what follows it is left open.
        EXPECT_TRUE(texts[1].startsWith("模板更新失败，原模板未改变！")) << qPrintable(texts[1]);
        EXPECT_FALSE(texts.contains("已经是最新版，无需更新！"));
        EXPECT_EQ(fileBytes(rept("zt01.rmf")), before);
        EXPECT_FALSE(Form14->Visible());
    }
    // The default "none" comes back only if no failed round has written the key; the successful
    // update below sets it to -1.
    EXPECT_EQ(TIniFile(file("rm.dba")).ReadString("zt01.rmf", "clrbz", "none"), "none");

    // A template served well replaces the file; the pristine copy keeps the first state.
    script.ClearLog();
    // A single answer is queued because success brings up no second dialog.
    script.Answer(IDYES);
    Form2->SpeedButton10Click(nullptr);
    EXPECT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(fileBytes(rept("zt01.rmf")), served);
    EXPECT_EQ(fileBytes(rept("zt01.rmo")), before);
    EXPECT_EQ(TIniFile(file("rm.dba")).ReadInteger("zt01.rmf", "clrbz", 0), -1);
}

// Starts with an authorised shop whose zt100 and yt100 already have custom areas, while st100 has
// none. Each test can then see whether areas were replaced, cleared or kept.
class CustomAreaTest : public TemplateManagerTest {
protected:
    void SetUp() override
    {
        TemplateManagerTest::SetUp();
        // The rows are prepared before start(), so the program comes up with the session and the
        // old areas already in the database.
        execSql("order.dba", "update tuser set 密码='1', sess='S1'");
        execSql("order.dba", "update report set did='101', cmid='old1' where id='zt100'");
        execSql("order.dba", "update report set did='102', cmid='old2' where id='yt100'");
        start({"中通热敏"});
    }
    QStringList areas() const { return stored("select cmid from report where id in ('zt100','yt100','st100') order by sort"); }
};

TEST_F(CustomAreaTest, AValidAnswerReplacesTheCustomAreasInOneGo)
{
    // The keys are the templates' did values and the numbers their new cmid, so 101 puts 2001 on
    // zt100. The blank in front and the line break at the end must not spoil the reading.
    service.answer("/relay2/mystd.jsp", FakeAnswer::gbk(" {\"101\":2001,\"102\":2002}\r\n"));
    service.answer("/relay2/mystd.jsp", FakeAnswer::gbk("{}"));
    EXPECT_TRUE(Form2->mystd(1));
    EXPECT_EQ(areas(), (QStringList{"2001", "2002", ""}));
    EXPECT_EQ(service.requests("/relay2/mystd.jsp").value(0).body, "sess=S1");

    // An object without pairs: the shop has no custom areas left.
    EXPECT_TRUE(Form2->mystd(0));
    EXPECT_EQ(areas(), (QStringList{"", "", ""}));
}

// A fresh installation without relay2=: the seller is told which line to fill.
TEST_F(CustomAreaTest, WithoutTheRelayAddressTheSellerIsToldWhichLineToFill)
{
    setServiceAddressOverride(Service::Relay2, QString());
    Form1->Label65->SetCaption(ServiceAddress(Service::Relay2));   // as a start without the address leaves it
    script.Answer(IDOK);
    EXPECT_FALSE(Form2->mystd(1));
    EXPECT_EQ(script.Texts(), QStringList{unsetServiceMessage(Service::Relay2)});
    EXPECT_EQ(areas(), (QStringList{"old1", "old2", ""}));
}

TEST_F(CustomAreaTest, AnEmptyRefusedOrFailedAnswerLeavesEveryCustomArea)
{
    // Four ways to get no usable answer: an empty body, an error word, an object whose value is
    // not a plain number, and an error status. The third must be turned down as a whole, before
    // any area is cleared or written.
    const FakeAnswer answers[] = {
        FakeAnswer::gbk(""),
        FakeAnswer::gbk("error_session_invalid"),
        FakeAnswer::gbk("{\"101\":1' or '1'='1}"),
        FakeAnswer{"", 503},
    };
    for (const FakeAnswer& answer : answers) service.answer("/relay2/mystd.jsp", answer);
    for (size_t i = 0; i < std::size(answers); ++i) {
        script.ClearLog();
        script.Answer(IDOK);
        EXPECT_FALSE(Form2->mystd(1));
        EXPECT_EQ(script.Texts(), QStringList{"数据获取失败！请检查网络是否已连接？"});
        EXPECT_EQ(areas(), (QStringList{"old1", "old2", ""}));
    }

    // Without the shop's authorisation nothing is asked.
    execSql("order.dba", "update tuser set sess=''");
    // The program holds the user row in an open table, so the emptied session is seen only after
    // reopening it.
    Form1->ADOTable1->Close();
    Form1->ADOTable1->Open();
    // Earlier rounds have already sent requests, so the count is compared with this one and not
    // with zero.
    const int asked = service.requests("/relay2/mystd.jsp").size();
    script.ClearLog();
    script.Answer(IDOK);
    EXPECT_FALSE(Form2->mystd(1));
    EXPECT_EQ(script.Texts(), QStringList{"菜鸟电子面单模板需要在基础设置中获取授权后才能编辑！"});
    EXPECT_EQ(service.requests("/relay2/mystd.jsp").size(), asked);
}

TEST_F(CustomAreaTest, PrintPathRadiosWriteAtOnceAndRefuseWhatCannotPrint)
{
    // An ordinary waybill template is refused the component path and stays at 0, whereas 中通热敏
    // takes it and is stored as 1 without 确定 being pressed.
    choose("中通快递");
    script.Answer(IDOK);
    Form2->RadioButton1Enter(nullptr);
    choose("中通热敏");
    Form2->RadioButton1Enter(nullptr);
    EXPECT_EQ(stored("select zjid from report where id in ('zt01','zt100') order by sort"), (QStringList{"0", "1"}));
    EXPECT_TRUE(Form2->currentIsComponent());

    execSql("order.dba", "update report set zjid=2 where id='yt100'");
    // The window works on its own loaded copy, so the list and its query are closed and reopened
    // to pick up the value written straight to the database.
    Form2->MemTableEh1->Close();
    Form2->ADOQuery1->Close();
    Form2->MemTableEh1->Open();
    choose("圆通热敏");
    script.Answer(IDOK);
    Form2->RadioButton2Enter(nullptr);
    EXPECT_EQ(stored("select zjid from report where id='yt100'"), QStringList{"2"});
    EXPECT_EQ(script.Texts(), (QStringList{"普通面单请使用自有打印组件！", "淘宝和非淘菜鸟接口已无法使用自有打印组件！"}));
}

TEST_F(TemplateManagerTest, AFirstDesignWhoseDownloadIsNoTemplateStopsBeforeTheDesigner)
{
    QFile::remove(rept("sf01.rmf"));
    QFile::remove(rept("sf01.rmo"));
    service.answer("/rept/sf01.zip", FakeAnswer::gbk("<html>稍后再试</html>"));
    start({"中通快递"});
    choose("顺丰速运");
    EXPECT_ANY_THROW(Form2->SpeedButton6Click(nullptr));   // shown by the framework's exception dialog
    // Neither file may remain: a bad .rmf would be taken for a downloaded template the next time,
    // and a bad .rmo for its pristine copy.
    EXPECT_FALSE(QFile::exists(rept("sf01.rmf")));
    EXPECT_FALSE(QFile::exists(rept("sf01.rmo")));
    EXPECT_TRUE(printCalls().filter(QRegularExpression("^21\\|")).isEmpty());
    // The waiting window must be hidden even though the handler was left by an exception.
    EXPECT_FALSE(Form14->Visible());
    EXPECT_EQ(Form14->Caption(), "正在处理中，请稍等...");
}

TEST_F(CustomAreaTest, EditingAComponentTemplateOpensItsCloudEditorAfterARefresh)
{
    setServiceAddressOverride("cloudprint", "https://cloud.example/");
    service.answer("/relay2/mystd.jsp", FakeAnswer::gbk("{\"101\":2001}"));
    execSql("order.dba", "update report set zjid=1 where id in ('zt100','yt100')");
    // Both templates now print through the component; the KT mark makes yt100 the one whose
    // editing is refused.
    execSql("order.dba", "update report set numbo='KT' where id='yt100'");
    Form2->MemTableEh1->Close();
    Form2->ADOQuery1->Close();
    Form2->MemTableEh1->Open();

    choose("圆通热敏");
    script.Answer(IDOK);
    Form2->SpeedButton6Click(nullptr);
    EXPECT_TRUE(script.Texts().value(0).startsWith("非淘菜鸟打印组件暂未提供模板编辑功能！"));

    choose("中通热敏");
    script.Answer(IDYES).Answer(IDOK);
    Form2->SpeedButton6Click(nullptr);
    // The id is 2001, from the relay's answer, and not the old1 stored before: the areas are
    // refreshed first and the editor's address is built afterwards.
    EXPECT_EQ(opened, QStringList{"https://cloud.example/cloudprint/editor.htm?identity=seller&appKey=61894027&id=2001&resource_type=2"});
    EXPECT_EQ(Form2->customAreaEdited, 1);
    EXPECT_EQ(Form2->listModified, 1);
    // A component template is edited in the cloud, so its report file is not downloaded.
    EXPECT_TRUE(service.requests("/rept/zt100.zip").isEmpty());
}

// The manager's 预览 is the order page's 快递单预览 of the manager's current template.
TEST_F(TemplateManagerTest, PreviewFetchesAMissingTemplateOnceAndShowsTheChosenOne)
{
    // The missing file forces the first preview to fetch it; the second finds it on disk, so two
    // previews make one request.
    QFile::remove(rept("yd01.rmf"));
    service.answer("/rept/yd01.zip", FakeAnswer{fileBytes(rept("zt100.rmf"))});
    OrderLine order;
    order.tid = QStringLiteral("T1");
    order.payTime = QStringLiteral("2024-05-03 10:01:00");
    // The order needs a payment time in May to be among the waiting orders listed below, which
    // give the preview something to show.
    insertOrders(file(QStringLiteral("order.dba")), {order});
    start({"中通快递"});
    listWaitingOrdersOfMay();
    Form1->reopenList();
    choose("韵达快递");
    Form2->SpeedButton7Click(nullptr);
    Form2->SpeedButton7Click(nullptr);
    EXPECT_EQ(service.requests("/rept/yd01.zip").size(), 1);
    EXPECT_EQ(fileBytes(rept("yd01.rmf")), fileBytes(rept("zt100.rmf")));
    EXPECT_EQ(printCalls().filter(QRegularExpression("^22\\|4\\|")).size(), 2) << qPrintable(printCalls().join('\n'));
    // The mark for a preview started from the manager is back at 0, so it does not carry over to
    // later previews on the order page.
    EXPECT_EQ(Form1->previewFromList, 0);
    EXPECT_EQ(Form14->Caption(), "处理中，请稍等...");
}
