// The main window's frame: the top bar that switches the six pages, and the layout
// of the head panels when the window changes size.
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "MakeControls.h"
#include "Rights.h"
#include "TForm1.h"
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace {
// The framework shows a control's hint only while its ShowHint is on; a control
// whose "showHint" property is false here swallows the tooltip request instead.
class HintSwitch : public QObject {
    Q_OBJECT // findChild tells it from the widget's other children by its class

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::ToolTip && !watched->property("showHint").toBool();
    }
};

// Runs an action whenever the watched widget changes size.
class ResizeRelay : public QObject {
    Q_OBJECT

public:
    ResizeRelay(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

// The settings page's controls stand at fixed places: while it is shown, the window's
// surface is as large as they reach, so that a small window scrolls to them instead of
// cutting them off. The other pages fit their lists to the window's height.
void fitSurfaceToPage(TForm1* f)
{
    QWidget* surface = f->ClientWidget();
    if (f->PageControl1->ActivePage() != f->TabSheet2) {
        surface->setMinimumHeight(0);
        return;
    }
    QWidget* page = f->TabSheet2->Widget();
    const QPoint reach = page->mapTo(surface, page->childrenRect().bottomRight());
    // The page control's frame and a margin lie between the controls and the edge.
    const int margin = scaled(12);
    surface->setMinimumSize(std::max(surface->minimumWidth(), reach.x() + margin), reach.y() + margin);
}

void setShowHint(TControl* control, bool show)
{
    QWidget* widget = control->Widget();
    if (!widget->findChild<HintSwitch*>(QString(), Qt::FindDirectChildrenOnly))
        widget->installEventFilter(new HintSwitch(widget));
    widget->setProperty("showHint", show);
}
}

void TForm1::createFrame()
{
    // The top bar spans the window; the pictures move onto it where they are.
    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, Width(), 46);
    for (TImage* picture : {Image1, Image2, Image3, Image4, Image5, Image6}) picture->SetParent(Panel2);
    struct Bar {
        TSpeedButton*& button;
        const char* name;
        TImage* picture;
        void (TForm1::*click)(TObject*);
    };
    const Bar bar[] = {{SpeedButton1, "SpeedButton1", Image1, &TForm1::SpeedButton1Click},
                       {SpeedButton2, "SpeedButton2", Image2, &TForm1::SpeedButton2Click},
                       {SpeedButton3, "SpeedButton3", Image3, &TForm1::SpeedButton3Click},
                       {SpeedButton44, "SpeedButton44", Image4, &TForm1::SpeedButton44Click},
                       {SpeedButton21, "SpeedButton21", Image5, &TForm1::SpeedButton21Click},
                       {SpeedButton26, "SpeedButton26", Image6, &TForm1::SpeedButton26Click}};
    for (const Bar& b : bar) {
        TImage* p = b.picture;
        b.button = makeControl<TSpeedButton>(this, Panel2, b.name, p->Left(), p->Top(), p->Width(), p->Height());
        // The picture beneath carries the caption and the mark: a hover panel would hide both.
        b.button->Widget()->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
        b.button->OnClick = [this, click = b.click](TObject* s) { (this->*click)(s); };
    }
    SpeedButton1->SetTag(1);  // the orders page is the one shown at start

    // Orders page head: the template strip in its scroll box, the action panel to its
    // right. It lies beneath the page's other controls, which share its strip.
    Panel1 = makeControl<TPanel>(this, TabSheet1, "Panel1", 0, 40, Width(), 36);
    Panel1->Widget()->lower();
    Panel61 = makeControl<TPanel>(this, Panel1, "Panel61", 0, 0, 1046, 36);
    ScrollBox1 = makeControl<TScrollBox>(this, Panel1, "ScrollBox1", 8, 0, 600, 36);
    TabControl1->SetParent(ScrollBox1);
    TabControl1->SetBounds(0, 0, 584, 30);
    Panel4 = makeControl<TPanel>(this, Panel1, "Panel4", 626, 0, 300, 36);
    Panel62 = makeControl<TPanel>(this, Panel1, "Panel62", 936, 0, 100, 36);
    // The delivery-note tabs and the 详单 button move with the action panel, so the
    // template strip widens and narrows beside them instead of running under them.
    makeLabel(this, Panel4, QStringLiteral("发货单："), 0, 6);
    TabControl5->SetParent(Panel4);
    TabControl5->SetBounds(56, 0, 160, 30);
    SpeedButton17->SetParent(Panel4);
    SpeedButton17->SetBounds(228, 0, 60, 28);

    // History page head, kept in step with the orders page's.
    ScrollBox2 = makeControl<TScrollBox>(this, TabSheet5, "ScrollBox2", 8, 8, 600, 36);
    TabControl3->SetParent(ScrollBox2);
    TabControl3->SetBounds(0, 0, 584, 30);
    Panel22 = makeControl<TPanel>(this, TabSheet5, "Panel22", 626, 8, 300, 36);
    DateTimePicker3 = makeControl<TDateTimePicker>(this, TabSheet5, "DateTimePicker3", 940, 12, 104, 24);
    DateTimePicker4 = makeControl<TDateTimePicker>(this, TabSheet5, "DateTimePicker4", 1050, 12, 104, 24);

    // Settings page: the goods box's rows and its save button.
    DataSetDriverEh2 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh2");
    DataSetDriverEh2->SetProviderDataSet(ADOQuery4);
    MemTableEh2 = makeData<TMemTableEh>(this, "MemTableEh2");
    MemTableEh2->SetDataDriver(DataSetDriverEh2);
    SpeedButton18 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton18", 880, 226, 60, 24);
    SpeedButton18->SetCaption(QStringLiteral("保存"));

    // Extensions page.
    SpeedButton35 = makeControl<TSpeedButton>(this, TabSheet3, "SpeedButton35", 16, 56, 100, 28);
    SpeedButton35->SetCaption(QStringLiteral("软件升级"));
    SpeedButton35->OnClick = [this](TObject* s) { SpeedButton35Click(s); };

    OnResize = [this](TObject* s) { FormResize(s); };
    // The pages take their size after the window: the orders page's own resize lays
    // its head out again, or the first layout keeps the page's size from before the
    // window was shown and the template strip stays narrow.
    TabSheet1->Widget()->installEventFilter(new ResizeRelay(TabSheet1->Widget(), [this] { FormResize(this); }));
}

void TForm1::releaseFrame()
{
    OnResize = nullptr;
    delete TabSheet1->Widget()->findChild<ResizeRelay*>(QString(), Qt::FindDirectChildrenOnly);
}

void TForm1::selectPageButton(TSpeedButton* button)
{
    struct Bar {
        TSpeedButton* button;
        TImage* picture;
        TTabSheet* page;
    };
    const Bar bar[] = {{SpeedButton1, Image1, TabSheet1},  {SpeedButton2, Image2, TabSheet2},
                       {SpeedButton3, Image3, TabSheet5},  {SpeedButton44, Image4, TabSheet6},
                       {SpeedButton21, Image5, TabSheet3}, {SpeedButton26, Image6, TabSheet4}};
    const Bar* selected = nullptr;
    for (const Bar& b : bar) {
        if (b.button == button) {
            selected = &b;
        } else if (b.button->Tag() == 1) {
            // The orders picture is the unmarked one unless it is the one to clear.
            TImage* unmarked = b.button == SpeedButton1 ? Image2 : Image1;
            b.picture->Canvas()->CopyRect(tabMarkRect, unmarked->Canvas(), tabMarkRect);
            b.button->SetTag(0);
        }
    }
    selected->button->SetTag(1);
    selected->picture->Canvas()->Brush()->SetColor(clWhite);
    selected->picture->Canvas()->FillRect(tabMarkRect);
    PageControl1->SetActivePage(selected->page);
    fitSurfaceToPage(this);
}

void TForm1::SpeedButton1Click(TObject*)
{
    if (senderChanged > 0) {
        if (Application->MessageBox(QStringLiteral("寄件信息已更改，是否保存？"), QStringLiteral("提示"), MB_YESNO) == IDYES)
            SpeedButton9->Click();
        else
            senderChanged = 0;
    }
    if (goodsChanged > 0) {
        goodsChanged = 0;
        if (Application->MessageBox(QStringLiteral("库存商品信息已更改，是否保存？"), QStringLiteral("提示"), MB_YESNO) ==
            IDYES)
            SpeedButton18->Click();
    }
    selectPageButton(SpeedButton1);
}

void TForm1::SpeedButton2Click(TObject*)
{
    if (!hasRight(Right::sysedit)) return;
    // The goods list is the archive's: once a road found the archive unusable it was
    // closed, and opening it again met the engine's own words. The page opens either way.
    if (!MemTableEh2->Active() && archiveReady()) onProgramDatabases([this] { MemTableEh2->Open(); });
    selectPageButton(SpeedButton2);
    goodsChanged = 0;
}

void TForm1::SpeedButton3Click(TObject*) { selectPageButton(SpeedButton3); }

void TForm1::FormResize(TObject*)
{
    // While the window is being freed its pages go one by one, and the page switch
    // that follows resizes what is left: there is nothing to lay out then.
    if (!PageControl1->ActivePage()) return;
    const int dpi = Screen->PixelsPerInch();
    // The top bar runs the width of the window's controls (wider than the window when
    // they scroll), the orders page's head its page's: every page has the shown page's
    // size, but only the shown one is resized at once.
    Panel2->SetWidth(ClientWidget()->width());
    Panel1->SetWidth(PageControl1->ActivePage()->ClientWidth());

    const bool narrow = Width() < scaled(1033);
    setShowHint(Edit22, narrow);
    setShowHint(SpeedButton33, narrow);

    // Right-aligned at every width: a narrow window that kept the places a wider one
    // gave would hold the panels beyond its edge.
    Panel4->SetLeft(Panel1->Width() - Panel4->Width() - Panel62->Width() - scaled(10));
    const int panel61Right = Panel61->Left() + Panel61->Width();
    if (Panel4->Left() > panel61Right) Panel4->SetLeft(panel61Right);
    ScrollBox1->SetWidth(Panel4->Left() - ScrollBox1->Left() - scaled(18));
    if (ScrollBox1->Width() < scaled(150)) {
        ScrollBox1->SetWidth(scaled(150));
        Panel4->SetLeft(ScrollBox1->Left() + ScrollBox1->Width() + scaled(18));
    }
    TabControl1->SetWidth(ScrollBox1->Width() - scaled(16));

    Panel22->SetLeft(Panel4->Left());
    ScrollBox2->SetWidth(ScrollBox1->Width());
    TabControl3->SetWidth(ScrollBox1->Width() - scaled(16));

    const int tabHeight = TabControl1->RowCount() * dpi * 23 / 96 + dpi * 30 / 96;
    TabControl1->SetHeight(tabHeight);
    TabControl3->SetHeight(tabHeight);

    Panel62->SetLeft(scaled(10) + Panel4->Left() + Panel4->Width());
}

#include "TForm1_frame.moc"
