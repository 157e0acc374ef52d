/*
 * Builds the design window in code and ties its parts to one DesignDocument. Buttons, the canvas
 * and the inspector change that document, and Redraw() then brings the canvas, the property table
 * and the buttons' states back in line with it. An edit in the table runs through
 * propertyEdited(), which checks the typed value before it opens an undo step. The flag showing_
 * separates the table's own refilling from the user's typing. Closing asks about unsaved changes
 * and depends on the result of Save().
 */
#include "DesignerForm.h"
#include "BandForm.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "PageSetupForm.h"
#include "TDataSet.h"
#include <QHeaderView>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
constexpr int ToolBarHeight = 34;
// The side panels keep fixed widths; the canvas gets what is left between them.
constexpr int FieldsWidth = 200;
constexpr int InspectorWidth = 260;

// Fields leave the panel as the bracket expression a memo prints them with.
class FieldTree : public QTreeWidget {
protected:
    // Only the first dragged item counts. The data set and "变量" headings carry no user data, so
    // dragging one gives an empty text. The caller takes over the returned object, as Qt expects
    // of mimeData().
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        auto* data = new QMimeData;
        if (!items.isEmpty()) data->setText(items.front()->data(0, Qt::UserRole).toString());
        return data;
    }
};

// The properties the inspector shows, in micrometres shown as millimetres.
enum Row { RowName, RowLeft, RowTop, RowWidth, RowHeight, RowText, RowFont, RowSize, RowCount };
// Indexed by Row, so the order here must follow the enum; the same holds for the values in
// showProperties().
const char* RowCaptions[] = {"名称", "左（毫米）", "上（毫米）", "宽（毫米）", "高（毫米）", "内容", "字体", "字号"};

// Three decimals show a micrometre exactly: 12345 becomes "12.345", which propertyEdited() turns
// back into 12345.
QString mm(int um) { return QString::number(um / 1000.0, 'f', 3); }

// Moves `left` on for the next button: 64 wide and a gap of 2, so a row begun at 6 continues at 72
// and 138. The order of the calls is therefore the order on the bar.
TButton* toolButton(DesignerForm* form, TWinControl* bar, const QString& caption, int& left)
{
    auto* b = new TButton(form);
    b->SetParent(bar);
    b->SetCaption(caption);
    b->SetBounds(left, 4, 64, 26);
    left += 66;
    return b;
}
}

DesignerForm::DesignerForm(TComponent* AOwner, Report& report) : TForm(AOwner), document_(report)
{
    SetCaption(QStringLiteral("模板设计"));
    SetBorderStyle(bsNone);
    SetBounds(0, 0, Screen->Width(), Screen->Height() - 30);
    TitleBar = new TPanel(this);
    TitleBar->SetParent(this);
    ToolBar = new TPanel(this);
    ToolBar->SetParent(this);
    int left = 6;
    InsertMemoButton = toolButton(this, ToolBar, QStringLiteral("插入文本"), left);
    InsertPictureButton = toolButton(this, ToolBar, QStringLiteral("插入图片"), left);
    InsertBarCodeButton = toolButton(this, ToolBar, QStringLiteral("插入条码"), left);
    InsertLineButton = toolButton(this, ToolBar, QStringLiteral("插入线条"), left);
    InsertRectangleButton = toolButton(this, ToolBar, QStringLiteral("插入方框"), left);
    UndoButton = toolButton(this, ToolBar, QStringLiteral("撤销"), left);
    RedoButton = toolButton(this, ToolBar, QStringLiteral("重做"), left);
    CopyButton = toolButton(this, ToolBar, QStringLiteral("复制"), left);
    PasteButton = toolButton(this, ToolBar, QStringLiteral("粘贴"), left);
    DeleteButton = toolButton(this, ToolBar, QStringLiteral("删除"), left);
    InsertBandButton = toolButton(this, ToolBar, QStringLiteral("插入栏"), left);
    AddPageButton = toolButton(this, ToolBar, QStringLiteral("新增页"), left);
    PriorPageButton = toolButton(this, ToolBar, QStringLiteral("上一页"), left);
    NextPageButton = toolButton(this, ToolBar, QStringLiteral("下一页"), left);
    PageSetupButton = toolButton(this, ToolBar, QStringLiteral("页面设置"), left);
    SaveButton = toolButton(this, ToolBar, QStringLiteral("保存"), left);
    CloseButton = toolButton(this, ToolBar, QStringLiteral("关闭"), left);

    Fields = new FieldTree;
    Fields->setHeaderLabel(QStringLiteral("插入字段"));
    Fields->setDragEnabled(true);
    FieldsPanel = new TWinControl(this, Fields);
    FieldsPanel->SetParent(this);
    auto* area = new QScrollArea;
    area->setBackgroundRole(QPalette::Dark);
    Canvas = new DesignCanvas(document_, nullptr);
    area->setWidget(Canvas);
    auto* canvasControl = new TWinControl(this, area);
    canvasControl->SetParent(this);
    Inspector = new QTableWidget(RowCount, 2);
    Inspector->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    Inspector->verticalHeader()->hide();
    Inspector->horizontalHeader()->setStretchLastSection(true);
    InspectorPanel = new TWinControl(this, Inspector);
    InspectorPanel->SetParent(this);

    // A hidden panel gives its width to the canvas. With both shown, a window 1280 wide leaves the
    // canvas 820, starting at 200; a window too small for the panels gives it 0, not a negative
    // size. canvasControl is a local pointer, so it is captured by value.
    OnResize = [=, this](TObject*) {
        const int body = TitleBarHeight + ToolBarHeight;
        const int bodyHeight = std::max(0, Height() - body);
        TitleBar->SetBounds(0, 0, Width(), TitleBarHeight);
        ToolBar->SetBounds(0, TitleBarHeight, Width(), ToolBarHeight);
        const int fields = FieldsPanel->Visible() ? FieldsWidth : 0;
        const int inspector = InspectorPanel->Visible() ? InspectorWidth : 0;
        FieldsPanel->SetBounds(0, body, FieldsWidth, bodyHeight);
        canvasControl->SetBounds(fields, body, std::max(0, Width() - fields - inspector), bodyHeight);
        InspectorPanel->SetBounds(Width() - InspectorWidth, body, InspectorWidth, bodyHeight);
    };
    OnResize(this);

    // The canvas reports its own changes, so only the table and the buttons have to follow here.
    Canvas->onChanged = [this] { showProperties(); };
    const std::pair<TButton*, ViewKind> inserts[] = {{InsertMemoButton, ViewKind::Memo},
                                                     {InsertPictureButton, ViewKind::Picture},
                                                     {InsertBarCodeButton, ViewKind::BarCode},
                                                     {InsertLineButton, ViewKind::Line},
                                                     {InsertRectangleButton, ViewKind::Rectangle}};
    for (const auto& insert : inserts) {
        // The kind is copied into the handler, which outlives the loop and its array. The
        // insertion point is 5 mm from the left and top, already on the 1 mm grid.
        insert.first->OnClick = [this, kind = insert.second](TObject*) {
            document_.insertView(kind, QPoint(5000, 5000));
            Redraw();
        };
    }
    UndoButton->OnClick = [this](TObject*) {
        document_.undo();
        Redraw();
    };
    RedoButton->OnClick = [this](TObject*) {
        document_.redo();
        Redraw();
    };
    // Copying leaves the template and the selection alone, so nothing is redrawn.
    CopyButton->OnClick = [this](TObject*) { document_.copySelection(); };
    PasteButton->OnClick = [this](TObject*) {
        document_.paste();
        Redraw();
    };
    DeleteButton->OnClick = [this](TObject*) {
        document_.deleteSelection();
        Redraw();
    };
    InsertBandButton->OnClick = [this](TObject*) {
        BandForm ask(nullptr, document_.report().DataSetAliases());
        if (ask.ShowModal() != mrOk) return;
        document_.addBand(ask.Kind(), ask.DataSet(), ask.HeightUm());
        Redraw();
    };
    AddPageButton->OnClick = [this](TObject*) {
        document_.addPage();
        Redraw();
    };
    // The index is passed on unchecked; showProperties() disables this button on the first page
    // and the next one on the last.
    PriorPageButton->OnClick = [this](TObject*) {
        document_.setPageIndex(document_.pageIndex() - 1);
        Redraw();
    };
    NextPageButton->OnClick = [this](TObject*) {
        document_.setPageIndex(document_.pageIndex() + 1);
        Redraw();
    };
    PageSetupButton->OnClick = [this](TObject*) {
        // The dialog is given the report itself, so the template is copied before it opens. The
        // copy becomes an undo step only when the dialog is confirmed.
        ReportTemplate before = document_.report().Template();
        PageSetupForm setup(nullptr, document_.report(), document_.pageIndex());
        if (setup.ShowModal() != mrOk) return;
        document_.recordChange(std::move(before));
        Redraw();
    };
    SaveButton->OnClick = [this](TObject*) { Save(); };
    CloseButton->OnClick = [this](TObject*) { Close(); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (!Modified()) return;
        const int answer = Application->MessageBox(QStringLiteral("模板已修改，是否保存？"), QStringLiteral("模板设计"),
                                                   MB_YESNO | MB_ICONQUESTION);
        // "No" closes without saving; "Yes" closes only if the save succeeds, so a failed write
        // keeps the window and the changes.
        canClose = answer == IDNO || Save();
    };
    // cellChanged also fires when showProperties() fills the cells. Without the showing_ test each
    // refill would be taken for an edit and start another change.
    QObject::connect(Inspector, &QTableWidget::cellChanged, Inspector, [this](int row, int column) {
        if (column == 1 && !showing_) propertyEdited(row);
    });
    fillFields();
    Redraw();
}

void DesignerForm::LoadPreferences(const QString& iniPath)
{
    const TIniFile ini(iniPath);
    // A setting is off only when its value is "0"; a missing file, section or key leaves it on.
    const auto on = [&ini](const char* section, const char* key) {
        return ini.ReadString(QLatin1String(section), QLatin1String(key), QString()).trimmed() != QStringLiteral("0");
    };
    document_.setGridAlign(on("Designer", "GridAlign"));
    Canvas->setShowGrid(on("Designer", "GridShow"));
    FieldsPanel->SetVisible(on("InsertFields", "isVisible"));
    InspectorPanel->SetVisible(on("Inspector", "isVisible"));
    // The layout reads the panels' visibility, which has just changed.
    OnResize(this);
}

void DesignerForm::fillFields()
{
    Report& report = document_.report();
    for (const QString& alias : report.DataSetAliases()) {
        auto* setItem = new QTreeWidgetItem(Fields, {alias});
        TDataSet* set = report.DataSet(alias);
        // An alias without a data set still gets its heading, with no fields below it.
        for (int i = 0; set && i < set->FieldCount(); ++i) {
            const QString field = set->Fields(i)->FieldName();
            auto* item = new QTreeWidgetItem(setItem, {field});
            // The text that is dropped: field "Name" of alias "Orders" gives "[Orders.Name]".
            // Variables below have no alias and give "[Name]".
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.%2]").arg(alias, field));
        }
    }
    auto* variables = new QTreeWidgetItem(Fields, {QStringLiteral("变量")});
    for (const QString& name : report.Dictionary().names()) {
        auto* item = new QTreeWidgetItem(variables, {name});
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(name));
    }
    Fields->expandAll();
}

// To be called after a change made through the document from this form, since the handlers
// themselves update neither canvas nor table.
void DesignerForm::Redraw()
{
    Canvas->refresh();
    showProperties();
}

void DesignerForm::showProperties()
{
    UndoButton->SetEnabled(document_.canUndo());
    PriorPageButton->SetEnabled(document_.pageIndex() > 0);
    NextPageButton->SetEnabled(document_.pageIndex() + 1 < int(document_.report().Template().pages.size()));
    RedoButton->SetEnabled(document_.canRedo());
    const auto selected = document_.selectedViews();
    // Values are shown for a single view; with none or several selected the value column is empty
    // and locked.
    const ReportView* v = selected.size() == 1 ? selected.front() : nullptr;
    // Must be set before the first setItem() and cleared after the last, or propertyEdited() would
    // run in the middle of the refill.
    showing_ = true;
    for (int row = 0; row < RowCount; ++row) {
        Inspector->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(RowCaptions[row])));
        // Without the editable flag the caption can be read but not typed over.
        Inspector->item(row, 0)->setFlags(Qt::ItemIsEnabled);
        QString value;
        if (v) {
            // Left and top are the view's own, so for a view in a band they count from the band,
            // not from the page.
            const QString values[] = {v->name, mm(v->left), mm(v->top), mm(v->width), mm(v->height), v->text, v->fontName,
                                      QString::number(v->fontSize)};
            value = values[row];
        }
        auto* item = new QTableWidgetItem(value);
        if (!v) item->setFlags(Qt::ItemIsEnabled);
        // The table owns its items and deletes the one replaced, so new items on each refresh do
        // not pile up.
        Inspector->setItem(row, 1, item);
    }
    showing_ = false;
}

void DesignerForm::propertyEdited(int row)
{
    const auto selected = document_.selectedViews();
    if (selected.size() != 1) return;
    const QString text = Inspector->item(row, 1)->text().trimmed();
    bool ok = true;
    const double number = text.toDouble(&ok);
    const bool length = row >= RowLeft && row <= RowHeight;
    // Positions may run from -10000 to 10000 mm, sizes from 0, and the font size from 1. So "-5"
    // is taken as a left position but refused as a width. The upper limit gives 10000000
    // micrometres, well within an int.
    if ((length || row == RowSize) && (!ok || number < (row == RowSize ? 1 : row <= RowTop ? -10000 : 0) || number > 10000)) {
        showProperties();   // a value the view cannot take: the old one comes back
        return;
    }
    // The selection goes by name, so names must stay unique. Typing the view's present name again
    // is allowed.
    if (row == RowName && (text.isEmpty() || (text != selected.front()->name && FindView(text)))) {
        Application->MessageBox(QStringLiteral("视图名称不能为空，也不能与其他视图同名。"), QStringLiteral("模板设计"), MB_OK | MB_ICONWARNING);
        showProperties();
        return;
    }
    // Comes after all the checks, so that a refused value leaves no empty undo step, and before
    // the assignment, so that undo has the old value.
    document_.beginChange();
    ReportView* v = document_.selectedViews().front();
    // Rounded to whole micrometres but not snapped to the grid: "12.3456" gives 12346. The text
    // rows do not use it.
    const int um = int(std::lround(number * 1000));
    switch (row) {
    case RowName:
        v->name = text;
        // The document remembers the selection by name; without this the renamed view would drop
        // out of it.
        document_.select(text, false);
        break;
    case RowLeft: v->left = um; break;
    case RowTop: v->top = um; break;
    case RowWidth: v->width = um; break;
    case RowHeight: v->height = um; break;
    // Read again from the cell, because spaces at either end belong to the content and `text` has
    // lost them.
    case RowText: v->text = Inspector->item(row, 1)->text(); break;
    case RowFont: v->fontName = text; break;
    case RowSize: v->fontSize = number; break;
    }
    Redraw();
}

bool DesignerForm::Save()
{
    // Runs before the template is written, so what the handler changes in it is saved too.
    if (OnBeforeSave) OnBeforeSave(this);
    try {
        document_.report().SaveToFile(document_.report().FileName());
    } catch (const Exception& e) {
        Application->MessageBox(e.Message(), QStringLiteral("保存模板"), MB_OK | MB_ICONERROR);
        // The modified mark stays set, so closing asks again.
        return false;
    }
    document_.setModified(false);
    return true;
}
