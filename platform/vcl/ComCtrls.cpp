/*
 * Builds page, tab row, progress, up-down and date controls on Qt widgets. User input arrives as
 * Qt signals and reaches the On... handlers through RunHandler, while the setters called from code
 * run none of them. In the page control, pages_ and Qt's tabs share one index, so both must change
 * together. In the tab row, TabItems holds the texts and shifts tabIndex_; rebuild() then makes
 * the buttons anew, relayout() wraps them into rows and showSelection() marks the selected one.
 */
#include "ComCtrls.h"
#include "StdCtrls.h"
#include <QBoxLayout>
#include <QDateEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

// ---- TTabSheet and TPageControl

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {}

void TTabSheet::SetPageControl(TPageControl* pc)
{
    if (pageControl_ == pc) return;
    // removePage() finds the page through pageControl_, so this must run while it still names the
    // old control. addPage() needs it to name the new one already.
    if (pageControl_) pageControl_->removePage(this);
    pageControl_ = pc;
    SetParent(pc);
    if (pc) pc->addPage(this);
}

void TTabSheet::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (pageControl_) pageControl_->updateTab(this);
}

void TTabSheet::SetTabVisible(bool v)
{
    tabVisible_ = v;
    if (pageControl_) pageControl_->updateTab(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    // A page that is not in the list gives the page count here, not -1.
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner, new QTabWidget) {}

QTabWidget* TPageControl::tabs() const { return static_cast<QTabWidget*>(widget_.data()); }

void TPageControl::addPage(TTabSheet* page)
{
    // The page must be in pages_ before updateTab(), which looks up its index there.
    pages_.push_back(page);
    tabs()->addTab(page->Widget(), page->Caption());
    updateTab(page);
}

void TPageControl::removePage(TTabSheet* page)
{
    const int i = page->PageIndex();
    // The upper bound catches a page missing from pages_, which would make the erase below run
    // past the end.
    if (i < 0 || i >= PageCount()) return;
    tabs()->removeTab(i);
    pages_.erase(pages_.begin() + i);
}

void TPageControl::updateTab(TTabSheet* page)
{
    const int i = page->PageIndex();
    tabs()->setTabText(i, page->Caption());
    tabs()->tabBar()->setTabVisible(i, page->TabVisible());
    // With every tab hidden the whole bar goes, so the pages show without an empty strip above
    // them.
    const bool anyTab = std::any_of(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->TabVisible(); });
    tabs()->tabBar()->setVisible(anyTab);
}

TTabSheet* TPageControl::ActivePage() const
{
    const int i = tabs()->currentIndex();
    return i >= 0 && i < PageCount() ? pages_[size_t(i)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A page of another control is ignored: its index would select an unrelated page here.
    if (page && page->PageControl() == this) tabs()->setCurrentIndex(page->PageIndex());
}

int TPageControl::ActivePageIndex() const { return tabs()->currentIndex(); }
void TPageControl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < PageCount()) tabs()->setCurrentIndex(index);
}

// ---- TTabControl

class TabRow : public QWidget {
public:
    explicit TabRow(TTabControl* owner) : owner_(owner) {}

protected:
    // Where the tabs wrap depends on the width, so each resize places them again.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        owner_->relayout();
    }

private:
    TTabControl* owner_;
};

// Tabs keep their selection by position as the framework's tab row does: the first tab
// put into an empty row is selected, an insert before the selection moves it along, and
// deleting the selected tab leaves none selected. None of this runs a handler.
class TabItems : public TControlStrings {
public:
    explicit TabItems(TTabControl* owner) : owner_(owner) {}

protected:
    int count() const override { return int(tabs_.size()); }
    QString get(int index) const override { return tabs_.at(index); }
    void insert(int index, const QString& s) override
    {
        // With tab 1 selected, an insert at 1 makes the selection 2, still the same tab; an insert
        // at 2 leaves it at 1. This is settled before rebuild(), which marks the buttons from it.
        int& sel = owner_->tabIndex_;
        if (tabs_.isEmpty()) sel = 0;
        else if (sel >= 0 && index <= sel) ++sel;
        tabs_.insert(index, s);
        owner_->rebuild();
    }
    void remove(int index) override
    {
        // With tab 2 selected, removing tab 0 makes the selection 1; removing tab 2 makes it -1.
        int& sel = owner_->tabIndex_;
        if (index == sel) sel = -1;
        else if (index < sel) --sel;
        tabs_.removeAt(index);
        owner_->rebuild();
    }
    void clear() override
    {
        tabs_.clear();
        owner_->tabIndex_ = -1;
        owner_->rebuild();
    }

private:
    TTabControl* owner_;
    QStringList tabs_;
};

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner, nullptr)
{
    // The base was given no widget because the row needs this object, so the row is made and its
    // event filter installed here.
    widget_ = new TabRow(this);
    widget_->installEventFilter(receiver());
    tabs_ = std::make_unique<TabItems>(this);
}

TTabControl::~TTabControl() = default;

void TTabControl::SetTabIndex(int index)
{
    // An index out of range selects no tab.
    tabIndex_ = index >= 0 && index < tabs_->Count() ? index : -1;
    showSelection();
}

int TTabControl::RowCount()
{
    // Laid out first, so that the count fits the present width and tabs.
    relayout();
    return rows_;
}

void TTabControl::rebuild()
{
    for (QToolButton* b : buttons_) delete b;
    buttons_.clear();
    for (int i = 0; i < tabs_->Count(); ++i) {
        auto* b = new QToolButton(widget_);
        b->setText(tabs_->Strings(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // A child added to a parent already on screen stays hidden until it is shown.
        b->show();
        // The captured index stays right because every insert or removal makes all buttons anew.
        QObject::connect(b, &QToolButton::clicked, receiver(), [this, i] { userClicked(i); });
        buttons_.push_back(b);
    }
    relayout();
    showSelection();
}

void TTabControl::relayout()
{
    if (!widget_) return;
    // 23 pixels at 96 dpi, scaled in whole numbers: 144 dpi gives 34.
    const int rowHeight = 23 * widget_->logicalDpiY() / 96;
    const int width = widget_->width();
    int x = 0, y = 0;
    rows_ = buttons_.empty() ? 0 : 1;
    for (QToolButton* b : buttons_) {
        const int w = b->sizeHint().width();
        // With a width of 200 and tabs 90 wide, the second starts at 93 and fits (183), the third
        // would start at 186 and wraps. Testing x > 0 keeps a tab wider than the row from leaving
        // an empty row before it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight;
            ++rows_;
        }
        b->setGeometry(x, y, w, rowHeight - 2);
        x += w + 3;
    }
}

void TTabControl::showSelection()
{
    // setChecked() does not emit clicked, so marking the buttons never comes back into
    // userClicked().
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(int(i) == tabIndex_);
}

void TTabControl::userClicked(int index)
{
    // OnChanging runs while tabIndex_ is still the old tab and may refuse through allow; OnChange
    // runs once the new one is set and marked. A click on the selected tab runs neither.
    if (index != tabIndex_) {
        bool allow = true;
        if (OnChanging) RunHandler([&] { OnChanging(this, allow); });
        if (allow) {
            tabIndex_ = index;
            showSelection();
            if (OnChange) RunHandler([this] { OnChange(this); });
            return;
        }
    }
    showSelection();  // the clicked button toggled itself: put the marks back
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar)
{
    bar()->setRange(0, 100);
    // A new QProgressBar starts below its minimum, at -1, until a value is set.
    bar()->setValue(0);
    bar()->setTextVisible(false);
}

QProgressBar* TProgressBar::bar() const { return static_cast<QProgressBar*>(widget_.data()); }
int TProgressBar::Min() const { return bar()->minimum(); }
int TProgressBar::Max() const { return bar()->maximum(); }
int TProgressBar::Position() const { return bar()->value(); }
void TProgressBar::SetMin(int v) { bar()->setMinimum(v); }
void TProgressBar::SetMax(int v) { bar()->setMaximum(v); }
// QProgressBar ignores a value outside its range, so without the clamp 150 of 100 would leave the
// bar where it was.
void TProgressBar::SetPosition(int v) { bar()->setValue(std::clamp(v, Min(), Max())); }

// ---- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner, new QWidget)
{
    up_ = new QToolButton(widget_);
    down_ = new QToolButton(widget_);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(up_, &QToolButton::clicked, receiver(), [this] { press(updUp); });
    QObject::connect(down_, &QToolButton::clicked, receiver(), [this] { press(updDown); });
    new QBoxLayout(QBoxLayout::TopToBottom, widget_);
    widget_->layout()->setContentsMargins(0, 0, 0, 0);
    widget_->layout()->setSpacing(0);
    // Comes last, as it needs the layout and puts both buttons into it.
    SetOrientation(udVertical);
}

void TUpDown::SetOrientation(TUDOrientation o)
{
    orientation_ = o;
    auto* box = static_cast<QBoxLayout*>(widget_->layout());
    // Both buttons are taken out and added again because their order differs: up comes first when
    // vertical, last when horizontal, where it is the right arrow.
    box->removeWidget(up_);
    box->removeWidget(down_);
    if (o == udVertical) {
        box->setDirection(QBoxLayout::TopToBottom);
        up_->setArrowType(Qt::UpArrow);
        down_->setArrowType(Qt::DownArrow);
        box->addWidget(up_);
        box->addWidget(down_);
    } else {
        box->setDirection(QBoxLayout::LeftToRight);
        up_->setArrowType(Qt::RightArrow);
        down_->setArrowType(Qt::LeftArrow);
        box->addWidget(down_);
        box->addWidget(up_);
    }
}

void TUpDown::SetPosition(int v)
{
    // std::clamp needs ordered bounds, and min_ may be above max_: with 10 and 0, a value of 12
    // becomes 10.
    position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (associate_) associate_->SetText(QString::number(position_));
}

void TUpDown::SetAssociate(TEdit* edit)
{
    associate_ = edit;
    // Shows the current position in the new edit at once; with null there is nothing to write to.
    SetPosition(position_);
}

void TUpDown::press(TUpDownDirection direction)
{
    const int step = direction == updUp ? increment_ : -increment_;
    // Clamped before the handler is asked, so it sees the value that would be set: from 99 in
    // steps of 5 with a maximum of 100 it is offered 100.
    const int next = std::clamp(position_ + step, std::min(min_, max_), std::max(min_, max_));
    bool allow = true;
    if (OnChangingEx) RunHandler([&] { OnChangingEx(this, allow, short(next), direction); });
    if (allow) SetPosition(next);
}

// ---- TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner, new QDateEdit)
{
    edit()->setCalendarPopup(true);
    edit()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Set before the signal is connected, so the starting date runs no handler.
    edit()->setDate(QDate::currentDate());
    QObject::connect(edit(), &QDateEdit::dateChanged, receiver(), [this] {
        if (!settingFromCode_ && OnChange) RunHandler([this] { OnChange(this); });
    });
}

QDateEdit* TDateTimePicker::edit() const { return static_cast<QDateEdit*>(widget_.data()); }
TDateTime TDateTimePicker::Date() const { return TDateTime::FromQDateTime(QDateTime(edit()->date(), QTime(0, 0))); }

void TDateTimePicker::SetDate(TDateTime date)
{
    // setDate() emits dateChanged before it returns, so the flag covers just this call and
    // OnChange is left to the user's changes. The time of day is dropped.
    settingFromCode_ = true;
    edit()->setDate(date.ToQDateTime().date());
    settingFromCode_ = false;
}
