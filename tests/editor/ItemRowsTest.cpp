// Orders of several items: the item rows, the amount received and the deletion of a row.
#include "EditorFixture.h"
#include "FullDisk.h"
#include "GridCell.h"
#include "TForm1.h"
#include "TForm10.h"
#include <QPainter>
#include <QTableView>
#include <QTest>

namespace {
// What typing into the item name does (a program fill of the list box reaches no row).
void typeItem(TForm10* e, const QString& name, const QString& quantity, const QString& price = "0")
{
    e->ComboBox5->SetText(name);
    e->ComboBox5Change(e->ComboBox5);
    e->Edit3->SetText(quantity);
    e->Edit17->SetText(price);
}

// A cell of a grid as the seller sees it.
QImage cellImage(TDBGridEh* grid, int row, int column)
{
    QTableView* view = grid->view();
    return view->viewport()->grab(view->visualRect(view->model()->index(row, column))).toImage();
}

// A tick picture in the middle of a cell filled as `cell` is filled.
QImage tickIn(const QImage& cell, const QPixmap& tick)
{
    QImage expected(cell.size(), cell.format());
    expected.fill(cell.pixelColor(0, 0));
    QPainter painter(&expected);
    QRect place(QPoint(0, 0), tick.size());
    place.moveCenter(expected.rect().center());
    painter.drawPixmap(place.topLeft(), tick);
    return expected;
}

// The new order gets three item rows: T恤 x 2, 裤子 x 1, 帽子 x 3.
TForm10* withThreeItems(TForm10* e)
{
    e->SpeedButton12->Click();
    typeItem(e, "T恤", "2");
    e->SpeedButton1->Click();
    typeItem(e, "裤子", "1");
    e->SpeedButton1->Click();
    typeItem(e, "帽子", "3");
    return e;
}

// 王五's order as the list holds it.
OrderLine wangWu()
{
    OrderLine like;
    like.name = "王五";
    like.mobile = "13700137000";
    like.extra["品名"] = "T恤";
    like.extra["数量"] = 1;
    return like;
}
}

TEST_F(EditorTest, ThreeItemRowsMakeOneOrderOfThreeRows)
{
    startWith();
    TForm10* e = withThreeItems(typeNewOrder("李四", "T恤"));

    e->SpeedButton6->Click();

    const QString columns = "tid,gid,ordercount,orderno,品名,数量,总数量,姓名";
    auto withoutTid = [this, &columns] {
        const QList<QStringList> rows = stored(columns);
        QList<QStringList> rest;
        for (const QStringList& row : rows) {
            EXPECT_EQ(row[0], rows[0][0]);
            rest << row.mid(1);
        }
        return rest;
    };
    EXPECT_EQ(withoutTid(), QList<QStringList>({{"0", "3", "1", "T恤", "2", "6", "李四"},
                                                {"3", "3", "2", "裤子", "1", "0", ""},
                                                {"3", "3", "3", "帽子", "3", "0", ""}}));

    // The merge pass that closing the editor runs keeps the order whole.
    Form1->CheckBox47->SetChecked(true);
    e->SpeedButton8->Click();
    EXPECT_EQ(withoutTid(), QList<QStringList>({{"0", "3", "1", "T恤", "2", "6", "李四"},
                                                {"3", "3", "2", "裤子", "1", "0", "已合并"},
                                                {"3", "3", "3", "帽子", "3", "0", "已合并"}}));
}

TEST_F(EditorTest, TheAmountReceivedFollowsTheTypedAmounts)
{
    startWith();
    TForm10* e = typeNewOrder("李四", "T恤");
    typeItem(e, "T恤", "2", "10.5");
    e->SpeedButton1->Click();
    typeItem(e, "袜子", "1", "3");
    char16_t key = u'0';
    for (auto [discount, freight, total] : {std::tuple{"90", "8", "29.6"}, std::tuple{"100", "0", "24"}}) {
        e->Edit18->SetText(discount);
        e->Edit16KeyPress(e->Edit16, key);
        e->Edit16->SetText(freight);
        EXPECT_EQ(e->Edit4->Text(), total);
    }
}

TEST_F(EditorTest, DeletingASavedItemRenumbersAndCancelSavesTheOrder)
{
    startWith(orderOf("E1", 3, wangWu()));
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid;orderno", QVariantList{"E1", 1}));
    Form1->MenuItem3Click(nullptr);
    TForm10* e = Form10;

    script.Answer(IDOK);
    e->SpeedButton2->Click();  // the head row stays
    EXPECT_EQ(script.Texts(), QStringList{"主订单无法删除,请选择下面的子订单!"});

    e->MemTableEh1->SetRecNo(2);
    e->SpeedButton2->Click();
    EXPECT_EQ(values("orderno,ordercount").size(), 2);

    e->SpeedButton10->Click();
    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(stored("orderno,ordercount,gid"), QList<QStringList>({{"1", "2", "0"}, {"2", "2", "3"}}));
}

TEST_F(EditorTest, TheItemTickColumnShowsTheListsTickMarks)
{
    OrderLine like;
    like.name = "王五";
    startWith(orderOf("E1", 3, like));
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid;orderno", QVariantList{"E1", 1}));
    Form1->MenuItem3Click(nullptr);
    TDBGridEh* grid = Form10->DBGridEh1;
    QTableView* view = grid->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    ASSERT_EQ(Form10->MemTableEh1->FieldByName("gid")->AsInteger(), 1);

    for (const auto& [row, gid] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 0}}) {
        SCOPED_TRACE(row);
        const QImage cell = cellImage(grid, row, 0);
        EXPECT_EQ(cell, tickIn(cell, Form1->ImageList1->pixmap(gid)));
    }
}

TEST_F(EditorTest, DeletingAnItemOfAnOrderNoLongerListedRenumbersItsRows)
{
    startWith(orderOf("E1", 3, wangWu()));
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid;orderno", QVariantList{"E1", 1}));
    Form1->MenuItem3Click(nullptr);
    searchOrderNumber("E2");
    ASSERT_TRUE(Form1->MemTableEh1->IsEmpty());

    Form10->MemTableEh1->SetRecNo(2);
    Form10->SpeedButton2->Click();

    EXPECT_EQ(stored("orderno,ordercount"), QList<QStringList>({{"1", "2"}, {"2", "2"}}));
}

// 增单 is a button that takes no focus: the quantity still being typed into the second
// row's cell is that row's, not the row the save visits first.
TEST_F(EditorTest, AddSavesAQuantityStillBeingTypedIntoItsOwnRow)
{
    startWith();
    TForm10* e = withThreeItems(typeNewOrder("李四", "T恤"));
    typeIntoCell(e->DBGridEh1, 2, "数量", "7");

    e->SpeedButton6->Click();

    EXPECT_EQ(stored("orderno,品名,数量,总数量"), QList<QStringList>({{"1", "T恤", "2", "12"},
                                                                   {"2", "裤子", "7", "0"},
                                                                   {"3", "帽子", "3", "0"}}));
}

// 确定 on an order whose only change is a quantity typed into the item grid saves it.
TEST_F(EditorTest, ConfirmSavesAQuantityStillBeingTypedIntoTheGrid)
{
    startWith(orderOf("E1", 1, wangWu()));
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", "E1"));
    Form1->N22Click(nullptr);
    TForm10* e = Form10;
    typeIntoCell(e->DBGridEh1, 1, "数量", "3");

    e->SpeedButton8->Click();

    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(stored("tid,数量,总数量"), QList<QStringList>({{"E1", "3", "3"}}));
}

// The deleted row and the renumbering of the others go together.
TEST_F(EditorTest, ADeletionTheFileRefusesPartWayDeletesNothing)
{
    startWith(orderOf("E1", 3, wangWu()));
    ASSERT_TRUE(Form1->MemTableEh1->Locate("tid;orderno", QVariantList{"E1", 1}));
    Form1->N22Click(nullptr);
    TForm10* e = Form10;
    FullDisk full(file("order.dba"), "before update on shou when old.orderno=3");
    e->MemTableEh1->SetRecNo(2);

    script.Answer(IDOK);
    RunHandler([&] { e->SpeedButton2->Click(); });  // as the seller's click reaches it

    // Told in plain words, naming the file.
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains(file("order.dba"))) << script.Texts()[0].toStdString();
    EXPECT_FALSE(script.Texts()[0].contains("disk is full")) << script.Texts()[0].toStdString();

    EXPECT_EQ(stored("orderno,ordercount"), QList<QStringList>({{"1", "3"}, {"2", "3"}, {"3", "3"}}));
    EXPECT_EQ(e->MemTableEh1->RecordCount(), 3);
    EXPECT_EQ(e->itemDeleted, 0);
}
