// The event rules the windows rely on: one table of cases per rule, driven as a user
// drives the controls or as code sets them.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ControlsFixture.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "Typing.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

namespace {
// Checks which handlers run, how often and in what order, when controls are changed by code and
// when simulated mouse clicks and keys change them. Most tests walk a table of cases. A case gets
// fresh controls on the fixture's window, brought to a start state before its handlers count
// anything, then its action runs and the end state and the recorded events are compared. Events go
// into local counters or the fixture's log, and the messages of handler exceptions into its
// errors. Where a close-up or a synthetic key is involved, settle() has to run before the
// comparison, because these are posted and not run at once.
void clickOn(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
{
    // rect() is in the widget's own coordinates, so its centre is right wherever the control
    // stands in the window.
    QTest::mouseClick(w, button, Qt::NoModifier, w->rect().center());
}

// The user opens a combo box's list with its arrow button.
void openByArrow(TComboBox* box)
{
    QWidget* w = box->Widget();
    // Four pixels in from the right edge, at half height, is on the arrow; a box 145 wide is
    // clicked at x = 141. A click further left would land in the text field and open nothing.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 4, w->height() / 2));
}

// The user selects the box's whole text and types another over it.
void retype(TComboBox* box, const char* text)
{
    // With all the text selected the first character replaces it in the same change, so no
    // separate change is counted for the removal: 天津市 typed over 北京市 gives three changes, one for
    // each character.
    static_cast<QComboBox*>(box->Widget())->lineEdit()->selectAll();
    typeInto(box->Widget(), QString::fromUtf8(text));
}
}  // namespace

// An edit reports a change of its text whoever made it, which is where it differs from the combo
// box below. What counts is that the text differs afterwards, so setting "x" over "x" is silent.
TEST_F(ControlsTest, EditChangeRunsOnEveryChangeTypedOrSetByCode)
{
    struct Case {
        const char* name;
        QString start;
        std::function<void(TEdit*)> act;
        QString text;
        int changes;
    };
    // Two keys make two changes, so "ab" counts 2. The backspace case also shows that SetFocus()
    // leaves the text unselected with the cursor at its end: with "xy" selected, the key would
    // leave "" and not "x".
    const Case cases[] = {
        {"typed", "", [](TEdit* e) { QTest::keyClicks(e->Widget(), "ab"); }, "ab", 2},
        {"backspace typed", "xy", [](TEdit* e) { QTest::keyClick(e->Widget(), Qt::Key_Backspace); }, "x", 1},
        {"set by code", "x", [](TEdit* e) { e->SetText("yz"); }, "yz", 1},
        {"cleared by code", "x", [](TEdit* e) { e->Clear(); }, "", 1},
        {"same text set again", "x", [](TEdit* e) { e->SetText("x"); }, "x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = make<TEdit>();
        // Set before OnChange is attached, or the start text would be counted as a change itself.
        edit->SetText(c.start);
        edit->SetFocus();
        int changes = 0;
        edit->OnChange = [&](TObject* sender) { EXPECT_EQ(sender, edit); ++changes; };
        c.act(edit);
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(changes, c.changes);
    }
}

// Text, index and items set by code run no handler at all. Typing runs OnChange once a character
// and no OnSelect, even when the typed text ends up equal to an item; a pick runs OnChange and
// then OnSelect.
TEST_F(ControlsTest, ComboChangeRunsOnlyOnUserTypingOrPicking)
{
    struct Case {
        const char* name;
        std::function<void(TComboBox*)> act;
        QString text;
        int index;
        QStringList events;
    };
    auto openList = [](TComboBox* b) { openByArrow(b); };
    // Once the list is open its keys belong to the view inside it, so they are sent there and not
    // to the box.
    auto listKey = [](TComboBox* b, Qt::Key key) { QTest::keyClick(static_cast<QComboBox*>(b->Widget())->view(), key); };
    // Text that equals an item selects it, whether set or typed: 上海市 set by code gives index 1,
    // and 天津市 typed over item 0 gives 2, while 南京 matches nothing and gives -1. In the open list
    // two Downs from no selection reach row 1, and Return picks it. Escape still brings the
    // close-up, with the index left at -1.
    const Case cases[] = {
        {"text set by code", [](TComboBox* b) { b->SetText("上海市"); }, "上海市", 1, {}},
        {"index set by code", [](TComboBox* b) { b->SetItemIndex(2); }, "天津市", 2, {}},
        {"index -1 set by code", [](TComboBox* b) { b->SetItemIndex(1); b->SetItemIndex(-1); }, "", -1, {}},
        {"items changed by code keep the text",
         [](TComboBox* b) { b->SetText("江苏"); b->Items()->Clear(); b->Items()->Add("南京市"); }, "江苏", -1, {}},
        {"typed", [](TComboBox* b) { QTest::keyClicks(b->Widget(), "ab"); }, "ab", -1, {"Change", "Change"}},
        {"typed over a pick: the item typed", [](TComboBox* b) { b->SetItemIndex(0); retype(b, "天津市"); }, "天津市", 2,
         {"Change", "Change", "Change"}},
        {"typed over a pick: no item", [](TComboBox* b) { b->SetItemIndex(0); retype(b, "南京"); }, "南京", -1,
         {"Change", "Change"}},
        {"typed after the style was set again",
         [](TComboBox* b) { b->SetStyle(csDropDown); QTest::keyClicks(b->Widget(), "ab"); }, "ab", -1, {"Change", "Change"}},
        {"picked with the arrow key", [](TComboBox* b) { QTest::keyClick(b->Widget(), Qt::Key_Down); },
         "北京市", 0, {"Change", "Select"}},
        {"picked in the open list",
         [&](TComboBox* b) { openList(b); listKey(b, Qt::Key_Down); listKey(b, Qt::Key_Down); listKey(b, Qt::Key_Return); },
         "上海市", 1, {"DropDown", "Change", "Select", "CloseUp 1"}},
        {"list closed without a pick",
         [&](TComboBox* b) { openList(b); listKey(b, Qt::Key_Escape); }, "", -1, {"DropDown", "CloseUp -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = make<TComboBox>();
        box->Items()->SetText("北京市\r\n上海市\r\n天津市");
        // A plain QComboBox makes the first item put into it current; this box has to stay without
        // a selection, and the expected indexes of -1 build on that.
        ASSERT_EQ(box->ItemIndex(), -1);
        box->SetFocus();
        log.clear();
        box->OnChange = logs("Change");
        box->OnSelect = logs("Select");
        box->OnDropDown = logs("DropDown");
        // Logs the index as the handler finds it: "CloseUp 1" proves that the pick is already in
        // place when the list reports that it has closed.
        box->OnCloseUp = [&](TObject*) { log << QString("CloseUp %1").arg(box->ItemIndex()); };
        c.act(box);
        // The close-up is posted, so without this round the log would end before it.
        settle();
        EXPECT_EQ(box->Text(), c.text);
        EXPECT_EQ(box->ItemIndex(), c.index);
        EXPECT_EQ(log, c.events);
        EXPECT_FALSE(box->DroppedDown());
    }
}

// The handler has to run before the list is shown, because programs fill the list there on demand.
TEST_F(ControlsTest, ComboDropDownFillsTheListBeforeItOpens)
{
    auto* box = make<TComboBox>();
    box->SetText("江苏省");
    // Fills an empty list only, so a second opening would keep the entries that are there.
    box->OnDropDown = [&](TObject*) {
        if (box->Items()->Count() == 0) box->Items()->SetText("南京市\r\n苏州市");
    };
    openByArrow(box);
    // The open view's own model is counted, not Items(), to show that the rows put in by the
    // handler have reached the list the user sees.
    auto* view = static_cast<QComboBox*>(box->Widget())->view();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(box->Text(), "江苏省");  // filling the list leaves the typed text alone
    // Closes the list again, so that the window is not torn down under an open popup.
    QTest::keyClick(view, Qt::Key_Escape);
}

// A drop-down handler closes the box's own list with a synthetic Enter, whether or not the
// list holds entries, and the close-up follows.
TEST_F(ControlsTest, SyntheticEnterClosesTheBoxsOwnList)
{
    // Run once with no entries and once with two: the Enter has to close the list in both cases,
    // and with entries present it must not pick one.
    for (const QString& items : {QString(), QString("北京市\r\n上海市")}) {
        SCOPED_TRACE(items.toStdString());
        auto* box = make<TComboBox>();
        box->Items()->SetText(items);
        log.clear();
        // The Enter is sent while OnDropDown is still running, which is before the list opens. It
        // can close the list only because it is delivered later.
        box->OnDropDown = [&](TObject*) { log << "DropDown"; sendEnter(box); };
        box->OnCloseUp = logs("CloseUp");
        box->OnChange = logs("Change");
        openByArrow(box);
        settle();
        // A second round, because the work comes in two steps: the posted Enter closes the list,
        // and that in turn posts the close-up.
        settle();
        EXPECT_FALSE(static_cast<QComboBox*>(box->Widget())->view()->isVisible());
        // No "Change" may appear, and the index below stays -1: this Enter closes the list without
        // choosing an entry.
        EXPECT_EQ(log, QStringList({"DropDown", "CloseUp"}));
        EXPECT_EQ(box->ItemIndex(), -1);
    }
}

// A window freed while one of its boxes shows its list (a handler closing it, the
// program ending): the list goes with the box and no handler of the freed box runs.
TEST_F(ControlsTest, ComboFreedWithItsListOpenRunsNothingMore)
{
    auto* box = make<TComboBox>();
    box->Items()->SetText("北京市\r\n上海市");
    box->OnCloseUp = logs("CloseUp");
    box->OnChange = logs("Change");
    openByArrow(box);
    QAbstractItemView* view = static_cast<QComboBox*>(box->Widget())->view();
    ASSERT_TRUE(view->isVisible());
    // A QPointer becomes null when its object is destroyed, so the test can ask about the view
    // after the box has gone without touching freed memory.
    QPointer<QAbstractItemView> list(view);

    delete box;
    // A close-up still waiting for the freed box would run here and show up in the log or the
    // errors.
    settle();

    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// Code moves the tab silently. A user's click on another tab asks OnChanging first, and OnChange
// follows only if that handler allows it; a click on the selected tab asks nothing.
TEST_F(ControlsTest, TabIndexFromCodeRunsNoChangeAndUserClicksDo)
{
    struct Case {
        const char* name;
        std::function<void(TTabControl*, bool& refuse)> act;
        int index;
        QStringList events;
    };
    // Takes the tool buttons in the order in which they are children of the control, so that order
    // has to be the order of the tabs.
    auto clickTab = [](TTabControl* t, int i) { clickOn(t->Widget()->findChildren<QToolButton*>().at(i)); };
    // Three tabs have the indexes 0 to 2, so 3 is past the last and selects none, giving -1; the
    // radio group below takes its last item instead. A refused click logs "Changing" alone and
    // stays on tab 0.
    const Case cases[] = {
        {"set by code", [](TTabControl* t, bool&) { t->SetTabIndex(2); }, 2, {}},
        {"-1 selects no tab", [](TTabControl* t, bool&) { t->SetTabIndex(-1); }, -1, {}},
        {"past the last selects no tab", [](TTabControl* t, bool&) { t->SetTabIndex(3); }, -1, {}},
        {"user clicks another tab", [&](TTabControl* t, bool&) { clickTab(t, 1); }, 1, {"Changing", "Change"}},
        {"user clicks the selected tab", [&](TTabControl* t, bool&) { clickTab(t, 0); }, 0, {}},
        {"user click refused", [&](TTabControl* t, bool& refuse) { refuse = true; clickTab(t, 2); }, 0, {"Changing"}},
        {"user clicks with no tab selected", [&](TTabControl* t, bool&) { t->SetTabIndex(-1); clickTab(t, 0); },
         0, {"Changing", "Change"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tabs = make<TTabControl>();
        tabs->SetBounds(0, 0, 400, 60);
        tabs->Tabs()->SetText(" 全部\r\n未打印\r\n已打印");
        ASSERT_EQ(tabs->TabIndex(), 0);  // the first tab put in is selected
        bool refuse = false;
        log.clear();
        // refuse is captured by reference, since the case's action sets it after the handler is
        // attached and just before it clicks.
        tabs->OnChanging = [&](TObject*, bool& allow) { log << "Changing"; allow = !refuse; };
        tabs->OnChange = logs("Change");
        c.act(tabs, refuse);
        EXPECT_EQ(tabs->TabIndex(), c.index);
        EXPECT_EQ(log, c.events);
        const auto buttons = tabs->Widget()->findChildren<QToolButton*>();
        // The buttons have to agree with TabIndex(): exactly the selected one is down, and with an
        // index of -1 none is, as i == -1 holds for no button.
        for (int i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->isChecked(), i == c.index) << i;
    }
}

// OnClick follows the state and not the cause: a tick changed by code runs it just as a user's
// click does, and setting the state the box already has does not.
TEST_F(ControlsTest, CheckBoxSetFromCodeClicksWhenTheStateChanges)
{
    struct Case {
        const char* name;
        bool start;
        std::function<void(TCheckBox*)> act;
        bool checked;
        int clicks;
    };
    const Case cases[] = {
        {"ticked by code", false, [](TCheckBox* c) { c->SetChecked(true); }, true, 1},
        {"unticked by code", true, [](TCheckBox* c) { c->SetChecked(false); }, false, 1},
        {"ticked again", true, [](TCheckBox* c) { c->SetChecked(true); }, true, 0},
        {"unticked again", false, [](TCheckBox* c) { c->SetChecked(false); }, false, 0},
        {"user click", false, [](TCheckBox* c) { clickOn(c->Widget()); }, true, 1},
        {"user click on a ticked box", true, [](TCheckBox* c) { clickOn(c->Widget()); }, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = make<TCheckBox>();
        box->SetCaption("打印后提示发货");
        // The start state goes in before OnClick is attached; for the cases that start ticked this
        // would otherwise add one click.
        box->SetChecked(c.start);
        int clicks = 0;
        box->OnClick = [&](TObject*) { ++clicks; };
        c.act(box);
        EXPECT_EQ(box->Checked(), c.checked);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// OnClick means that another item has become selected, by code or by the user. Clearing the
// selection with -1 is a change too, but a silent one.
TEST_F(ControlsTest, RadioGroupClicksOnlyWhenTheSelectionMovesToAnItem)
{
    struct Case {
        const char* name;
        int start;
        std::function<void(TRadioGroup*)> act;
        int index;
        int clicks;
    };
    auto userPicks = [](TRadioGroup* g, int i) { clickOn(g->Widget()->findChildren<QRadioButton*>().at(i)); };
    // An index past the end is cut to the last item before it is compared with the current one.
    // With three items 7 becomes 2, which from -1 is a move and one click; 9 also becomes 2, which
    // from 2 is no move and no click.
    const Case cases[] = {
        {"set from none", -1, [](TRadioGroup* g) { g->SetItemIndex(1); }, 1, 1},
        {"set to another", 0, [](TRadioGroup* g) { g->SetItemIndex(2); }, 2, 1},
        {"set to the same", 1, [](TRadioGroup* g) { g->SetItemIndex(1); }, 1, 0},
        {"-1 selects nothing silently", 1, [](TRadioGroup* g) { g->SetItemIndex(-1); }, -1, 0},
        {"past the last selects the last", -1, [](TRadioGroup* g) { g->SetItemIndex(7); }, 2, 1},
        {"past the last when on the last", 2, [](TRadioGroup* g) { g->SetItemIndex(9); }, 2, 0},
        {"user picks another", 0, [&](TRadioGroup* g) { userPicks(g, 2); }, 2, 1},
        {"user picks the selected", 2, [&](TRadioGroup* g) { userPicks(g, 2); }, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* group = make<TRadioGroup>();
        group->SetBounds(0, 0, 300, 60);
        // One column for each of the three items keeps the buttons side by side in a group only 60
        // high, where the clicks have to hit them.
        group->SetColumns(3);
        group->Items()->SetText("无\r\n普通\r\n反白");
        group->SetItemIndex(c.start);
        int clicks = 0;
        group->OnClick = [&](TObject*) { ++clicks; };
        c.act(group);
        EXPECT_EQ(group->ItemIndex(), c.index);
        EXPECT_EQ(clicks, c.clicks);
        const auto buttons = group->Widget()->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->isChecked(), i == c.index) << i;
    }
    // With no items there is no last one to fall back on: index 0 leaves -1, and the handler must
    // not run.
    auto* empty = make<TRadioGroup>();
    empty->OnClick = [](TObject*) { ADD_FAILURE() << "an empty group has nothing to select"; };
    empty->SetItemIndex(0);
    EXPECT_EQ(empty->ItemIndex(), -1);
}

// Checking a button by code runs its OnClick once, when the state changes. Unchecking it is
// silent, both from code and when the other button takes the tick. A user's click moves the focus
// first, so OnEnter comes before OnClick.
TEST_F(ControlsTest, RadioButtonCheckedFromCodeClicksAndEnterRunsOnFocus)
{
    struct Case {
        const char* name;
        std::function<void(TRadioButton* a, TRadioButton* b)> act;
        bool aChecked, bChecked;
        QStringList events;
    };
    const Case cases[] = {
        {"checked by code", [](auto* a, auto*) { a->SetChecked(true); }, true, false, {"a Click"}},
        {"checked again", [](auto* a, auto*) { a->SetChecked(true); a->SetChecked(true); }, true, false, {"a Click"}},
        {"unchecked by code", [](auto* a, auto*) { a->SetChecked(true); a->SetChecked(false); }, false, false, {"a Click"}},
        {"the other checked by code", [](auto* a, auto* b) { a->SetChecked(true); b->SetChecked(true); }, false, true,
         {"a Click", "b Click"}},
        {"user clicks", [](auto*, auto* b) { clickOn(b->Widget()); }, false, true, {"b Enter", "b Click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Buttons on one parent exclude each other, so each case has a panel of its own; on a
        // shared one the buttons of earlier cases would join in.
        auto* panel = make<TPanel>();
        auto* a = make<TRadioButton>(panel);
        auto* b = make<TRadioButton>(panel);
        b->SetTop(30);
        log.clear();
        // logs() keeps a copy of its text, so the handlers do not depend on the loop's temporary
        // names.
        for (auto [r, name] : {std::pair{a, QString("a")}, std::pair{b, QString("b")}}) {
            r->OnClick = logs(name + " Click");
            r->OnEnter = logs(name + " Enter");
        }
        c.act(a, b);
        EXPECT_EQ(a->Checked(), c.aChecked);
        EXPECT_EQ(b->Checked(), c.bChecked);
        EXPECT_EQ(log, c.events);
        delete panel;
    }
}

// Click() from code runs the handler directly (its exception reaches the caller); a user's
// click runs it through the exception dialog.
TEST_F(ControlsTest, ClickRunsOnClickOfEveryKindOfButton)
{
    struct Case {
        const char* name;
        std::function<TControl*()> create;
    };
    const Case cases[] = {
        {"TButton", [&] { return make<TButton>(); }},
        {"TBitBtn", [&] { return make<TBitBtn>(); }},
        {"TSpeedButton", [&] { return make<TSpeedButton>(); }},
        {"TLabel", [&] { return make<TLabel>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TControl* button = c.create();
        button->SetBounds(10, 10, 80, 24);
        int clicks = 0;
        button->OnClick = [&](TObject* sender) { EXPECT_EQ(sender, button); ++clicks; };
        button->Click();
        clickOn(button->Widget());
        // One click from code and one from the mouse, both with the button itself as the sender.
        EXPECT_EQ(clicks, 2);

        errors.clear();
        button->OnClick = [](TObject*) { throw Exception("无此权限，请用主账号登录！"); };
        EXPECT_THROW(button->Click(), Exception);
        clickOn(button->Widget());
        // Exactly one message for two failing clicks: the one from code threw to its caller and
        // told the dialog nothing, the mouse click told the dialog.
        EXPECT_EQ(errors, QStringList{"无此权限，请用主账号登录！"});
    }
    TMenuItem item(nullptr);
    int clicks = 0;
    item.OnClick = [&](TObject*) { ++clicks; };
    item.Click();
    EXPECT_EQ(clicks, 1);
}

// OnExit belongs to the panel as a whole: it runs when the focus leaves the panel and all it
// holds, not when it moves from the panel to a child.
TEST_F(ControlsTest, PanelExitRunsWhenTheFocusLeavesItHidingIncluded)
{
    struct Case {
        const char* name;
        std::function<void(TPanel*, TEdit* inner, TLabel* label, TEdit* outer)> act;
        int exits;
        bool visible;
    };
    // A label takes no focus when clicked, so that click leaves the focus in the panel. In the
    // last case the focus goes to the inner edit first and then out by the hiding, which makes one
    // exit and not two.
    const Case cases[] = {
        {"focus set outside", [](auto*, auto*, auto*, TEdit* outer) { outer->SetFocus(); }, 1, true},
        {"user clicks outside", [](auto*, auto*, auto*, TEdit* outer) { clickOn(outer->Widget()); }, 1, true},
        {"panel hidden", [](TPanel* p, auto*, auto*, auto*) { p->Hide(); }, 1, false},
        {"focus moves within", [](auto*, TEdit* inner, auto*, auto*) { inner->SetFocus(); }, 0, true},
        {"user clicks a label inside", [](auto*, auto*, TLabel* label, auto*) { clickOn(label->Widget()); }, 0, true},
        {"hidden after the focus moved inside", [](TPanel* p, TEdit* inner, auto*, auto*) { inner->SetFocus(); p->Hide(); },
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* outer = make<TEdit>();
        auto* panel = make<TPanel>();
        panel->SetBounds(0, 40, 300, 100);
        auto* inner = make<TEdit>(panel);
        auto* label = make<TLabel>(panel);
        label->SetCaption("北京");
        label->SetTop(40);
        panel->SetFocus();
        // Unless the focus starts inside the panel it cannot leave it, and the cases that expect
        // no exit would pass without testing anything.
        ASSERT_TRUE(panel->containsFocus(QApplication::focusWidget()));
        int exits = 0;
        panel->OnExit = [&](TObject*) { ++exits; };
        c.act(panel, inner, label, outer);
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(panel->Visible(), c.visible);
        delete panel;
        delete outer;
    }
}

// A failing OnChange is reported in the same way whether a key or code caused it: SetText()
// returns normally, unlike Click() on a button. The message arrives with its outer spaces kept,
// and the text stays changed.
TEST_F(ControlsTest, HandlerExceptionsReachTheExceptionDialog)
{
    auto* edit = make<TEdit>();
    edit->SetFocus();
    edit->OnChange = [](TObject*) { throw Exception("   验证码错误！  "); };
    QTest::keyClicks(edit->Widget(), "a");
    edit->SetText("b");
    EXPECT_EQ(errors, QStringList({"   验证码错误！  ", "   验证码错误！  "}));
    EXPECT_EQ(edit->Text(), "b");
}
