#pragma once
// Page controls, tab rows, progress bars, up-down arrows and date pickers.
#include "Controls.h"
#include "SysUtils.h"

class QDateEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class TEdit;
class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pc);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int PageIndex() const;

private:
    TPageControl* pageControl_ = nullptr;
    QString caption_;
    bool tabVisible_ = true;
};

// Pages on top of each other; the tab row shows only while some page's tab is visible.
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    int PageCount() const { return int(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(size_t(index)); }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);

private:
    friend class TTabSheet;
    QTabWidget* tabs() const;
    void addPage(TTabSheet* page);
    void removePage(TTabSheet* page);
    void updateTab(TTabSheet* page);
    std::vector<TTabSheet*> pages_;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A row of flat tab buttons that wraps into as many rows as its width needs.
// Setting TabIndex from code runs nothing; -1 selects no tab. A user's click on another
// tab runs OnChanging (which may refuse) and then OnChange.
class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;
    TControlStrings* Tabs() { return tabs_.get(); }
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int index);
    int RowCount();

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

private:
    friend class TabItems;
    friend class TabRow;
    void rebuild();
    void relayout();
    void userClicked(int index);
    void showSelection();
    std::unique_ptr<TControlStrings> tabs_;
    std::vector<QToolButton*> buttons_;
    int tabIndex_ = -1;
    int rows_ = 0;
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);

private:
    QProgressBar* bar() const;
};

enum TUDOrientation { udVertical, udHorizontal };
enum TUpDownDirection { updNone, updUp, updDown };
using TUDChangingEventEx = std::function<void(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction)>;

// A pair of arrows. Each press runs OnChangingEx with the direction and the position it
// would lead to (held within Min..Max), also at the ends of the range; when allowed, the
// position moves and an associated edit shows it.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int Increment() const { return increment_; }
    void SetMin(int v) { min_ = v; }
    void SetMax(int v) { max_ = v; }
    void SetPosition(int v);
    void SetIncrement(int v) { increment_ = v; }
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation o);
    TEdit* Associate() const { return associate_; }
    void SetAssociate(TEdit* edit);

    TUDChangingEventEx OnChangingEx;

private:
    void press(TUpDownDirection direction);
    QToolButton* up_;
    QToolButton* down_;
    TEdit* associate_ = nullptr;
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    TUDOrientation orientation_ = udVertical;
};

// A date box with a drop-down calendar; OnChange runs when the user changes the date.
class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* AOwner);
    // The date at midnight.
    TDateTime Date() const;
    void SetDate(TDateTime date);

    TNotifyEvent OnChange;

private:
    QDateEdit* edit() const;
    bool settingFromCode_ = false;
};
