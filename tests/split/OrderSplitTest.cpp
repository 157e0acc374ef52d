// 分单: ticked item rows of a loaded order become an order of their own.
#include "FullDisk.h"
#include "GridCell.h"
#include "SplitFixture.h"
#include "TForm1.h"
#include "TForm10.h"
#include "Typing.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {
// Types `text` over what a box shows, as the seller does: all selected, then typed
// over or deleted.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    else typeInto(box, text);
}

// A parcel of three lines (ids 1-3): 10 x 1, 5 x 2 and 4 x 3, paid 40 with freight 8.
std::vector<OrderLine> parcel()
{
    OrderLine head = parcelLine(1, "P1", 1, 3, "帽子", 1, 10);
    head.paid = 40;
    head.freight = 8;
    head.totalCount = 6;
    head.creaTime = QStringLiteral("2024-05-02 09:00:00");
    return {head, parcelLine(2, "P1", 2, 3, "手套", 2, 5), parcelLine(3, "P1", 3, 3, "围巾", 3, 4),
            parcelLine(4, "S1", 1, 1, "袜子", 1, 6)};
}
}

TEST_F(SplitTest, TickedRowsTwoAndThreeBecomeANewOrderAndTheHeadStays)
{
    startWith(parcel());
    openEditorOn(2);   // a further line opens the whole parcel
    ASSERT_EQ(Form10->MemTableEh1->RecordCount(), 3);
    // The detail address still repeats the region: the split writes it once.
    Form10->Edit9->SetText(QStringLiteral("浙江省杭州市西湖区文三路1号"));
    tick(2);
    tick(3);

    Form10->SpeedButton11Click(Form10->SpeedButton11);

    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_EQ(column("count(*)", "1=1"), QStringList({"4"}));   // rows moved, none added
    EXPECT_EQ(column("tid", "id=1"), QStringList({"P1"}));
    EXPECT_EQ(column("ordercount||' '||orderno||' '||gid||' '||总数量", "id=1"), QStringList({"1 1 0 1"}));
    EXPECT_EQ(column("付款总额||' '||运费||' '||代收金额||' '||type", "id=1"), QStringList({"40.0 8.0 0.0 fixed"}));
    EXPECT_EQ(column("内件信息", "id=1"), QStringList({"-"}));
    EXPECT_EQ(column("详细地址", "id=1"), QStringList({"文三路1号"}));
    EXPECT_EQ(column("地址", "id=1"), QStringList({"浙江省杭州市西湖区文三路1号"}));
    // The staying order keeps its payment time.
    EXPECT_EQ(column("pay_time||' '||creatime", "id=1"), QStringList({"2024-05-03 12:00:00 2024-05-02 09:00:00"}));

    const QString tid = column("tid", "id=2").value(0);
    EXPECT_NE(tid, "P1");
    EXPECT_GE(tid.size(), 11);
    EXPECT_EQ(column("tid", "id=3"), QStringList({tid}));
    EXPECT_EQ(column("ordercount", "id in (2,3)"), QStringList({"2", "2"}));
    EXPECT_EQ(column("orderno", "id in (2,3)"), QStringList({"1", "2"}));
    EXPECT_EQ(column("gid", "id in (2,3)"), QStringList({"0", "3"}));
    EXPECT_EQ(column("总数量", "id in (2,3)"), QStringList({"5", "0"}));
    EXPECT_EQ(column("付款总额", "id in (2,3)"), QStringList({"0.0", "0.0"}));
    EXPECT_EQ(column("运费", "id in (2,3)"), QStringList({"0.0", "0.0"}));
    EXPECT_EQ(column("代收金额", "id in (2,3)"), QStringList({"0.0", "0.0"}));
    EXPECT_EQ(column("付款方式", "id=2"), QStringList({tid}));
    EXPECT_EQ(column("姓名", "id in (2,3)"), QStringList({"张三", ""}));
    EXPECT_EQ(column("地址", "id in (2,3)"), QStringList({"浙江省杭州市西湖区文三路1号", ""}));
    EXPECT_EQ(column("品名||' '||数量", "id in (2,3)"), QStringList({"手套 2", "围巾 3"}));

    // The editor keeps the head row; the order grid shows the rows as written.
    ASSERT_EQ(Form10->MemTableEh1->RecordCount(), 1);
    EXPECT_EQ(Form10->MemTableEh1->FieldByName("品名")->AsString(), "帽子");
    EXPECT_EQ(Form10->splitDone, 1);
    ASSERT_TRUE(Form1->MemTableEh1->Locate("id", 2));
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("tid")->AsString(), tid);

    // 确定 does not write the order again; the item texts are filled by the merge pass.
    Form10->SpeedButton8Click(Form10->SpeedButton8);
    EXPECT_FALSE(Form10->Visible());
    EXPECT_EQ(column("tid", "id in (1,2,3)"), QStringList({"P1", tid, tid}));
    EXPECT_EQ(column("内件信息", "id=1"), QStringList({"帽子 标准 *1"}));
    EXPECT_EQ(column("count(*)", "1=1"), QStringList({"4"}));
}

// An insured value the seller emptied before 分单 is no insurance: the split goes on,
// with nothing said in another language.
TEST_F(SplitTest, AnEmptiedInsuredValueSplitsAsNone)
{
    startWith(parcel());
    openEditorOn(1);
    tick(3);
    Form10->Edit8->Clear();
    Form10->SpeedButton11Click(Form10->SpeedButton11);

    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_EQ(Form10->splitDone, 1);
    EXPECT_EQ(column("保价金额", "id=1"), QStringList({"0.0"}));
    EXPECT_NE(column("tid", "id=3"), QStringList({"P1"}));
}

// Edits typed after 分单 reach the order that stays when 确定 closes the editor; the
// rows the split moved away keep what the split wrote.
TEST_F(SplitTest, EditsTypedAfterTheSplitAreSavedByConfirm)
{
    startWith(parcel());
    openEditorOn(1);
    tick(2);
    tick(3);
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    const QString tid = column("tid", "id=2").value(0);

    Form10->Edit19->SetText(QStringLiteral("周末送"));
    Form10->Edit13->SetText(QStringLiteral("13900000002"));
    Form10->SpeedButton8Click(Form10->SpeedButton8);

    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_FALSE(Form10->Visible());
    EXPECT_EQ(column("tid||' '||卖家备注||' '||手机||' '||品名||' '||数量", "id=1"),
              QStringList({"P1 周末送 13900000002 帽子 1"}));
    EXPECT_EQ(column("tid||' '||手机||' '||品名", "id in (2,3)"),
              QStringList({tid + " 13800000001 手套", tid + " 13800000001 围巾"}));
    EXPECT_EQ(column("count(*)", "1=1"), QStringList({"4"}));
}

// 分单 takes no focus: a quantity still being typed into a staying row stays with that
// row, and the ticked row leaves with its own quantity.
TEST_F(SplitTest, AQuantityStillBeingTypedStaysInItsOwnRow)
{
    startWith(parcel());
    openEditorOn(1);
    tick(3);
    typeIntoCell(Form10->DBGridEh1, 2, "数量", "9");

    Form10->SpeedButton11Click(Form10->SpeedButton11);

    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_EQ(column("tid||' '||品名||' '||数量", "id in (1,2)"), QStringList({"P1 帽子 1", "P1 手套 9"}));
    EXPECT_EQ(column("品名||' '||数量", "id=3"), QStringList({"围巾 3"}));
    EXPECT_NE(column("tid", "id=3"), QStringList({"P1"}));
}

// Both passes are one change of the file: a row refused part-way leaves the parcel whole.
TEST_F(SplitTest, ASplitTheFileRefusesPartWayWritesNothing)
{
    startWith(parcel());
    openEditorOn(1);
    tick(2);
    tick(3);
    const QStringList before = allRows();
    FullDisk full(file("order.dba"), "before update on shou when old.id=3");

    script.ClearLog();
    script.Answer(IDOK);
    RunHandler([] { Form10->SpeedButton11Click(Form10->SpeedButton11); });  // as the seller's click reaches it
    // Told in plain words, naming the file.
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains(file("order.dba"))) << script.Texts()[0].toStdString();
    EXPECT_FALSE(script.Texts()[0].contains("disk is full")) << script.Texts()[0].toStdString();

    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(Form10->MemTableEh1->RecordCount(), 3);
    EXPECT_EQ(Form10->splitDone, 0);

    full.lift();
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    EXPECT_EQ(column("ordercount", "id in (1,2,3)"), QStringList({"1", "2", "2"}));
}

TEST_F(SplitTest, ACashOnDeliveryParcelKeepsItsCollectAmountOnTheStayingHead)
{
    std::vector<OrderLine> lines = parcel();
    lines[0].type = QStringLiteral("cod");
    lines[0].extra[QStringLiteral("cod")] = -1;
    lines[0].extra[QStringLiteral("代收金额")] = 40.0;
    startWith(lines);
    openEditorOn(1);
    ASSERT_TRUE(Form10->CheckBox1->Checked());
    tick(3);

    Form10->SpeedButton11Click(Form10->SpeedButton11);

    EXPECT_EQ(column("代收金额||' '||type||' '||cod||' '||运费", "id in (1,2,3)"),
              QStringList({"40.0 cod -1 8.0", "0.0 fixed 0 0.0", "0.0 fixed 0 0.0"}));
    EXPECT_EQ(column("付款总额", "id in (1,2,3)"), QStringList({"40.0", "0.0", "0.0"}));
}

TEST_F(SplitTest, AnUntickedRowAddedInTheEditorIsAppendedToTheStayingOrder)
{
    startWith(parcel());
    openEditorOn(1);
    // 添加 copies the item shown into a new row, which the seller then types over.
    Form10->SpeedButton1->Click();
    ASSERT_EQ(Form10->MemTableEh1->RecordCount(), 4);
    ASSERT_EQ(Form10->MemTableEh1->RecNo(), 4);
    retype(static_cast<QComboBox*>(Form10->ComboBox5->Widget())->lineEdit(), QStringLiteral("腰带"));
    for (const auto& [box, text] : {std::pair{Form10->Edit6, ""}, std::pair{Form10->Edit15, "黑"},
                                    std::pair{Form10->Edit17, "0"}, std::pair{Form10->Edit3, "4"}})
        retype(static_cast<QLineEdit*>(box->Widget()), QString::fromUtf8(text));
    ASSERT_EQ(Form10->MemTableEh1->FieldByName("品名")->AsString(), QStringLiteral("腰带"));
    tick(3);

    Form10->SpeedButton11Click(Form10->SpeedButton11);

    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_EQ(column("品名", "tid='P1'", "orderno"), QStringList({"帽子", "手套", "腰带"}));
    EXPECT_EQ(column("ordercount", "tid='P1'"), QStringList({"3", "3", "3"}));
    EXPECT_EQ(column("总数量", "tid='P1'", "orderno"), QStringList({"7", "0", "0"}));
    EXPECT_EQ(column("订单号||' '||channel||' '||statu||' '||creatime", "品名='腰带'"),
              QStringList({Form10->Edit1->Text() + " OTHERS 等待发货 " + Form10->Edit2->Text()}));
    // The item row now knows its order row, so the next save finds it.
    ASSERT_TRUE(Form10->MemTableEh1->Locate("品名", QStringLiteral("腰带")));
    EXPECT_EQ(Form10->MemTableEh1->FieldByName("id")->AsString(), column("id", "品名='腰带'").value(0));
    EXPECT_EQ(column("count(*)", "品名='围巾' and tid<>'P1'"), QStringList({"1"}));
}

TEST_F(SplitTest, AStayingRowTheListNoLongerShowsIsUpdatedNotDuplicated)
{
    startWith(parcel());
    openEditorOn(1);
    tick(2);
    // The list is shown again while the editor is open, and the third line no longer
    // falls into its time window.
    execSql("order.dba", "update shou set pay_time='2024-06-10 08:00:00' where id=3");
    Form1->SpeedButton22->Click();
    ASSERT_FALSE(Form1->ADOQuery1->Locate("id", 3));

    Form10->SpeedButton11Click(Form10->SpeedButton11);

    EXPECT_EQ(column("count(*)", "品名='围巾'"), QStringList({"1"}));
    EXPECT_EQ(column("tid||' '||ordercount||' '||orderno||' '||pay_time", "id=3"),
              QStringList({"P1 2 2 2024-06-10 08:00:00"}));
}

TEST_F(SplitTest, RefusalsWriteNothing)
{
    startWith(parcel());
    openEditorOn(1);
    const QStringList before = allRows();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
    };
    const QString wrongMobile = QStringLiteral("手机号录入有误！");
    const QString noTick = QStringLiteral("请勾选需要拆分的订单！");
    const std::vector<Case> cases = {
        {"automatic merging", [] { Form1->CheckBox47->SetChecked(true); },
         QStringLiteral("请先在基础设置中取消订单自动合并，否则会重新合并！")},
        {"no recipient", [] { Form10->Edit5->Clear(); }, QStringLiteral("收件人必须输入！")},
        {"no province", [] { Form10->ComboBox1->SetText(QString()); }, QStringLiteral("省份必须输入！")},
        {"no phone", [] { Form10->Edit13->SetText(QStringLiteral("  ")); Form10->Edit14->Clear(); },
         QStringLiteral("手机和固话必须至少输入一个！")},
        {"ten digits", [] { Form10->Edit13->SetText(QStringLiteral("1380000000")); }, wrongMobile},
        {"starts with 2", [] { Form10->Edit13->SetText(QStringLiteral("23800000001")); }, wrongMobile},
        {"two mobiles pass", [] { Form10->Edit13->SetText(QStringLiteral("13800000001/13900000002")); }, noTick},
        {"grouped mobile passes", [] { Form10->Edit13->SetText(QStringLiteral("138 0000 0001")); }, noTick},
        {"head ticked", [this] { tick(1); tick(3); }, QStringLiteral("主订单无法被拆分,请选择下面子订单!")},
        {"insured value with a comma", [this] { tick(3); Form10->Edit8->SetText(QStringLiteral("12,5")); },
         QStringLiteral("保价只能填数字，小数点用“.”：12,5")},
        {"insured value in full-width digits", [this] { tick(3); Form10->Edit8->SetText(QStringLiteral("１２.５")); },
         QStringLiteral("保价只能填数字，小数点用“.”：１２.５")},
        {"paid total with a yuan sign", [this] { tick(3); Form10->Edit4->SetText(QStringLiteral("¥30")); },
         QStringLiteral("实收总额只能填数字，小数点用“.”：¥30")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openEditorOn(1);   // reloads the fields and the item rows, none ticked
        Form1->CheckBox47->SetChecked(false);
        c.arrange();
        script.ClearLog();
        script.Answer(IDOK);
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        EXPECT_EQ(script.Texts(), QStringList({c.message}));
        EXPECT_EQ(Form10->splitDone, 0);
        EXPECT_EQ(allRows(), before);
    }
}

TEST_F(SplitTest, ANewOrderAndAnOrderOfOneItemAreNotSplit)
{
    OrderLine single = parcelLine(7, "Q1", 1, 1, "T恤", 1, 20);
    OrderLine three = parcelLine(8, "Q2", 1, 1, "裤子", 3, 20);
    startWith({single, three});
    const QStringList before = allRows();

    Form1->N11Click(Form1->N11);
    Form10->ComboBox5->SetText(QStringLiteral("T恤"));
    script.Answer(IDOK);
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    EXPECT_EQ(script.Texts(), QStringList({"分单仅用于已合并订单的修改，新录入订单请使用增单分别录入！"}));

    openEditorOn(7);
    script.ClearLog();
    script.Answer(IDOK);
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    EXPECT_EQ(script.Texts(), QStringList({"数量小于2，无法拆分，请在订单处理中点右键使用一单多包！"}));
    EXPECT_FALSE(Form10->Panel20->Visible());

    openEditorOn(8);
    script.ClearLog();
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_TRUE(Form10->Panel20->Visible());
    Form10->SpeedButton41Click(Form10->SpeedButton41);
    EXPECT_FALSE(Form10->Panel20->Visible());
    EXPECT_EQ(allRows(), before);
}
