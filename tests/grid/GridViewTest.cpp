// What the order grid shows: its columns, sorting by title or menu, item pictures,
// the place of the select-all box, striped rows, the side panel and the row jumps.
#include "FakeWebService.h"
#include "GridFixture.h"
#include "PngPicture.h"
#include "TForm1.h"
#include "TestTime.h"
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTest>

namespace {
QStringList titles(TDBGridEh* grid)
{
    QStringList t;
    for (int i = 0; i < grid->Columns()->Count(); ++i) t << grid->Columns()->Items(i)->Title()->Caption();
    return t;
}

QStringList fields(TDBGridEh* grid)
{
    QStringList f;
    for (int i = 0; i < grid->Columns()->Count(); ++i) f << grid->Columns()->Items(i)->FieldName();
    return f;
}

TSortMarkerEh marker(int column) { return Form1->DBGridEh1->Columns()->Items(column)->Title()->SortMarker(); }

// Draws one cell of the grid's current row through the grid's drawing hook.
TCellPaintEh drawCell(int column, const QString& text)
{
    TCellPaintEh paint;
    paint.RecNo = Form1->MemTableEh1->RecNo();
    paint.Text = text;
    TColumnEh* c = Form1->DBGridEh1->Columns()->Items(column);
    Form1->DBGridEh1->OnDrawColumnCell(Form1->DBGridEh1, TRect(), column, c, 0, paint);
    return paint;
}
}

TEST_F(GridTest, TheGridShowsTheOrderColumnsWithTheFirstThreeFixed)
{
    start({});
    TDBGridEh* grid = Form1->DBGridEh1;
    EXPECT_EQ(fields(grid), (QStringList{"gid", "昵称", "姓名", "paytime", "退款", "地址", "电话", "快递", "快递单号",
                                          "到达", "买家留言", "品名", "规格", "数量", "内件信息", "总数量", "订单号",
                                          "付款总额", "代收金额", "运费", "运费险", "总重", "其它", "卖家备注"}));
    EXPECT_EQ(titles(grid), (QStringList{"", "买家ID", "收件人", "时间", "退款", "地址", "电话", "快递类别", "快递单号",
                                          "可达", "买家留言", "品名", "规格", "数量", "内件信息", "总数量", "订单号",
                                          "实收总额", "代收金额", "运费", "运费险", "总重", "其它", "卖家备注"}));
    EXPECT_EQ(grid->FrozenCols(), 3);
    EXPECT_TRUE(grid->Columns()->Items(0)->isImage());
    EXPECT_EQ(grid->Columns()->Items(0)->ImageList()->Count(), 4);
    EXPECT_EQ(grid->Columns()->Items(8)->EditButtons()->Count(), 1);
    EXPECT_EQ(grid->Columns()->Items(5)->Width(), 188);
}

// The pay time, a 15-character waybill number with the number column's edit button,
// and a four-character name fit their cells (style margins of about 4 px a side).
TEST_F(GridTest, TimesWaybillNumbersAndNamesShowWhole)
{
    OrderLine line = waitingOrder(1);
    line.waybill = QStringLiteral("SF1234567890123");
    start({line});
    TDBGridEh* grid = Form1->DBGridEh1;
    const QFontMetrics text = grid->Widget()->fontMetrics();
    EXPECT_GE(grid->Columns()->Items(3)->Width(), text.horizontalAdvance(gridColumn("paytime").value(0)) + 8);
    EXPECT_GE(grid->Columns()->Items(8)->Width(),
              text.horizontalAdvance(gridColumn("快递单号").value(0)) + 8 + TEditButtonsEh::ButtonWidth);
    EXPECT_GE(grid->Columns()->Items(2)->Width(), text.horizontalAdvance(QStringLiteral("欧阳建国")) + 8);
}

TEST_F(GridTest, TitleClicksAndTheSortMenuOrderTheListAndMarkTheColumns)
{
    std::vector<OrderLine> lines = {waitingOrder(1), waitingOrder(2), waitingOrder(3)};
    lines[0].items = "b";
    lines[1].items = "c";
    lines[2].items = "a";
    start(lines);
    TDBGridEh* grid = Form1->DBGridEh1;
    auto clickTitle = [grid](int column) { grid->OnTitleClick(grid->Columns()->Items(column)); };
    auto listed = [this] { return gridColumn("tid").join(","); };
    ASSERT_EQ(marker(3), smDownEh);

    clickTitle(3);
    EXPECT_EQ(marker(3), smUpEh);
    EXPECT_EQ(Form1->listOrderBy, " order by pay_time,tid,orderno");
    EXPECT_EQ(Form1->sortAscending, 1);
    EXPECT_EQ(Form1->ADOQuery1->SQL()->Text().trimmed(), Form1->listSql + Form1->listOrderBy);
    EXPECT_EQ(listed(), "T001,T002,T003");

    clickTitle(3);
    EXPECT_EQ(marker(3), smDownEh);
    EXPECT_EQ(Form1->sortAscending, 0);
    EXPECT_EQ(listed(), "T003,T002,T001");

    clickTitle(11);  // 品名 sorts by the item description
    EXPECT_EQ(marker(11), smUpEh);
    EXPECT_EQ(listed(), "T003,T001,T002");
    clickTitle(11);
    EXPECT_EQ(marker(11), smDownEh);
    EXPECT_EQ(Form1->listOrderBy, " order by 内件信息 DESC,tid,orderno");

    const QString before = Form1->listOrderBy;
    clickTitle(5);  // other titles do nothing
    EXPECT_EQ(Form1->listOrderBy, before);

    Form1->MenuItem2->Click();  // 时间倒序 leaves the 品名 mark
    EXPECT_EQ(marker(11), smDownEh);
    EXPECT_EQ(marker(3), smDownEh);
    EXPECT_EQ(listed(), "T003,T002,T001");

    Form1->MenuItem4->Click();  // 时间正序 clears it
    EXPECT_EQ(marker(11), smNoneEh);
    EXPECT_EQ(marker(3), smUpEh);
    EXPECT_EQ(Form1->sortAscending, 1);
    EXPECT_EQ(listed(), "T001,T002,T003");

    Form1->MenuItem1->Click();  // 品名规格
    EXPECT_EQ(marker(11), smUpEh);
    EXPECT_EQ(Form1->listOrderBy, " order by 内件信息,tid,orderno");
}

TEST_F(GridTest, WithPicturesOnAThumbnailIsFetchedOnceIntoThePictureFolder)
{
    FakeWebService shop;
    shop.answer("/i/p1.jpg_sum.jpg", FakeAnswer{pngPicture(8, Qt::red), 200, 0, "image/png"});
    OrderLine line = waitingOrder(1);
    line.extra["pic"] = shop.url("/i/p1.jpg");
    start({line});
    const int rowHeight = Form1->DBGridEh1->RowHeight();

    Form1->CheckBox4->SetChecked(true);

    TDBGridEh* grid = Form1->DBGridEh1;
    EXPECT_EQ(grid->Columns()->Items(11)->FieldName(), "pic");
    EXPECT_EQ(grid->Columns()->Items(12)->FieldName(), "品名");
    EXPECT_EQ(grid->RowHeight(), 80);
    const QString pic = gridColumn("pic")[0];
    EXPECT_TRUE(drawCell(11, pic).Picture.isNull());   // drawn at once; the picture is on its way
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file("pic/p1.jpg")); }, ceilingMs(10000)));
    EXPECT_FALSE(drawCell(11, pic).Picture.isNull());
    EXPECT_FALSE(drawCell(11, pic).Picture.isNull());
    EXPECT_EQ(shop.requests("/i/p1.jpg_sum.jpg").size(), 1);
    // The 品名 column sorts from its new place.
    grid->OnTitleClick(grid->Columns()->Items(12));
    EXPECT_EQ(grid->Columns()->Items(12)->Title()->SortMarker(), smUpEh);

    Form1->CheckBox4->SetChecked(false);

    EXPECT_EQ(fields(grid).indexOf("pic"), -1);
    EXPECT_EQ(grid->RowHeight(), rowHeight);
}

TEST_F(GridTest, APictureThatCannotBeFetchedIsNotAskedForAgainAtTheNextDrawing)
{
    FakeWebService shop;  // answers 404 to everything
    OrderLine line = waitingOrder(1);
    line.extra["pic"] = shop.url("/i/gone.jpg");
    start({line});
    Form1->CheckBox4->SetChecked(true);
    const QString pic = gridColumn("pic")[0];

    EXPECT_TRUE(drawCell(11, pic).Picture.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->unfetchablePictures.contains(pic); }, ceilingMs(10000)));
    EXPECT_TRUE(drawCell(11, pic).Picture.isNull());

    EXPECT_EQ(shop.requests("/i/gone.jpg_sum.jpg").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(file("pic/gone.jpg")));
}

// A picture host that accepts and does not answer holds up no drawing: the rows are
// drawn at once, and each picture is drawn when it arrives.
TEST_F(GridTest, PicturesFromAHostThatDoesNotAnswerAreDrawnWhenTheyArrive)
{
    FakeWebService shop;
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 3; ++n) {
        const QString path = QStringLiteral("/i/slow%1.jpg").arg(n);
        shop.answer(path + "_sum.jpg", FakeAnswer{pngPicture(8, Qt::red), 200, 0, "image/png"});
        shop.hold(path + "_sum.jpg");
        OrderLine line = waitingOrder(n);
        line.extra["pic"] = shop.url(path);
        lines.push_back(line);
    }
    start(lines);
    Form1->CheckBox4->SetChecked(true);

    // Drawn while the host holds every answer back: a drawing that waited for one would
    // end only with its fetch, given up.
    for (const QString& pic : gridColumn("pic")) EXPECT_TRUE(drawCell(11, pic).Picture.isNull());
    for (int n = 1; n <= 3; ++n) shop.release(QStringLiteral("/i/slow%1.jpg_sum.jpg").arg(n));

    // The file lands first; the grid draws the picture once it has heard of it. The
    // three answers arrive in no fixed order, so each is waited for.
    for (const QString& pic : gridColumn("pic"))
        EXPECT_TRUE(QTest::qWaitFor([&] { return !drawCell(11, pic).Picture.isNull(); }, ceilingMs(15000))) << pic.toStdString();
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("pic/slow%1.jpg").arg(n))));
}

TEST_F(GridTest, TheSelectAllBoxMovesWithTheDigitsOfTheRowCount)
{
    struct Case {
        int rows;
        int ppi;
        int left;
    };
    for (const Case& c : {Case{9, 96, 25}, Case{10, 96, 30}, Case{10, 144, 45}}) {
        execSql("order.dba", "delete from shou");
        std::vector<OrderLine> lines;
        for (int n = 1; n <= c.rows; ++n) lines.push_back(waitingOrder(n));
        if (!Form1) {
            start(lines);
        } else {
            insertOrders(file("order.dba"), lines);
            listOrders();
        }
        Screen->SetPixelsPerInch(c.ppi);

        drawCell(2, QString());

        EXPECT_EQ(Form1->CheckBox1->Left(), c.left) << c.rows << " rows at " << c.ppi;
    }
}

TEST_F(GridTest, TheToolRowStripesFoldsAndJumps)
{
    start({waitingOrder(1), waitingOrder(2), waitingOrder(3)});
    TDBGridEh* grid = Form1->DBGridEh1;

    Form1->CheckBox2->SetChecked(true);
    EXPECT_EQ(grid->EvenRowColor(), 12577513);
    Form1->CheckBox2->SetChecked(false);
    EXPECT_EQ(grid->EvenRowColor(), 16513529);
    EXPECT_EQ(grid->OddRowColor(), 16513529);

    const int folded = Form1->Panel8->Width();
    Form1->SpeedButton11->Click();
    EXPECT_EQ(Form1->Panel8->Width(), 210);
    EXPECT_EQ(Form1->SpeedButton11->Caption(), " <");
    Form1->SpeedButton11->Click();
    EXPECT_EQ(Form1->Panel8->Width(), folded);
    EXPECT_EQ(Form1->SpeedButton11->Caption(), " >");

    Form1->SpeedButton75->Click();
    EXPECT_EQ(Form1->MemTableEh1->RecNo(), 3);
    EXPECT_FALSE(Form1->SpeedButton75->Visible());
    Form1->SpeedButton74->Click();
    EXPECT_EQ(Form1->MemTableEh1->RecNo(), 1);
    EXPECT_TRUE(Form1->SpeedButton75->Visible());
}
