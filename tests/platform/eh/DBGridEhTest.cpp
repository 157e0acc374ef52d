// The grid over a memory table: many rows, the current row both ways, clicks,
// titles, editing keys and the cell-drawing hook.
#include "DBGridEh.h"
#include "GridView.h"
#include "MemTableEh.h"
#include "OrderFile.h"
#include "TField.h"
#include "TestTime.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {
// Drives a grid over an in-memory data set and checks the link in both directions: the grid
// follows the data set's rows and current record, and clicks and keys in the grid move, edit and
// append records. Rows come from a query on a test file through a driver into the memory table,
// and from there through a data source to the grid. View rows count from 0 and RecNo from 1, so
// row 2 is record 3. Tests call settle() where the view has to catch up with pending work. The
// last tests build the same chain by hand, to free its parts in other orders.
class GridTest : public ::testing::Test {
protected:
    explicit GridTest(int orders = 8) : file(orders)
    {
        // Ordered by id, so that record n is order n. id and tid have no column in the grid; the
        // tests read tid to tell which record they are on.
        query = file.query(QStringLiteral("select id,tid,gid,姓名,付款总额,cod from shou order by id"));
        driver.SetProviderDataSet(query);
        mem.SetDataDriver(&driver);
        mem.SetCachedUpdates(true);
        source.SetDataSet(&mem);
        // The order here gives the column numbers used throughout: 0 gid, 1 姓名, 2 付款总额, 3 cod. At
        // 90 each they take 360 of the 500 pixels, so all four can be clicked without scrolling.
        for (const char* field : {"gid", "姓名", "付款总额", "cod"}) {
            TColumnEh* c = grid.Columns()->Add();
            c->SetFieldName(QString::fromUtf8(field));
            c->Title()->SetCaption(QString::fromUtf8(field));
            c->SetWidth(90);
        }
        grid.SetDataSource(&source);
        grid.Widget()->resize(500, 300);
        // Shown before anything is measured, because the tests take cell positions from the
        // laid-out view.
        grid.Widget()->show();
        mem.Open();
        settle();
    }

    static void settle() { QApplication::processEvents(); }
    QTableView* view() { return grid.view(); }
    // In viewport coordinates, which is why click() sends its event to the viewport and not to the
    // view. The cell has to be scrolled into sight, or the point lies outside.
    QPoint cellCenter(int row, int column) { return view()->visualRect(view()->model()->index(row, column)).center(); }
    void click(int row, int column) { QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(row, column)); }
    // Reads the current record, whatever row was clicked last, so a test has to move to the record
    // it means first.
    bool cod() { return mem.FieldByName(QStringLiteral("cod"))->AsBoolean(); }

    // Members are destroyed in reverse order: the grid goes first, then the source, the table and
    // the driver, and the file last, so each is gone before what it reads from.
    OrderFile file;
    TADOQuery* query;
    TDataSetDriverEh driver;
    TMemTableEh mem;
    TDataSource source;
    TDBGridEh grid{nullptr};
};

// Enough rows that opening the table returns while the rest are still being read, which the tests
// on this fixture depend on.
class LargeGridTest : public GridTest {
protected:
    LargeGridTest() : GridTest(100000) {}
};

TEST_F(LargeGridTest, OpensAndScrollsAHundredThousandRows)
{
    // The rows read behind join the view by themselves.
    QTRY_COMPARE_WITH_TIMEOUT(view()->model()->rowCount(), 100000, ceilingMs(10000));
    // Moving the data set has to take the view along: record 100000 is view row 99999, and it has
    // to be scrolled into sight as well as current.
    mem.Last();
    settle();
    const QModelIndex last = view()->currentIndex();
    EXPECT_EQ(last.row(), 99999);
    EXPECT_TRUE(view()->viewport()->rect().intersects(view()->visualRect(last)));
    EXPECT_EQ(view()->model()->index(99999, 1).data().toString(), QStringLiteral("buyer100000"));
    EXPECT_FALSE(grid.Widget()->grab().isNull());

    // The user's row becomes the data set's record.
    view()->setCurrentIndex(view()->model()->index(99990, 2));
    // The other direction: row 99990 in the view is record 99991, and the tid shows that the
    // fields belong to that record too.
    EXPECT_EQ(mem.RecNo(), 99991);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("tid"))->AsString(), QStringLiteral("T99991"));
}

// The grid's own jump to the end goes to the data set's last row, also before the
// rows read behind have come.
TEST_F(LargeGridTest, CtrlEndGoesToTheLastRowWhileTheRestIsRead)
{
    // If all the rows were already in, the test would prove nothing about the jump, so it stops
    // here in that case.
    ASSERT_TRUE(mem.readingBehind());
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    // A table view on its own goes to the last row its model has at that moment, so reaching 99999
    // shows that the missing rows were fetched first.
    EXPECT_EQ(view()->currentIndex().row(), 99999);
    EXPECT_EQ(mem.RecNo(), 100000);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("tid"))->AsString(), QStringLiteral("T100000"));
}

// A view that asked the data set for every row would draw or size them all; only the
// rows in sight may be drawn, at the top, at the end and after a sort by a title click.
TEST_F(LargeGridTest, ATitleClickSortsAndOnlyTheRowsInSightAreDrawn)
{
    // A set of record numbers, so a row counts once however many of its cells are drawn.
    std::set<int> drawn;
    grid.OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumnEh*, TGridDrawState, TCellPaintEh& paint) {
        drawn.insert(paint.RecNo);
    };
    grid.OnTitleClick = [&](TColumnEh* column) {
        column->Title()->SetSortMarker(smDownEh);
        mem.SetSortOrder(column->FieldName() + QStringLiteral(" desc"));
    };
    // Pending paints are run first and then forgotten, so the set holds only what one full drawing
    // by grab() asks for.
    const auto drawnNow = [&] {
        settle();
        drawn.clear();
        EXPECT_FALSE(grid.Widget()->grab().isNull());
        return drawn;
    };
    // The whole rows that fit, plus two for rows cut off at the top and bottom edge: a viewport
    // 270 high with rows of 24 gives 11 + 2 = 13.
    const int inSight = view()->viewport()->height() / view()->verticalHeader()->defaultSectionSize() + 2;

    std::set<int> top = drawnNow();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(*top.begin(), 1);
    EXPECT_LE(int(top.size()), inSight);

    mem.Last();
    std::set<int> end = drawnNow();
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(*end.rbegin(), 100000);
    EXPECT_LE(int(end.size()), inSight);

    QHeaderView* header = view()->horizontalHeader();
    // Ten pixels inside the section, because a press right at its edge would start resizing the
    // column and not count as a title click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    settle();
    EXPECT_EQ(grid.Columns()->Items(2)->Title()->SortMarker(), smDownEh);
    ASSERT_EQ(view()->model()->rowCount(), 100000);
    // Column 1 is read although the sort is on column 2: the amounts rise with the order number,
    // so the descending sort turns the buyers round.
    EXPECT_EQ(view()->model()->index(0, 1).data().toString(), QStringLiteral("buyer100000"));
    EXPECT_EQ(view()->model()->index(99999, 1).data().toString(), QStringLiteral("buyer1"));
    mem.First();
    EXPECT_EQ(mem.FieldByName(QStringLiteral("tid"))->AsString(), QStringLiteral("T100000"));
    std::set<int> sorted = drawnNow();
    ASSERT_FALSE(sorted.empty());
    // The record number is the place in the present order and not the order's id: record 1 is now
    // T100000.
    EXPECT_EQ(*sorted.begin(), 1);
    EXPECT_LE(int(sorted.size()), inSight);
}

TEST_F(GridTest, FrozenColumnsStayInSightWhileTheRestScrollsSideways)
{
    grid.SetFrozenCols(1);
    // Narrower than the 360 pixels of the four columns, so that there is something to scroll; the
    // assertion below makes sure of it.
    grid.Widget()->resize(220, 300);
    settle();
    QScrollBar* sideways = view()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    settle();

    // The frozen columns are drawn by a second table view lying over the main one, which really
    // scrolls its own copy of them away. That second view hides the columns that are not frozen.
    QTableView* frozen = static_cast<GridView*>(view())->frozenView();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_LT(view()->visualRect(view()->model()->index(0, 0)).right(), 0);   // scrolled out below it
    const QRect kept = frozen->visualRect(frozen->model()->index(3, 0));
    EXPECT_EQ(kept.left(), 0);
    EXPECT_TRUE(frozen->isColumnHidden(1));
    // Its title lies over the scrolled titles, not under them.
    const QPoint title = frozen->mapTo(view(), QPoint(kept.center().x(), frozen->horizontalHeader()->height() / 2));
    EXPECT_TRUE(frozen->isAncestorOf(view()->childAt(title)));

    // A click on the frozen part is a click on that row.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, kept.center());
    // The click went to the second view, so this holds only if it is passed on to the data set:
    // row 3 is record 4.
    EXPECT_EQ(mem.RecNo(), 4);
}

TEST_F(GridTest, TitleClicksRunTheHandlerWhichSetsTheMarks)
{
    TColumnEh* clicked = nullptr;
    // The grid neither sorts nor marks by itself; the handler does both. The first click finds no
    // down mark, sets it and sorts descending, which puts buyer8 on top; the second finds it,
    // turns it up and sorts ascending, so buyer1 is back.
    grid.OnTitleClick = [&](TColumnEh* column) {
        clicked = column;
        const bool down = column->Title()->SortMarker() == smDownEh;
        column->Title()->SetSortMarker(down ? smUpEh : smDownEh);
        mem.SetSortOrder(column->FieldName() + (down ? QString() : QStringLiteral(" desc")));
    };
    QHeaderView* header = view()->horizontalHeader();
    const QPoint title(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    settle();
    ASSERT_EQ(clicked, grid.Columns()->Items(2));
    EXPECT_EQ(clicked->Title()->SortMarker(), smDownEh);
    EXPECT_EQ(view()->model()->index(0, 1).data().toString(), QStringLiteral("buyer8"));

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    settle();
    EXPECT_EQ(clicked->Title()->SortMarker(), smUpEh);
    EXPECT_EQ(view()->model()->index(0, 1).data().toString(), QStringLiteral("buyer1"));
    // Marks of other columns stay as their owners set them.
    grid.Columns()->Items(1)->Title()->SetSortMarker(smDownEh);
    EXPECT_EQ(clicked->Title()->SortMarker(), smUpEh);
}

// A click on a tick cell has a fixed order: the row becomes current, the handler runs, then the
// tick flips. Handlers can therefore still read the old value of the right record.
TEST_F(GridTest, CellClickRunsOnTheClickedRowBeforeTheTickFlips)
{
    int seenRecNo = 0;
    bool seenTick = false;
    grid.OnCellClick = [&](TColumnEh* column) {
        if (column->FieldName() != QLatin1String("cod")) return;
        seenRecNo = mem.RecNo();
        seenTick = cod();
    };
    click(2, 3);   // row 3: cod is set
    EXPECT_EQ(seenRecNo, 3);
    EXPECT_TRUE(seenTick);
    EXPECT_FALSE(cod());
    EXPECT_EQ(mem.State(), TDataSetState::dsEdit);   // pending until the row is left
    // The view already shows the new tick while the record is still being edited.
    EXPECT_EQ(view()->model()->index(2, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    click(3, 1);   // leaving the row posts it to the memory table
    EXPECT_EQ(mem.State(), TDataSetState::dsBrowse);
    mem.SetRecNo(3);
    EXPECT_FALSE(cod());

    // A read-only column, or a read-only grid, leaves the tick to the handler.
    grid.Columns()->Items(3)->SetReadOnly(true);
    // The handler still runs, now on record 5, but the tick stays and the data set never enters
    // edit mode.
    click(4, 3);
    EXPECT_EQ(seenRecNo, 5);
    EXPECT_FALSE(cod());
    EXPECT_EQ(mem.State(), TDataSetState::dsBrowse);
}

// Leaving a column writes the open editor's text to the field but does not post the record.
TEST_F(GridTest, MovingTheSelectedColumnAndBackCommitsTheTypedText)
{
    int exits = 0, enters = 0;
    grid.OnColExit = [&](TObject*) { ++exits; };
    grid.OnColEnter = [&](TObject*) { ++enters; };
    mem.SetRecNo(2);
    settle();
    grid.SetSelectedIndex(1);
    // Reset after the column is chosen, since that choice may run the handlers too.
    exits = enters = 0;
    view()->edit(view()->currentIndex());
    auto* editor = view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));

    // From 1 to 2 and back to 1: each move leaves one column and enters another, which makes two
    // exits and two enters. The text is written on the first move, when its column is left.
    grid.SetSelectedIndex(2);
    grid.SetSelectedIndex(1);
    EXPECT_EQ(grid.SelectedIndex(), 1);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(mem.State(), TDataSetState::dsEdit);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("typed"));
    EXPECT_EQ(mem.RecNo(), 2);
}

// A button that takes no focus leaves the cell open: whatever the program then does
// to the rows, the typed text goes into the row it was typed in, and only there.
TEST_F(GridTest, TextStillBeingTypedGoesIntoItsOwnRowWhateverTheProgramDoesNext)
{
    // The two possible outcomes: the text stands in record 3 and every other row is as it was, or
    // the whole row has gone.
    const QStringList typedInThree = {"buyer1", "buyer2", "typed", "buyer4", "buyer5", "buyer6", "buyer7", "buyer8"};
    const QStringList threeDeleted = {"buyer1", "buyer2", "buyer4", "buyer5", "buyer6", "buyer7", "buyer8"};
    struct Case {
        const char* name;
        std::function<void(TMemTableEh&)> action;
        QStringList names;
    };
    // The actions leave, hide, edit or remove record 3 while its cell is open. CheckBrowseMode()
    // returns true in its case because there was typed text to write.
    const Case cases[] = {
        {"First", [](TMemTableEh& m) { m.First(); }, typedInThree},
        {"SetRecNo", [](TMemTableEh& m) { m.SetRecNo(5); }, typedInThree},
        {"Locate", [](TMemTableEh& m) { m.Locate(QStringLiteral("tid"), QStringLiteral("T4")); }, typedInThree},
        {"Append",
         [](TMemTableEh& m) {
             // Cancel() throws away the new record alone; the typed text survives because it was
             // written to record 3 before Append() left that row.
             m.Append();
             m.Cancel();
         },
         typedInThree},
        {"Filter",
         [](TMemTableEh& m) {
             // The filter may take record 3 out of sight, so the text has to be in before the rows
             // are chosen. It is switched off again so that all eight names can be compared.
             m.SetFilter(QStringLiteral("gid=0"));
             m.SetFiltered(true);
             m.SetFiltered(false);
         },
         typedInThree},
        {"EditAnotherFieldAndPost",
         [](TMemTableEh& m) {
             // The program edits the very record that is open in the grid: the amount it sets and
             // the text being typed have to end up in the same post.
             m.Edit();
             m.FieldByName(QStringLiteral("付款总额"))->SetAsFloat(9);
             m.Post();
         },
         typedInThree},
        {"ControlsDisabled",
         [](TMemTableEh& m) {
             // While controls are disabled the grid is not kept up to date with moves, yet the
             // text has to be written before First() leaves the row.
             m.DisableControls();
             m.First();
             m.EnableControls();
         },
         typedInThree},
        {"CheckBrowseMode", [](TMemTableEh& m) { EXPECT_TRUE(m.CheckBrowseMode()); }, typedInThree},
        // The text goes with its row, never into the row after it.
        {"Delete", [](TMemTableEh& m) { m.Delete(); }, threeDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing and opening reads the rows afresh, so the text or the deletion of the case
        // before is gone.
        mem.Close();
        mem.Open();
        mem.SetRecNo(3);
        settle();
        grid.SetSelectedIndex(1);
        view()->edit(view()->currentIndex());
        QPointer<QLineEdit> editor = view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selected so that the keys replace "buyer3" and are not added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("typed"));

        c.action(mem);
        settle();

        QStringList names;
        for (mem.First(); !mem.Eof(); mem.Next()) names << mem.FieldByName(QStringLiteral("姓名"))->AsString();
        EXPECT_EQ(names, c.names);
        EXPECT_FALSE(mem.CheckBrowseMode());   // nothing left to write into a later row
        // If the view has already destroyed the editor the pointer is null and this does nothing;
        // otherwise it goes now, so the next case's search cannot find the old one.
        delete editor.data();
    }
}

TEST_F(GridTest, EnterMovesToTheNextCellWhenAskedAndDownBelowTheLastRowAppends)
{
    grid.SetOptionEh(dghEnterMovesToNextCell, true);
    view()->setFocus();
    grid.SetSelectedIndex(2);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(grid.SelectedIndex(), 3);
    // Column 3 is the last, so Enter goes on to column 0 of the next record, from record 1 to
    // record 2.
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(grid.SelectedIndex(), 0);
    EXPECT_EQ(mem.RecNo(), 2);

    // Without the option Enter opens the cell for typing.
    grid.SetOptionEh(dghEnterMovesToNextCell, false);
    grid.SetSelectedIndex(1);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_NE(view()->viewport()->findChild<QLineEdit*>(), nullptr);
    // Sent to the widget with the focus, which is the open editor; Escape closes it, so no typed
    // text goes along with the moves that follow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    int inserts = 0;
    mem.AfterInsert = [&](TDataSet*) { ++inserts; };
    mem.Last();
    settle();
    // Down on row 7, the last of eight, appends: there are now nine rows and the new one, row 8,
    // is current, still being inserted and not posted.
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(mem.State(), TDataSetState::dsInsert);
    EXPECT_EQ(view()->model()->rowCount(), 9);
    EXPECT_EQ(view()->currentIndex().row(), 8);
    QTest::keyClick(view(), Qt::Key_Down);   // an untouched new row does not make another
    EXPECT_EQ(inserts, 1);
    QTest::keyClick(view(), Qt::Key_Up);     // and leaving it takes it away
    EXPECT_EQ(mem.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(view()->model()->rowCount(), 8);
    EXPECT_EQ(mem.RecNo(), 8);
}

TEST_F(GridTest, EditButtonsImageStepsAndTypedKeysReachTheirHandlersOnce)
{
    int buttonClicks = 0, cellClicks = 0;
    grid.Columns()->Items(1)->EditButtons()->Add()->OnClick = [&](TObject*) { ++buttonClicks; };
    grid.OnCellClick = [&](TColumnEh*) { ++cellClicks; };
    view()->setCurrentIndex(view()->model()->index(2, 1));
    const QRect cell = view()->visualRect(view()->model()->index(2, 1));
    // Four pixels in from the cell's right edge is on the button. That click belongs to the button
    // alone and must not count as a cell click too.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(cellClicks, 0);
    click(2, 2);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(cellClicks, 1);

    // An image column with stepping: a double click moves the value to the next picture.
    TImageList images(nullptr);
    // Three pictures, for the values 0 to 2.
    for (Qt::GlobalColor c : {Qt::blue, Qt::green, Qt::yellow}) {
        QPixmap p(16, 16);
        p.fill(c);
        images.Add(p);
    }
    grid.Columns()->Items(0)->SetImageList(&images);
    grid.Columns()->Items(0)->SetDblClickNextVal(true);
    click(0, 0);
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(0, 0));
    EXPECT_EQ(mem.FieldByName(QStringLiteral("gid"))->AsInteger(), 2);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(0, 0));
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cellCenter(0, 0));
    // The first double click brought gid to 2, the last picture, so the next step wraps round to
    // 0.
    EXPECT_EQ(mem.FieldByName(QStringLiteral("gid"))->AsInteger(), 0);

    // The first key opens the editor and is handed on to it: the handler hears it once.
    QString typed;
    grid.OnKeyPress = [&](TObject*, char16_t& key) { typed += QChar(key); };
    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(3, 1));
    // Sent to the view, since no editor is open yet. The two keys after it go to whatever has the
    // focus, which by then is the editor.
    QTest::keyClick(view(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The "a" passes through both the view and the editor and must still be heard once. Return is
    // heard as "\r" and commits "ab" to the field.
    EXPECT_EQ(typed, QStringLiteral("ab\r"));
    EXPECT_EQ(mem.FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("ab"));
}

TEST_F(GridTest, TheDrawingHookColoursCellsOfTheRowsItIsTold)
{
    std::vector<int> drawn;
    grid.OnDrawColumnCell = [&](TObject*, const TRect&, int dataCol, TColumnEh*, TGridDrawState, TCellPaintEh& paint) {
        if (dataCol != 1) return;
        drawn.push_back(paint.RecNo);
        // The hook runs before the cell is painted, so a colour put into paint is the one used. It
        // is matched on the text, which leaves the other rows alone.
        if (paint.Text == QLatin1String("buyer5")) paint.BrushColor = clRed;
    };
    grid.SetEvenRowColor(0xE9EABF);
    const QImage image = grid.Widget()->grab().toImage();
    ASSERT_FALSE(drawn.empty());
    // The picture covers the whole grid with its titles, while cell rectangles count from the
    // viewport's corner, so the viewport's place in the grid has to be added.
    const QPoint inView = view()->viewport()->mapTo(grid.Widget(), QPoint(0, 0));
    const auto pixel = [&](int row, int column) {
        const QRect r = view()->visualRect(view()->model()->index(row, column));
        // A little inside the corner, to read the background and not the cell's edge.
        return image.pixelColor(inView + QPoint(r.left() + 3, r.top() + 3));
    };
    // Row 4 is record 5, the one with buyer5. Row 2 below is record 3, an odd one, which must not
    // get the even colour.
    EXPECT_EQ(pixel(4, 1), QColor(Qt::red));
    EXPECT_EQ(pixel(3, 1), QColor(0xBF, 0xEA, 0xE9));   // record 4: an even row, colour in BGR
    EXPECT_NE(pixel(2, 1), QColor(0xBF, 0xEA, 0xE9));
}
}  // namespace

namespace {
// The grid holds a pointer to a source it does not own. When the source is freed the grid has to
// let go of it and show no rows, although the table itself is still open.
TEST(GridLifetimeTest, AGridOutlivesItsDataSource)
{
    OrderFile file(3);
    TDataSetDriverEh driver;
    driver.SetProviderDataSet(file.query(QStringLiteral("select id,姓名 from shou")));
    TMemTableEh mem;
    mem.SetDataDriver(&driver);
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(&mem);
    TDBGridEh grid(nullptr);
    grid.Columns()->Add()->SetFieldName(QStringLiteral("姓名"));
    grid.SetDataSource(source.get());
    mem.Open();
    EXPECT_EQ(grid.view()->model()->rowCount(), 3);
    source.reset();
    EXPECT_EQ(grid.DataSource(), nullptr);
    EXPECT_EQ(grid.view()->model()->rowCount(), 0);
    // Closing the table now must not try to reach the grid through the source that has gone.
    mem.Close();
}
}  // namespace

namespace {
// Frees the links from the data end: the table before the source and grid that show it, then the
// query before the driver that reads it. Each holder has to find its pointer cleared.
TEST(GridLifetimeTest, DataSetsFreedFirstLeaveTheirSourceGridAndDriverEmpty)
{
    OrderFile file(3);
    TADOQuery* query = file.query(QStringLiteral("select id,姓名 from shou"));
    TDataSetDriverEh driver;
    driver.SetProviderDataSet(query);
    auto mem = std::make_unique<TMemTableEh>();
    mem->SetDataDriver(&driver);
    TDataSource source;
    source.SetDataSet(mem.get());
    TDBGridEh grid(nullptr);
    grid.Columns()->Add()->SetFieldName(QStringLiteral("姓名"));
    grid.SetDataSource(&source);
    grid.Widget()->show();
    mem->Open();
    ASSERT_EQ(grid.view()->model()->rowCount(), 3);

    mem->DisableControls();   // told all the same
    // Disabling controls holds back ordinary notices, but the news that the table is going has to
    // get through, or the source would keep a pointer to freed memory.
    mem.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(grid.view()->model()->rowCount(), 0);
    // Painting and the pending events after it would touch the freed table if the grid still held
    // on to any of its rows.
    EXPECT_FALSE(grid.Widget()->grab().isNull());
    QApplication::processEvents();

    // The memory table has already gone, so nothing is reading through the driver when its query
    // is freed.
    delete query;
    EXPECT_EQ(driver.ProviderDataSet(), nullptr);
}
}  // namespace
