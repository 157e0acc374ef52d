// An order of the list opened for editing and saved again.
#include "ADODB.h"
#include "EditorFixture.h"
#include "FakeWebService.h"
#include "FullDisk.h"
#include "TForm1.h"
#include "TForm10.h"

namespace {
// Order E1 of `lines` lines for 王五, as a download leaves it.
std::vector<OrderLine> downloaded(int lines)
{
    // The pattern for all lines of the order. Its address begins with the town, as downloaded ones
    // do, and its payment time differs from its creation time, so that a mix-up of the two would
    // show.
    OrderLine like;
    like.name = "王五";
    like.nick = "wang5";
    like.mobile = "13700137000";
    like.town = "西溪街道";
    like.extra["详细地址"] = "西溪街道文一路2号";
    like.payTime = "2024-05-03 12:00:00";
    like.creaTime = "2024-05-02 10:00:00";
    like.extra["channel"] = "TB";
    like.extra["数量"] = 1;
    std::vector<OrderLine> rows = orderOf("E1", lines, like);
    // Numbered from 1 like orderno, so an item text tells which line it came from: 物品2 is the
    // second.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].extra["品名"] = QString("物品%1").arg(i + 1);
    return rows;
}

// Makes a line the current row of the list, which is what the edit commands work on. The ASSERT in
// here leaves just this helper; a test goes on after it.
void selectLine(const QString& tid, int orderno)
{
    TMemTableEh* grid = Form1->MemTableEh1;
    // The values must stand in the order of the field names, which are separated by a semicolon.
    ASSERT_TRUE(grid->Locate("tid;orderno", QVariantList{tid, orderno}));
}
}

TEST_F(EditorTest, EditingAFurtherRowLoadsTheWholeOrderFromItsHead)
{
    startWith(downloaded(3));
    selectLine("E1", 2);

    Form1->MenuItem3Click(nullptr);

    TForm10* e = Form10;
    // Opening the editor from row 2 has moved the list to the order's head row.
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("orderno")->AsInteger(), 1);
    EXPECT_EQ(e->MemTableEh1->RecordCount(), 3);
    EXPECT_EQ(e->Edit5->Text(), "王五");
    EXPECT_EQ(e->Edit9->Text(), "文一路2号");  // the town has a field of its own
    EXPECT_EQ(e->editTid, "E1");
    EXPECT_FALSE(e->Edit2->Enabled());  // a downloaded order keeps its creation time
    EXPECT_TRUE(e->Visible());
}

TEST_F(EditorTest, RowsThatAreNotAdjacentInTheListAreLoadedByTid)
{
    std::vector<OrderLine> lines = downloaded(2);
    for (OrderLine& l : orderOf("E2", 2)) lines.push_back(l);
    // Item texts by which the sort on 品名规格 lists E1, E2, E1, E2.
    const char* texts[] = {"a", "c", "b", "d"};
    // The lines stand as E1, E1, E2, E2 and get a, c, b, d. Sorted by text this gives a from E1, b
    // from E2, c from E1 and d from E2, so no two rows of an order are neighbours.
    for (size_t i = 0; i < lines.size(); ++i) lines[i].items = texts[i];
    startWith(lines);
    Form1->MenuItem1->Click();  // 品名规格
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid;orderno", QVariantList{"E2", 1}));
    // Confirms that the sort put a row of E2 between those of E1; with adjacent rows the test
    // would prove nothing.
    ASSERT_EQ(Form1->MemTableEh1->RecNo(), 2);
    selectLine("E1", 1);

    Form1->MenuItem3Click(nullptr);

    TMemTableEh* items = Form10->MemTableEh1;
    ASSERT_EQ(items->RecordCount(), 2);
    items->Last();
    // The second item must be E1's own, not the row of E2 that follows E1's first row in the list.
    EXPECT_EQ(items->FieldByName("品名")->AsString(), "物品2");
}

TEST_F(EditorTest, AnEditedOrderSavedTwiceStaysOneOrder)
{
    startWith(downloaded(2));
    for (const char* memo : {"改一", "改二"}) {
        // The list is shown anew in each pass, so the second edit starts from what the first save
        // stored.
        showWaitingOrders();
        selectLine("E1", 1);
        Form1->MenuItem3Click(nullptr);
        Form10->Edit19->SetText(memo);
        Form10->SpeedButton8->Click();
        EXPECT_FALSE(Form10->Visible());
    }
    // Still two rows after two saves, with the later memo on the head row alone. The further row
    // keeps gid 3 and an empty memo.
    EXPECT_EQ(stored("tid,orderno,gid,卖家备注"), QList<QStringList>({{"E1", "1", "0", "改二"}, {"E1", "2", "3", ""}}));
}

// No other field is touched, so the save must take the amount as a change by itself.
TEST_F(EditorTest, AnAmountReceivedTypedAloneIsSaved)
{
    startWith(downloaded(1));
    selectLine("E1", 1);
    Form1->MenuItem3Click(nullptr);

    Form10->Edit4->SetText("88.5");   // 实收总额, nothing else
    Form10->SpeedButton8->Click();

    EXPECT_EQ(values("付款总额"), QStringList{"88.5"});
}

TEST_F(EditorTest, AnOrderNoLongerListedIsUpdatedNotDuplicated)
{
    startWith(downloaded(2));
    selectLine("E1", 1);
    Form1->MenuItem3Click(nullptr);
    // The search leaves the editor open on E1 but takes E1 out of the list, so the save can't rely
    // on finding the order's rows there.
    searchOrderNumber("E2");
    ASSERT_TRUE(Form1->MemTableEh1->IsEmpty());

    Form10->Edit19->SetText("改");
    Form10->SpeedButton8->Click();

    EXPECT_EQ(stored("tid,orderno,卖家备注"), QList<QStringList>({{"E1", "1", "改"}, {"E1", "2", ""}}));
}

TEST_F(EditorTest, ADownloadedOrderKeepsItsPaymentTime)
{
    startWith(downloaded(1));
    selectLine("E1", 1);
    Form1->MenuItem3Click(nullptr);
    Form10->Edit19->SetText("改");
    Form10->SpeedButton8->Click();

    // Editing the memo must not replace either time, neither by the other nor by the moment of
    // saving.
    EXPECT_EQ(stored("creatime,pay_time,paytime,卖家备注"),
              QList<QStringList>({{"2024-05-02 10:00:00", "2024-05-03 12:00:00", "2024-05-03 12:00:00", "改"}}));
}

TEST_F(EditorTest, AddOnAOneItemOrderOpenedForEditingAddsACopy)
{
    startWith(downloaded(1));
    selectLine("E1", 1);
    Form1->MenuItem3Click(nullptr);
    // Read before the click, to compare the number shown for the opened order with the one the
    // copy gets.
    const QString number = Form10->Edit1->Text();

    // This button adds an order, where SpeedButton8 in the other tests saves the opened one; the
    // original must therefore stay beside the copy.
    Form10->SpeedButton6->Click();

    const QList<QStringList> rows = stored("tid,订单号,姓名,channel");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringList({"E1", "E1", "王五", "TB"}));
    EXPECT_NE(rows[1][0], "E1");
    // The copy's fresh number serves as both tid and order number, and its channel is OTHERS,
    // since it did not come from the shop.
    EXPECT_EQ(rows[1][0], rows[1][1]);
    EXPECT_EQ(rows[1].mid(2), QStringList({"王五", "OTHERS"}));
    EXPECT_NE(number, rows[1][0]);
}

TEST_F(EditorTest, AChangedOrderWithAnArchiveCopyIsCopiedAgain)
{
    std::vector<OrderLine> lines = downloaded(1);
    lines[0].tid = "E1'";  // a hand-typed order number: the apostrophe stays text
    lines[0].extra["outb"] = 2;
    // An electronic waybill too: its issuer is told of the change before the archive.
    lines[0].extra["快递"] = "圆通热敏";
    lines[0].extra["快递单号"] = "YT1000";
    lines[0].extra["id"] = 7;
    // Its copy as the transfer made it, beside another order's.
    OrderLine other = lines[0];
    // Copied after all the fields are set, so the two orders differ just in tid and id. Their
    // numbers differ by the apostrophe alone, which catches a comparison that loses it.
    other.tid = "E1";
    other.extra["id"] = 3;
    insertOrders(file("backup.dba"), {lines[0], other});
    startWith(lines);
    selectLine("E1'", 1);
    Form1->MenuItem3Click(nullptr);
    Form10->Edit19->SetText("改");
    FakeWebService relay;
    // The program takes the service's address from this caption, so it must be set before the save
    // sends its notice.
    Form1->Label61->SetCaption(relay.url("/"));
    relay.answer("/update1.jsp", FakeAnswer::gbk(""));
    script.Answer(IDOK);
    Form10->SpeedButton8->Click();

    EXPECT_EQ(relay.requests("/update1.jsp").size(), 1);
    // The save turns outb from 2 into 1, which marks the order as waiting for the next transfer.
    EXPECT_EQ(values("outb"), QStringList{"1"});
    EXPECT_EQ(Form1->archivePending, 1);
    // The old copy stays until the next transfer replaces it; another order's stays.
    Form1->SpeedButton48->Click();
    // After the transfer E1' has the new memo and still a single copy, while E1 keeps its empty
    // one.
    EXPECT_EQ(queryColumn("backup.dba", "select tid||'|'||卖家备注 from shou order by tid"), QStringList({"E1|", "E1'|改"}));
}

TEST_F(EditorTest, SplitOpensTheOrderWithTheItemAreaExpanded)
{
    startWith(downloaded(2));
    // The second line is selected on purpose: the split must load both lines, not just the one
    // chosen.
    selectLine("E1", 2);
    Form1->N22Click(nullptr);
    EXPECT_EQ(Form10->SpeedButton12->Caption(), "收起︽");
    EXPECT_TRUE(Form10->DBGridEh1->Visible());
    EXPECT_EQ(Form10->MemTableEh1->RecordCount(), 2);
}

TEST_F(EditorTest, AHistoryRowIsCopiedIntoANewOrder)
{
    startWith(downloaded(1));
    TADOQuery history;
    history.SetConnection(Form1->ADOConnection2);
    history.SQL()->Add("select * from shou where tid='E1'");
    history.Open();
    TDataSource source;
    source.SetDataSet(&history);
    Form1->DBGridEh3->SetDataSource(&source);

    Form1->SpeedButton38Click(nullptr);
    // The query and the data source are locals of this test, so the grid has to let go of them
    // before they are destroyed.
    Form1->DBGridEh3->SetDataSource(nullptr);

    TForm10* e = Form10;
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(e->editDirty, 1);
    EXPECT_EQ(e->Edit5->Text(), "王五");
    EXPECT_EQ(e->Edit9->Text(), "文一路2号");
    // No order is being edited, so the add below writes a new one and leaves E1 alone.
    EXPECT_EQ(Form1->editOrderId, 0);
    const QString number = e->Edit1->Text();
    e->SpeedButton6->Click();
    // The new row has the number the editor showed, unlike the copy of an order opened for
    // editing, which gets another.
    EXPECT_EQ(values("tid", "姓名='王五'"), QStringList({"E1", number}));
}

TEST_F(EditorTest, AnItemAddedToAnEditedOrderJoinsItsGroup)
{
    startWith(downloaded(2));
    selectLine("E1", 1);
    Form1->MenuItem3Click(nullptr);
    TForm10* e = Form10;
    e->MemTableEh1->Last();
    e->SpeedButton1->Click();
    e->ComboBox5->SetText("物品3");
    // The handler is called by hand so that the typed item reaches the current line.
    e->ComboBox5Change(e->ComboBox5);

    e->SpeedButton8->Click();

    // The new line gets the next orderno and the gid of the further rows, and ordercount rises to
    // 3 on the old rows too.
    EXPECT_EQ(stored("tid,orderno,ordercount,gid,品名"), QList<QStringList>({{"E1", "1", "3", "0", "物品1"},
                                                                         {"E1", "2", "3", "3", "物品2"},
                                                                         {"E1", "3", "3", "3", "物品3"}}));
}

// A merchant code typed for an earlier entry is not written over the order's own.
TEST_F(EditorTest, EditingAnOrderLoadsItsOwnMerchantCode)
{
    std::vector<OrderLine> lines = downloaded(1);
    lines[0].extra["商家编码"] = "SKU-1";
    startWith(lines);
    Form1->N11Click(nullptr);
    // Typed into an entry for a new order and left behind in the editor, to see whether it reaches
    // the order opened next.
    Form10->Edit6->SetText("OLD-9");
    Form10->SpeedButton10->Click();
    selectLine("E1", 1);

    Form1->MenuItem3Click(nullptr);
    EXPECT_EQ(Form10->Edit6->Text(), "SKU-1");
    Form10->Edit19->SetText("改");
    Form10->SpeedButton8->Click();

    EXPECT_EQ(stored("商家编码,卖家备注"), QList<QStringList>({{"SKU-1", "改"}}));
}

// An order's rows are saved together: a row the file refuses part-way (a full disk, a
// crash) leaves every row as it was, not a new head row over old further rows.
TEST_F(EditorTest, AnOrderTheFileRefusesPartWayIsLeftAsItWas)
{
    startWith(downloaded(3));
    // All columns are kept, so that any change left by the failed save would show.
    const QList<QStringList> before = stored("*");
    selectLine("E1", 1);
    Form1->MenuItem3Click(nullptr);
    FullDisk full(file("order.dba"), "before update on shou when old.orderno=3");
    Form10->Edit5->SetText("王六");
    Form10->Edit19->SetText("改");
    script.Answer(IDOK);

    Form10->SpeedButton8->Click();

    // Told in plain words, naming the file: not the engine's words in the exception dialog.
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::MessageBox);
    EXPECT_TRUE(script.Log()[0].text.contains(file("order.dba"))) << script.Log()[0].text.toStdString();
    EXPECT_FALSE(script.Log()[0].text.contains("disk is full")) << script.Log()[0].text.toStdString();
    // The editor stays open with what was typed, so the second click below saves it without typing
    // it again.
    EXPECT_TRUE(Form10->Visible());
    EXPECT_EQ(stored("*"), before);

    full.lift();
    Form10->SpeedButton8->Click();
    EXPECT_FALSE(Form10->Visible());
    // The name is written to all three rows, the memo to the head row.
    EXPECT_EQ(stored("orderno,name,卖家备注"), QList<QStringList>({{"1", "王六", "改"}, {"2", "王六", ""}, {"3", "王六", ""}}));
}
