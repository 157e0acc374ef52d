// A new order typed into the editor: its checks, its rows and its district key.
#include "EditorFixture.h"
#include "FullDisk.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm16.h"
#include <QTest>

namespace {
// Names a widget in a failure message by class, position and size, such as "QLabel at 10,20
// 80x16", so that an overlap can be found without opening the window.
QString describe(QWidget* w)
{
    const QRect r = w->geometry();
    return QString("%1 at %2,%3 %4x%5")
        .arg(w->metaObject()->className())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}
}

TEST_F(EditorTest, ANewOrderTypedAndSavedIsListedWithItsDistrictKey)
{
    startWith();
    TForm10* e = typeNewOrder("张三", "T恤");
    // Typed with slashes and without leading zeros, to show that the save rewrites it: both
    // creatime and paytime must come out as 2024-05-06 09:30:00.
    e->Edit2->SetText("2024/5/6 9:30:00");
    e->Memo1->SetText("张三 13800138000 浙江省杭州市西湖区文三路1号");
    // Read before the save, because a successful 增单 puts the next order's number into Edit1.
    const QString number = e->Edit1->Text();
    ASSERT_EQ(number.size(), 15);

    e->SpeedButton6->Click();

    // An order of one item is a single head row, hence gid 0 and ordercount 1. The generated
    // number serves as both tid and 订单号.
    EXPECT_EQ(stored("tid,订单号,gid,ordercount,国家,地址,creatime,paytime,statu,channel,电话,详细地址"),
              QList<QStringList>({{number, number, "0", "1", "西湖区", "浙江省杭州市西湖区文三路1号",
                                   "2024-05-06 09:30:00", "2024-05-06 09:30:00", "等待发货", "OTHERS", "13800138000",
                                   "文三路1号"}}));
    // The test runs no new query after the save, so finding the row here shows that 增单 itself
    // brought the order into the list.
    EXPECT_TRUE(Form1->MemTableEh1->Locate("tid", number));
    // Ready for the next order: recipient emptied, a new number of its own group.
    EXPECT_EQ(e->Edit5->Text(), "");
    EXPECT_EQ(e->Memo1->Text(), "");
    EXPECT_EQ(e->ComboBox5->Text(), "T恤");  // the item stays for the next order
    EXPECT_NE(e->Edit1->Text(), number);
    EXPECT_EQ(e->editTid, e->Edit1->Text());
    EXPECT_TRUE(e->Visible());
}

TEST_F(EditorTest, TheOrdersPageButtonEntersANewOrderForAUserWithTheOrderRight)
{
    startWith();
    TSpeedButton* button = Form1->SpeedButton58;
    EXPECT_EQ(button->Caption(), "订单录入");
    // The seller can reach it: on the orders page, nothing lies over it.
    Form1->SetWindowState(wsNormal);
    Form1->Show();
    QWidget* page = Form1->TabSheet1->Widget();
    // childAt expects the page's own coordinates, so the button's centre is mapped to the page
    // first. If another visible child covered that point, childAt would return that one and the
    // comparison would fail.
    const QPoint centre = button->Widget()->mapTo(page, button->Widget()->rect().center());
    EXPECT_EQ(page->childAt(centre), button->Widget());
    EXPECT_TRUE(page->rect().contains(centre));

    // The right is taken from the user row at the time of the click: changing odedit here alters
    // what the same button does, with no new login between the two clicks.
    TMemTableEh* user = Form16->MemTableEh1;
    user->Edit();
    user->FieldByName("odedit")->SetAsBoolean(false);
    user->Post();
    script.Answer(IDOK);
    button->Click();
    EXPECT_EQ(script.Texts(), QStringList{"无此权限，请用主账号登录！"});
    EXPECT_FALSE(Form10->Visible());

    user->Edit();
    user->FieldByName("odedit")->SetAsBoolean(true);
    user->Post();
    button->Click();
    TForm10* e = Form10;
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(Form1->editOrderId, 0);
    EXPECT_EQ(e->Edit1->Text().size(), 15);
    EXPECT_EQ(e->editTid, e->Edit1->Text());
    // The log was not cleared after the first click, so the one text is still the earlier refusal
    // and the second click added none.
    EXPECT_EQ(script.Texts().size(), 1);
}

TEST_F(EditorTest, TheWindowStartsCollapsedAndTheItemAreaFoldsOut)
{
    startWith();
    TForm10* e = Form10;
    // The unfolded window is 529 high. Collapsed, it is shorter by exactly the height of the item
    // grid, whatever that height is.
    EXPECT_EQ(e->Height(), 529 - e->DBGridEh1->Height());
    EXPECT_FALSE(e->DBGridEh1->Visible());
    EXPECT_TRUE(e->RadioButton1->Checked());
    EXPECT_EQ(Form1->pasteFormat, 1);  // the stored choice stands until the seller clicks
    // The bottom panel has to end inside the window in both states; it is checked again after
    // unfolding, where the memo must also have moved below the grid.
    EXPECT_LE(e->Panel2->Top() + e->Panel2->Height(), e->Height());

    e->SpeedButton12->Click();
    EXPECT_EQ(e->Height(), 529);
    EXPECT_TRUE(e->DBGridEh1->Visible());
    EXPECT_EQ(Form1->editorMore, 1);
    EXPECT_GT(e->Memo1->Top(), e->DBGridEh1->Top() + e->DBGridEh1->Height());
    EXPECT_LE(e->Panel2->Top() + e->Panel2->Height(), e->Height());
}

TEST_F(EditorTest, TheFormatHintKeepsClearOfTheButtonsInEveryFormat)
{
    startWith();
    Form1->N11Click(nullptr);
    TForm10* e = Form10;
    QWidget* panel = e->Label13->Widget()->parentWidget();
    // RadioButton1 is the one checked at the start, so it comes last. In this order each click
    // really changes the format, and the layout is measured after a switch each time.
    for (TRadioButton* format : {e->RadioButton2, e->RadioButton3, e->RadioButton1}) {
        SCOPED_TRACE(qPrintable(format->Name()));
        QTest::mouseClick(format->Widget(), Qt::LeftButton, {}, QPoint(6, format->Height() / 2));
        ASSERT_TRUE(format->Checked());
        QList<QWidget*> shown;
        // Direct children share the panel's coordinates, so their geometries can be compared with
        // each other. isVisibleTo leaves out the widgets that the chosen format hides, which may
        // lie under visible ones.
        for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(panel)) shown << w;
        for (int i = 0; i < shown.size(); ++i) {
            const QRect place = shown[i]->geometry();
            EXPECT_TRUE(panel->rect().contains(place)) << qPrintable(describe(shown[i]));
            // Starting at i + 1 compares each pair once and never a widget with itself.
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(place.intersects(shown[j]->geometry()))
                    << qPrintable(describe(shown[i]) + " / " + describe(shown[j]));
        }
    }
}

TEST_F(EditorTest, TwoOrdersEnteredInOneOpeningFormTheirOwnGroups)
{
    startWith();
    typeNewOrder("张三", "T恤")->SpeedButton6->Click();
    TForm10* e = Form10;
    e->Edit5->SetText("李四");
    e->ComboBox1->SetText("浙江省");
    // The second order gives a landline and no mobile number. The phone check is content with
    // either one, and 电话 then holds the landline.
    e->Edit14->SetText("0571-8888888");
    e->SpeedButton6->Click();

    const QList<QStringList> rows = stored("tid,订单号,gid,姓名,电话");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows[0][0], rows[1][0]);
    for (const QStringList& row : rows) {
        EXPECT_EQ(row[0], row[1]);
        EXPECT_EQ(row[2], "0");
    }
    // mid(3) skips tid, 订单号 and gid, which the loop has checked, and leaves name and phone.
    EXPECT_EQ(rows[1].mid(3), QStringList({"李四", "0571-8888888"}));
}

// The texts typed into the three region boxes and what shou must then hold: key in 国家, address in
// 地址. The two can differ, since the address keeps the district as typed: 火星区 stays in the address
// while the key becomes 拱墅区.
struct KeyCase {
    const char* name;
    QString province, city, district;
    QString key, address;
};

class DistrictKeyTest : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DistrictKeyTest, TheKeyComesFromTheRegionTable)
{
    startWith();
    TForm10* e = typeNewOrder("张三", "T恤");
    // Replaces the region that typeNewOrder filled in; its street 文三路1号 stays and ends each
    // expected address.
    e->ComboBox1->SetText(GetParam().province);
    e->ComboBox2->SetText(GetParam().city);
    e->ComboBox3->SetText(GetParam().district);
    e->SpeedButton6->Click();
    EXPECT_EQ(stored("国家,地址"), QList<QStringList>({{GetParam().key, GetParam().address}}));
}

// In a known city, a district missing from the table still gets a key: 西湖风景名胜区 matches by its
// start and gives 西湖, while 火星区 matches nothing and falls back to 拱墅区. When province and city are
// the same, as with 北京市, the address names them once. The apostrophe case shows that a quote in
// the city does not break the lookup.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistrictKeyTest,
    ::testing::Values(
        KeyCase{"Known", "浙江省", "杭州市", "西湖区", "西湖区", "浙江省杭州市西湖区文三路1号"},
        KeyCase{"ContainsAKnownStart", "浙江省", "杭州市", "西湖风景名胜区", "西湖", "浙江省杭州市西湖风景名胜区文三路1号"},
        KeyCase{"UnknownTakesTheSecond", "浙江省", "杭州市", "火星区", "拱墅区", "浙江省杭州市火星区文三路1号"},
        KeyCase{"EmptyTakesTheSecond", "浙江省", "杭州市", "", "拱墅区", "浙江省杭州市文三路1号"},
        KeyCase{"MunicipalityWithoutRepeatedCity", "北京市", "北京市", "海淀区", "海淀区", "北京市海淀区文三路1号"},
        KeyCase{"ApostropheInTheCity", "浙江省", "O'Hara", "西湖区", "", "浙江省O'Hara西湖区文三路1号"},
        // Typed wildcards are looked for as themselves: no city begins with them.
        KeyCase{"PercentInTheCity", "浙江省", "%市", "西湖区", "", "浙江省%市西湖区文三路1号"},
        KeyCase{"UnderscoresInTheCity", "浙江省", "__市", "西湖区", "", "浙江省__市西湖区文三路1号"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// One way to spoil an order that is otherwise complete, with the message it must bring. Each spoil
// breaks a single rule, so the message can come from that check alone.
struct RefusalCase {
    const char* name;
    std::function<void(TForm10*)> spoil;
    QString message;
};

class RefusalTest : public EditorTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ARefusedOrderWritesNothingAndKeepsTheWindow)
{
    startWith();
    TForm10* e = typeNewOrder("张三", "T恤");
    GetParam().spoil(e);
    // Queued before the click, because the message box opens and has to be answered while Click is
    // still running.
    script.Answer(IDOK);

    e->SpeedButton6->Click();

    EXPECT_EQ(script.Texts(), QStringList{GetParam().message});
    EXPECT_TRUE(stored("id").isEmpty());
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(e->orderAdded, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RefusalTest,
    ::testing::Values(
        RefusalCase{"BadTime", [](TForm10* e) { e->Edit2->SetText("2024-13-45 10:00:00"); }, "日期时间格式错误！"},
        RefusalCase{"NoRecipient", [](TForm10* e) { e->Edit5->SetText(""); }, "收件人必须输入！"},
        RefusalCase{"NoProvince", [](TForm10* e) { e->ComboBox1->SetText(""); }, "省份必须输入！"},
        RefusalCase{"NoPhone", [](TForm10* e) { e->Edit13->SetText("  "); }, "手机和固话必须至少输入一个！"},
        RefusalCase{"TenDigits", [](TForm10* e) { e->Edit13->SetText("1380013800"); }, "手机号录入有误！"},
        RefusalCase{"NoItem",
                    [](TForm10* e) {
                        // Setting the text from code does not by itself do what typing does, so
                        // the change handler is called too and the item row loses its name as
                        // well.
                        e->ComboBox5->SetText("");
                        e->ComboBox5Change(e->ComboBox5);
                    },
                    "品名必须输入！"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// mobileValid is static, so this needs neither the fixture nor a running program. An empty number
// passes because a missing phone is the concern of another check, which also accepts a landline.
// Spaces between groups and a slash between numbers are allowed, but a leading space is not;
// 138001380001 fails with twelve digits, 23800138000 because it starts with 2.
TEST(MobileRule, GroupsAndSeveralNumbersPassShortOrForeignNumbersFail)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true},           {"13800138000", true}, {"138 0013 8000", true}, {"13800138000/13900139000", true},
        {"1380013800", false}, {"23800138000", false}, {" 13800138000", false}, {"138001380001", false}};
    for (const auto& [mobile, valid] : cases) EXPECT_EQ(TForm10::mobileValid(mobile), valid) << mobile;
}

TEST_F(EditorTest, ConfirmAfterARefusedSaveKeepsTheTypedOrder)
{
    startWith();
    TForm10* e = typeNewOrder("张三", "T恤");
    e->Edit2->SetText("not a time");
    script.Answer(IDOK);

    e->SpeedButton8->Click();

    EXPECT_EQ(script.Texts(), QStringList{"日期时间格式错误！"});
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(e->Edit5->Text(), "张三");
    EXPECT_TRUE(stored("id").isEmpty());

    // With the time corrected, the same button saves and closes. Finding exactly one 张三 afterwards
    // shows that the refused attempt left no row behind.
    e->Edit2->SetText("2024-05-06 09:30:00");
    e->SpeedButton8->Click();
    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(values("姓名"), QStringList{"张三"});
}

// The order file refuses the row (a full disk): nothing is left pending in the list,
// so a later cursor move writes no order the seller was told had failed.
TEST_F(EditorTest, ARowTheFileRefusesIsNotWrittenLater)
{
    startWith();
    TForm10* e = typeNewOrder("张三", "T恤");
    FullDisk full(file("order.dba"), "before insert on shou");

    script.Answer(IDOK);
    RunHandler([&] { e->SpeedButton6->Click(); });  // as the seller's click reaches it

    // Told in plain words, naming the file.
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains(file("order.dba"))) << script.Texts()[0].toStdString();
    EXPECT_FALSE(script.Texts()[0].contains("disk is full")) << script.Texts()[0].toStdString();

    // The file accepts rows again before the cursor moves and the query closes. A row still
    // pending in the list would now be written, so an empty shou proves that the failed save was
    // cancelled.
    full.lift();
    Form1->ADOQuery1->First();
    Form1->ADOQuery1->Close();
    EXPECT_TRUE(stored("id").isEmpty());
    EXPECT_EQ(e->Edit5->Text(), "张三");
}

// An empty recipient means different things to the two buttons: 增单 refuses it with a message,
// while 确定 takes it that there is nothing to save and closes the editor.
TEST_F(EditorTest, ConfirmWithEmptyRecipientClosesWithoutSaving)
{
    startWith();
    Form1->N11Click(nullptr);
    Form10->SpeedButton8->Click();
    EXPECT_FALSE(Form10->Visible());
    EXPECT_TRUE(stored("id").isEmpty());
}

TEST_F(EditorTest, TheSenderIsStoredOncePerPhone)
{
    startWith();
    // Both names come with the same phone, so the second save must rename the stored sender
    // instead of adding another. The first has spaces around it to show that names are trimmed.
    for (const char* name : {"  王五 ", "王六"}) {
        TForm10* e = typeNewOrder("张三", "T恤");
        e->ComboBox4->SetText(name);
        e->Edit7->SetText("13900139000");
        e->SpeedButton6->Click();
    }
    TADOQuery* senders = Form10->ADOQuery2;
    ASSERT_EQ(senders->RecordCount(), 1);
    senders->First();
    EXPECT_EQ(senders->FieldByName("sendname")->AsString(), "王六");
    ASSERT_EQ(Form10->ComboBox4->Items()->Count(), 1);
    EXPECT_EQ(Form10->ComboBox4->Items()->Strings(0), "王六");
    // Renaming the sender does not reach back into saved orders: the first keeps 王五.
    EXPECT_EQ(values("sendname"), QStringList({"王五", "王六"}));
}

// A money field holding what is no number to this program ("12,5" as a comma-writing
// system would have it) stops 增单 and 确定 with the field named, and nothing is
// stored; read as nothing it would have saved a cash-on-delivery order without its
// amount, not to be collected. Written with a point, the same order saves whole.
TEST_F(EditorTest, MoneyTypedWithACommaIsRefusedNamingItsFieldOnEveryRoadToTheRow)
{
    startWith();
    TForm10* e = typeNewOrder("张三", "T恤");
    e->CheckBox1->SetChecked(true);  // 代收货款
    // Pointers to members let one loop reset all four fields and spoil just one of them by name.
    const struct {
        TEdit* TForm10::*field;
        const char* typed;
        const char* told;
    } cases[] = {
        {&TForm10::Edit4, "12,5", "实收总额只能填数字，小数点用“.”：12,5"},
        {&TForm10::Edit17, "9,90", "单价只能填数字，小数点用“.”：9,90"},
        {&TForm10::Edit16, "1.000,00", "运费只能填数字，小数点用“.”：1.000,00"},
        {&TForm10::Edit8, "1 000", "保价只能填数字，小数点用“.”：1 000"},
    };
    for (TSpeedButton* road : {e->SpeedButton6, e->SpeedButton8}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(road->Caption().toStdString() + " " + c.typed);
            // Every field gets a good amount first, so the message can only be about the one
            // spoiled on the next line and not about a leftover from the case before.
            for (const auto& other : cases) (e->*other.field)->SetText("12.5");
            (e->*c.field)->SetText(QString::fromUtf8(c.typed));
            script.ClearLog();
            script.Answer(IDOK);
            road->Click();
            EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8(c.told)});
            EXPECT_TRUE(stored("id").isEmpty());
            EXPECT_TRUE(e->Visible());
            EXPECT_EQ(e->Edit5->Text(), "张三");
        }
    }

    for (const auto& c : cases) (e->*c.field)->SetText("12.5");
    script.ClearLog();
    e->SpeedButton8->Click();
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join(' ').toStdString();
    EXPECT_EQ(stored("代收金额,type,cod,运费,单价"), QList<QStringList>({{"12.5", "cod", "True", "12.5", "12.5"}}));
}

// Money as a seller's keyboard or a pasted price gives it: what the program reads as a
// number saves that number, on 确定 as on 增单; what it cannot read stops the save naming
// the field, never stores a zero in its place.
TEST_F(EditorTest, MoneyAsTypedOrPastedIsReadOrRefusedNeverTakenAsZero)
{
    const struct {
        const char* typed;
        const char* stored;  // empty: refused, the field named
    } cases[] = {
        {" 12.5 ", "12.5"},
        {"12.", "12"},
        {".5", "0.5"},
        {"1e3", "1000"},
        {"１２.５", ""},
        {"¥12.5", ""},
        {"12.5元", ""},
        {"12.5\u3000", ""},
    };
    startWith();
    // The button is held as a pointer to member because the editor is fetched anew from
    // typeNewOrder in each round.
    for (TSpeedButton* TForm10::*road : {&TForm10::SpeedButton6, &TForm10::SpeedButton8}) {
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            SCOPED_TRACE(std::string(c.typed));
            // Empties the table between rounds, so that the check on 运费 finds this round's row
            // alone and the refusal check does not trip over an earlier success.
            execSql("order.dba", "delete from shou");
            TForm10* e = typeNewOrder("张三", "T恤");
            e->CheckBox1->SetChecked(true);  // 代收货款
            e->Edit16->SetText(typed);
            script.ClearLog();
            script.Answer(IDOK);
            (e->*road)->Click();
            if (*c.stored) {
                EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join(' ').toStdString();
                EXPECT_EQ(stored("运费"), QList<QStringList>({{QString::fromUtf8(c.stored)}}));
            } else {
                // The message repeats the text as typed, including a full-width digit or a
                // trailing ideographic space, so it is compared with typed itself and not with a
                // cleaned form.
                EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("运费只能填数字，小数点用“.”：") + typed});
                EXPECT_TRUE(stored("id").isEmpty());
            }
            // 确定 closes the editor after a save, but 增单 and a refusal leave it open. Closing it
            // here lets the next round begin from a new opening in each case.
            if (e->Visible()) e->Close();
        }
    }
}
