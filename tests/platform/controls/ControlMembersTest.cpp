// The members the windows use, beyond the event rules.
#include "Buttons.h"
#include "Clipbrd.h"
#include "ComCtrls.h"
#include "ControlsFixture.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTabBar>
#include <QToolButton>

// Input rules and display rules act at different places: case and length change the text that is
// stored, while the password character only sets the line edit's echo mode, so Text() still
// returns the real characters.
TEST_F(ControlsTest, EditMasksCapitalisesLimitsAndUsesTheClipboard)
{
    auto* password = make<TEdit>();
    password->SetPasswordChar(u'*');
    password->SetCharCase(ecUpperCase);
    password->SetMaxLength(5);
    password->SetFocus();
    // Seven keys are typed, but the limit of 5 keeps the first five and the case rule raises them:
    // "ab1cdef" gives "AB1CD".
    QTest::keyClicks(password->Widget(), "ab1cdef");
    EXPECT_EQ(password->Text(), "AB1CD");
    EXPECT_EQ(static_cast<QLineEdit*>(password->Widget())->echoMode(), QLineEdit::Password);
    // The case rule covers text set by code as well as typed text, so "xy" is stored as "XY".
    password->SetText("xy");
    EXPECT_EQ(password->Text(), "XY");

    // Read-only stops the keyboard, not the program: SetText fills the control, the typed "z" is
    // dropped, and selecting and copying still work.
    auto* readOnly = make<TEdit>();
    readOnly->SetText("480915");
    readOnly->SetReadOnly(true);
    readOnly->SetFocus();
    QTest::keyClicks(readOnly->Widget(), "z");
    EXPECT_EQ(readOnly->Text(), "480915");

    readOnly->SelectAll();
    readOnly->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "480915");
    Clipboard()->SetAsText("单号 123");
    auto* target = make<TEdit>();
    target->PasteFromClipboard();
    EXPECT_EQ(target->Text(), "单号 123");

    // 10658466 is 0xA2A2A2, that is 162 in each of the three colour bytes. Since they are equal,
    // the order of red and blue has no bearing on the palette check below.
    target->Font()->SetColor(10658466);  // the grey of a placeholder text
    EXPECT_EQ(target->Font()->Color(), 10658466);
    EXPECT_EQ(target->Widget()->palette().color(QPalette::Text), QColor(0xA2, 0xA2, 0xA2));
}

// One key click passes through two handlers: OnKeyDown gets the key code with the shift state,
// then OnKeyPress gets the character. Both take the key by reference, and what a handler leaves in
// it decides what happens next.
TEST_F(ControlsTest, KeyHandlersSeeKeyCodesAndTypedCharacters)
{
    struct Case {
        const char* name;
        bool memo;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // The key code names the key, not the character: the A key without Shift reports 65, the
        // code of capital A, while the typed character is a small a.
        WORD code;
        bool ctrl;
        char16_t typed;  // 0: no character
    };
    const Case cases[] = {
        {"Enter in an edit", false, Qt::Key_Return, Qt::NoModifier, 13, false, 13},
        {"a letter", false, Qt::Key_A, Qt::NoModifier, 65, false, u'a'},
        {"a digit", false, Qt::Key_5, Qt::NoModifier, 53, false, u'5'},
        {"Ctrl+V in a memo", true, Qt::Key_V, Qt::ControlModifier, 86, true, 22},
        {"Escape", false, Qt::Key_Escape, Qt::NoModifier, 27, false, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches of the conditional a common type; TMemo* and TEdit* do not
        // convert to each other.
        TWinControl* control = c.memo ? static_cast<TWinControl*>(make<TMemo>()) : make<TEdit>();
        control->SetFocus();
        // The results start afresh at 0 for each case, so a handler that did not run cannot pass
        // on a value left by the case before.
        WORD down = 0;
        bool ctrl = false;
        char16_t typed = 0;
        control->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) { down = key; ctrl = shift.Contains(ssCtrl); };
        control->OnKeyPress = [&](TObject*, char16_t& key) { typed = key; };
        QTest::keyClick(control->Widget(), c.key, c.mods);
        EXPECT_EQ(down, c.code);
        EXPECT_EQ(ctrl, c.ctrl);
        EXPECT_EQ(typed, c.typed);
    }

    auto* edit = make<TEdit>();
    edit->SetFocus();
    // Of the typed "xaz" the x is set to 0 and lost, the a becomes b and the z passes untouched,
    // which leaves "bz".
    edit->OnKeyPress = [](TObject*, char16_t& key) {
        if (key == u'x') key = 0;        // swallowed
        else if (key == u'a') key = u'b';  // replaced
    };
    QTest::keyClicks(edit->Widget(), "xaz");
    EXPECT_EQ(edit->Text(), "bz");
    // Setting the key to 0 in OnKeyDown also suppresses the OnKeyPress that would follow, so the
    // count of typed Enters stays at 0.
    edit->OnKeyDown = [](TObject*, WORD& key, TShiftState) { if (key == 13) key = 0; };
    int typedEnter = 0;
    // The comparison binds tighter than the addition, so this adds 1 for an Enter and 0 for
    // another character.
    edit->OnKeyPress = [&](TObject*, char16_t& key) { typedEnter += key == 13; };
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(typedEnter, 0);
}

TEST_F(ControlsTest, SyntheticEnterReachesTheFocusedControlAfterTheHandler)
{
    auto* edit = make<TEdit>();
    edit->SetFocus();
    QStringList keys;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys << QString("down %1").arg(key); };
    edit->OnKeyPress = [&](TObject*, char16_t& key) { keys << QString("press %1").arg(int(key)); };
    // sendEnter() returns before either handler has run, so a handler that calls it can finish
    // first. The key arrives during settle(), as the usual pair of key down and key press.
    sendEnter(edit);
    EXPECT_TRUE(keys.isEmpty());
    settle();
    EXPECT_EQ(keys, QStringList({"down 13", "press 13"}));
}

// The memo's own text and its Lines are two views of one content: an edit through either shows in
// the other. Lines are parted by CR LF in both, but Lines()->Text() also closes the last line with
// one.
TEST_F(ControlsTest, MemoLinesFollowTheTextWithCrLf)
{
    auto* memo = make<TMemo>();
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->SetText("张三\r\n13800000000\r\n");
    // The CR LF at the end closes the second line and does not open an empty third, so the count
    // is 2.
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(1), "13800000000");
    memo->SetText("张三\r\n13800000000");
    memo->Lines()->Add("浙江省");
    EXPECT_EQ(memo->Text(), "张三\r\n13800000000\r\n浙江省");
    EXPECT_EQ(memo->Lines()->Text(), "张三\r\n13800000000\r\n浙江省\r\n");
    memo->Lines()->Delete(0);
    memo->Lines()->Insert(0, "李四");
    EXPECT_EQ(memo->Text(), "李四\r\n13800000000\r\n浙江省");
    memo->Lines()->Delete(2);
    EXPECT_EQ(memo->Text(), "李四\r\n13800000000");
    // Six edits have been made by now: two SetText, one Add, two Delete and one Insert. Code
    // changes count here too, and the lower bound leaves room for an edit that reports more than
    // once.
    EXPECT_GE(changes, 6);

    memo->SetFocus();
    QTest::keyClick(memo->Widget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo->Widget(), "x");
    EXPECT_EQ(memo->Lines()->Strings(1), "13800000000x");  // the cursor stayed at the end

    // It starts as the other button, so the check for mbRight holds only if the handler has run.
    TMouseButton pressed = mbLeft;
    memo->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int, int) {
        pressed = button;
        EXPECT_TRUE(shift.Contains(ssRight));
    };
    // In a Qt scroll area the mouse lands on the viewport, a child widget found here by Qt's
    // internal object name. A press there has to reach the memo's own OnMouseDown.
    QWidget* viewport = memo->Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(pressed, mbRight);
}

// A selection made by code moves ItemIndex silently, while a mouse click moves it and runs OnClick
// once.
TEST_F(ControlsTest, ListBoxHoldsItemsAndClicksOnlyForTheUser)
{
    auto* list = make<TListBox>();
    list->SetBounds(0, 0, 200, 200);
    list->Items()->SetText("含顺丰\r\n含圆通\r\n含EMS");
    EXPECT_EQ(list->Items()->Count(), 3);
    EXPECT_EQ(list->Items()->Text(), "含顺丰\r\n含圆通\r\n含EMS\r\n");
    // The search ignores case: the small "ems" finds the entry written with "EMS" at index 2.
    EXPECT_EQ(list->Items()->IndexOf("含ems"), 2);
    EXPECT_THROW(list->Items()->Strings(list->ItemIndex()), Exception);  // nothing selected: -1
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);
    auto* view = static_cast<QAbstractItemView*>(list->Widget());
    // The click needs a point in viewport coordinates, which visualRect() gives for the third row.
    // The list was given its bounds above so that this row is in view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(2, 0)).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemIndex(), 2);

    auto* storage = make<TListBox>();  // hidden lists serve as storage
    storage->Hide();
    storage->Items()->Add("颜色");
    storage->Items()->Add("尺码");
    EXPECT_EQ(storage->Items()->Text(), "颜色\r\n尺码\r\n");
}

// A sorted box puts each added entry in its place at once. In the drop-down list style the text
// cannot be free: setting it selects the equal entry, or clears the selection if there is none.
TEST_F(ControlsTest, ComboSortsAndListStyleSelectsByText)
{
    auto* box = make<TComboBox>();
    box->SetSorted(true);
    for (const char* s : {"c", "A", "b"}) box->Items()->Add(s);
    EXPECT_EQ(box->Items()->Text(), "A\r\nb\r\nc\r\n");
    box->SetDropDownCount(20);
    EXPECT_EQ(box->DropDownCount(), 20);

    auto* list = make<TComboBox>();
    list->SetStyle(csDropDownList);
    list->Items()->SetText("等待发货\r\n已发货");
    // Filling the list selects nothing, unlike a plain QComboBox, which takes its first entry as
    // current.
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetText("已发货");
    EXPECT_EQ(list->ItemIndex(), 1);
    list->SetText("没有");
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Text(), "");
    list->SetItemIndex(0);
    list->Items()->Delete(0);  // the selected entry goes: nothing is selected
    EXPECT_EQ(list->ItemIndex(), -1);
}

// With automatic sizing each new caption changes the width; once that is off, the width set by
// code stays at 60 however long the caption.
TEST_F(ControlsTest, LabelSizesToItsCaption)
{
    auto* label = make<TLabel>();
    label->SetCaption("短");
    const int shortWidth = label->Width();
    label->SetCaption("一个很长很长的提示文字");
    EXPECT_GT(label->Width(), shortWidth);
    label->SetAutoSize(false);
    label->SetWidth(60);
    label->SetCaption("一个更长更长更长的提示文字");
    EXPECT_EQ(label->Width(), 60);
}

TEST_F(ControlsTest, ImageLoadsDrawsAndLendsItsPicture)
{
    QTemporaryDir dir;
    QImage blue(136, 36, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    for (const char* name : {"tab.png", "tab.jpg", "tab.bmp"}) ASSERT_TRUE(blue.save(dir.filePath(name)));
    auto* unmarked = make<TImage>();
    // A second load replaces the first picture. The BMP comes last, and as it stores the pixels
    // without loss, this image ends as exact blue.
    unmarked->Picture()->LoadFromFile(dir.filePath("tab.jpg"));
    unmarked->Picture()->LoadFromFile(dir.filePath("tab.bmp"));
    auto* image = make<TImage>();
    image->Picture()->LoadFromFile(dir.filePath("tab.png"));
    EXPECT_EQ(image->Picture()->Width(), 136);
    // A failed load throws and leaves the old picture in place; the drawing below still works on
    // the 136 by 36 image.
    EXPECT_THROW(image->Picture()->LoadFromFile(dir.filePath("missing.png")), Exception);

    // Right and bottom lie outside the rectangle: x runs from 51 to 124 and y from 28 to 29. That
    // is why (124, 29) turns white below while (125, 29) and (51, 30) stay blue.
    const TRect mark = Rect(51, 28, 125, 30);
    image->Canvas()->Brush()->SetColor(clWhite);
    image->Canvas()->FillRect(mark);
    // Taken by reference, so that the comparison at the end sees the bitmap as later drawing left
    // it, not as it is now.
    const QImage& pixels = image->Picture()->Bitmap()->image();
    EXPECT_EQ(QColor(pixels.pixel(51, 28)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixels.pixel(124, 29)), QColor(Qt::white));
    EXPECT_EQ(QColor(pixels.pixel(125, 29)), QColor(Qt::blue));
    EXPECT_EQ(QColor(pixels.pixel(51, 30)), QColor(Qt::blue));
    image->Canvas()->CopyRect(mark, unmarked->Canvas(), mark);
    EXPECT_EQ(QColor(pixels.pixel(60, 29)).blue(), 255);

    auto* fresh = make<TImage>();  // an empty picture gets a bitmap of the image's size
    fresh->SetBounds(0, 0, 20, 10);
    fresh->Canvas()->FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(fresh->Picture()->Width(), 20);

    auto* button = make<TSpeedButton>();
    button->Glyph()->Assign(image->Picture()->Bitmap());
    EXPECT_FALSE(static_cast<QToolButton*>(button->Widget())->icon().isNull());
    auto* copy = make<TImage>();
    copy->Picture()->Assign(image->Picture());
    EXPECT_EQ(copy->Picture()->Bitmap()->image(), pixels);
}

// Slots lie 85 apart, so the last of the 300, at index 299, starts 25415 down. Its label ends at
// 25 + 25415 + 70 = 25510 and its picture at 5 + 25415 + 80 = 25500, far beyond the box's height
// of 138.
TEST_F(ControlsTest, ScrollBoxReachesEverySlotMadeAtRunTime)
{
    auto* box = make<TScrollBox>();
    box->SetBounds(65, 337, 721, 138);
    for (int i = 0; i < 300; ++i) {
        auto* picture = make<TImage>(box);
        picture->SetBounds(5, 5 + 85 * i, 80, 80);
        auto* name = make<TLabel>(box);
        // Automatic sizing goes off before the bounds and the caption are set; otherwise the
        // caption would resize the label and undo its 200 by 70.
        name->SetAutoSize(false);
        name->SetWordWrap(true);
        name->SetBounds(90, 25 + 85 * i, 200, 70);
        name->SetCaption(QString("商品 %1").arg(i));
    }
    settle();
    EXPECT_EQ(box->ControlCount(), 600);
    EXPECT_GE(box->ClientWidget()->height(), 25 + 85 * 299 + 70);
    QScrollBar* bar = static_cast<QScrollArea*>(box->Widget())->verticalScrollBar();
    bar->setValue(bar->maximum());
    // With the bar at its maximum, its value plus the visible height is the lowest point a user
    // can reach, which must take in the whole last picture.
    EXPECT_GE(bar->value() + box->Widget()->height(), 5 + 85 * 299 + 80);
}

TEST_F(ControlsTest, TabRowsWrapAndPagesSwitchWithoutTabs)
{
    auto* tabs = make<TTabControl>();
    for (int i = 0; i < 12; ++i) tabs->Tabs()->Add(QString("模版%1").arg(i));
    tabs->SetWidth(2000);
    EXPECT_EQ(tabs->RowCount(), 1);
    tabs->SetWidth(200);
    // The rows come from the width alone here: the same 12 tabs fit one row at 2000 and need at
    // least three at 200.
    EXPECT_GT(tabs->RowCount(), 2);
    tabs->Tabs()->Insert(0, "新");  // inserted before the selection: the same tab stays selected
    EXPECT_EQ(tabs->TabIndex(), 1);
    // The selected tab itself goes, and no neighbour takes over: the index becomes -1.
    tabs->Tabs()->Delete(1);
    EXPECT_EQ(tabs->TabIndex(), -1);

    auto* pages = make<TPageControl>();
    std::vector<TTabSheet*> sheets;
    for (const char* caption : {"订单管理", "历史订单", "基础设置"}) {
        auto* sheet = new TTabSheet(form.get());
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        // Hiding a tab takes away only the user's way to switch; the page keeps its index and can
        // still be made active by code.
        sheet->SetTabVisible(false);
        sheets.push_back(sheet);
    }
    // An edit on the third page serves as the probe: it is visible only while its page is the
    // active one.
    auto* onSheet = make<TEdit>(sheets[2]);
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_EQ(sheets[2]->PageIndex(), 2);
    EXPECT_TRUE(onSheet->Widget()->isVisible());
    EXPECT_FALSE(pages->Widget()->findChild<QTabBar*>()->isVisible());
    pages->SetActivePageIndex(0);
    EXPECT_FALSE(onSheet->Widget()->isVisible());
}

// A click first works out the new value, held within Min and Max, and offers it to OnChangingEx.
// The position and the associated edit follow only if the handler allows it.
TEST_F(ControlsTest, UpDownAsksBeforeEveryStepAlsoAtTheEnds)
{
    struct Case {
        const char* name;
        int start;
        bool up;
        bool allow;
        // The value offered to the handler, not the outcome. At the top, 9 is offered again rather
        // than 10; in the refused case 5 is offered while the position stays 4.
        short newValue;
        TUpDownDirection direction;
        int position;
    };
    const Case cases[] = {
        {"up", 4, true, true, 5, updUp, 5},
        {"down", 4, false, true, 3, updDown, 3},
        {"up at the top", 9, true, true, 9, updUp, 9},
        {"down at the bottom", 1, false, true, 1, updDown, 1},
        {"refused", 4, true, false, 5, updUp, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = make<TEdit>();
        auto* arrows = make<TUpDown>();
        // The orientation decides which arrows the buttons carry: horizontal ones point right for
        // up and left for down, and the search below relies on that.
        arrows->SetOrientation(udHorizontal);
        arrows->SetMin(1);
        arrows->SetMax(9);
        arrows->SetAssociate(edit);
        // The range and the edit are set before the position, so the start value lies inside 1 to
        // 9 and is written to the edit. The refused case depends on it, as its text "4" comes from
        // here.
        arrows->SetPosition(c.start);
        int asked = 0;
        arrows->OnChangingEx = [&](TObject*, bool& allow, short newValue, TUpDownDirection direction) {
            ++asked;
            EXPECT_EQ(newValue, c.newValue);
            EXPECT_EQ(direction, c.direction);
            allow = c.allow;
        };
        const auto buttons = arrows->Widget()->findChildren<QToolButton*>();
        const auto arrow = c.up ? Qt::RightArrow : Qt::LeftArrow;
        for (QToolButton* b : buttons)
            if (b->arrowType() == arrow) QTest::mouseClick(b, Qt::LeftButton);
        // Exactly one question also proves that the arrow button was found and clicked.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(arrows->Position(), c.position);
        EXPECT_EQ(edit->Text(), QString::number(c.position));
    }
}

TEST_F(ControlsTest, DatePickerChangeRunsForTheUserOnly)
{
    auto* picker = make<TDateTimePicker>();
    int changes = 0;
    picker->OnChange = [&](TObject*) { ++changes; };
    TDateTime day;
    ASSERT_TRUE(StoredTextToDateTime("2024-02-28 15:30:00", day));
    picker->SetDate(day);
    // SetDate keeps the day and drops the time: 15:30 comes back as midnight.
    EXPECT_EQ(DateTimeToStoredText(picker->Date()), "2024-02-28 00:00:00");
    EXPECT_EQ(changes, 0);
    picker->SetFocus();
    QTest::keyClick(picker->Widget(), Qt::Key_Up);
    EXPECT_EQ(changes, 1);
    // Which part of the date the key steps is left open; a step in the year, the month or the day
    // would each give another date.
    EXPECT_NE(DateTimeToStoredText(picker->Date()), "2024-02-28 00:00:00");
}

TEST_F(ControlsTest, PopupMenuShowsItsVisibleItemsAndRunsTheChosenOne)
{
    TPopupMenu menu(form.get());
    QStringList chosen;
    for (const char* caption : {"订单导出--简化", "-", "订单导出--加密"}) {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(caption);
        // The caption is captured by value because the loop variable changes with each turn; the
        // pointer stays good, as it points to a string literal.
        item->OnClick = [&chosen, caption](TObject*) { chosen << caption; };
        menu.Items()->Add(item);
    }
    // A hidden item keeps its place in the menu, so the Qt actions and the items share the same
    // indexes; action 2 is there but not visible.
    menu.Items()->Items(2)->SetVisible(false);
    EXPECT_EQ(menu.Items()->Items(1)->Caption(), "-");
    // Popup() returns while the menu is still open, which lets the test look at it and choose an
    // entry; hide() closes it at the end.
    menu.Popup(100, 120);
    EXPECT_TRUE(menu.menu()->isVisible());
    EXPECT_EQ(menu.menu()->pos(), QPoint(100, 120));
    EXPECT_FALSE(menu.menu()->actions().at(2)->isVisible());
    menu.menu()->actions().at(0)->trigger();
    EXPECT_EQ(chosen, QStringList{"订单导出--简化"});
    menu.menu()->hide();
}

TEST_F(ControlsTest, AMenuLineIsDrawnAsAThinLineBetweenTheItems)
{
    TPopupMenu menu(form.get());
    for (const char* caption : {"添加自由订单", "-", "自动合并订单"}) {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(caption);
        menu.Items()->Add(item);
    }
    menu.Popup(100, 120);
    const QList<QAction*> actions = menu.menu()->actions();
    // Both heights are read while the menu is shown, before hide() below.
    const int itemHeight = menu.menu()->actionGeometry(actions.at(0)).height();
    const int lineHeight = menu.menu()->actionGeometry(actions.at(1)).height();
    menu.menu()->hide();

    EXPECT_EQ(menu.Items()->Items(1)->Caption(), "-");
    // The line must be less than half as high as an item: beside an item of 22 pixels, 10 would
    // pass and 11 would not.
    EXPECT_LT(lineHeight * 2, itemHeight);
}

TEST_F(ControlsTest, ImageListGivesPicturesByIndexAtItsSize)
{
    TImageList images(form.get());
    for (Qt::GlobalColor c : {Qt::white, Qt::black}) {
        QPixmap p(32, 32);
        p.fill(c);
        images.Add(p);
    }
    EXPECT_EQ(images.Count(), 2);
    // Pictures are scaled to the list's size, which is 16 by 16 unless set, so the 32 by 32 pixmap
    // comes back smaller.
    EXPECT_EQ(images.pixmap(1).size(), QSize(16, 16));
    // An index outside the list gives a null pixmap instead of an exception, both for 2, one past
    // the end, and for -1.
    EXPECT_TRUE(images.pixmap(2).isNull());
    EXPECT_TRUE(images.pixmap(-1).isNull());
}

TEST_F(ControlsTest, PanelReportsMouseAndResize)
{
    auto* panel = make<TPanel>();
    panel->SetBounds(0, 0, 300, 30);
    // The handlers are attached after SetBounds, so the first sizing leaves no entry in the list.
    QStringList seen;
    panel->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        seen << QString("down %1 %2 %3,%4").arg(b).arg(s.Contains(ssLeft)).arg(x).arg(y);
    };
    panel->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        seen << QString("up %1 %2,%3").arg(b).arg(x).arg(y);
    };
    panel->OnResize = [&](TObject*) { seen << QString("resize %1").arg(panel->Width()); };
    QTest::mouseClick(panel->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    panel->SetWidth(400);
    // mbLeft prints as 0, and the 1 after it says that ssLeft was in the shift state during the
    // press. The resize is reported within SetWidth, with no event loop run in between.
    EXPECT_EQ(seen, QStringList({"down 0 1 12,7", "up 0 12,7", "resize 400"}));
}

// A group only a line high (the designer's look choice) still shows every button
// whole; a taller one spreads its rows over its height.
TEST_F(ControlsTest, RadioGroupButtonsFitInsideTheGroupWhateverItsHeight)
{
    struct Case {
        int width, height, columns;
    };
    // Three buttons in three columns make one row, tried at heights 25 and 60; in one column they
    // make three rows, which share the 90.
    for (const Case& c : {Case{180, 25, 3}, Case{300, 60, 3}, Case{120, 90, 1}}) {
        SCOPED_TRACE(c.height);
        auto* group = make<TRadioGroup>();
        group->SetBounds(10, 10, c.width, c.height);
        group->SetColumns(c.columns);
        group->Items()->SetText("无\r\n普通\r\n反白");
        settle();
        const QRect inside = group->Widget()->contentsRect();
        const auto buttons = group->Widget()->findChildren<QRadioButton*>();
        ASSERT_EQ(buttons.size(), 3);
        for (QRadioButton* b : buttons) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_TRUE(b->isVisible());
            // A button's geometry is relative to its parent, the same coordinates as the contents
            // rectangle, so the two can be compared directly.
            EXPECT_TRUE(inside.contains(b->geometry())) << b->geometry().y() << "+" << b->geometry().height();
            // Lying inside the group is not enough, as a button squeezed flat would pass that too;
            // it must be at least as high as the style's round indicator.
            EXPECT_GE(b->height(), b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, b));
        }
    }
}
