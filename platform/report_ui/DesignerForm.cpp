/*
 * Lays out the template designer around one DesignDocument: the tool bar, the field tree, the
 * canvas and the inspector. Buttons that change the document then call Redraw to bring canvas and
 * inspector up to date, while the canvas makes its own changes and reports them through onChanged.
 * Both ways end in showProperties, which sets the buttons and fills the inspector from the current
 * selection. An edit in the inspector goes the other way, through propertyEdited into the
 * document. Preview and Save each make a copy of the template, so that what is filled in for them
 * can stay out of the design.
 */
#include "DesignerForm.h"
#include "BandForm.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "PageSetupForm.h"
#include "TDataSet.h"
#include "TemplateFile.h"
#include "ViewProperties.h"
#include <QHeaderView>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
constexpr int ToolBarHeight = 34;
constexpr int FieldsWidth = 200;
constexpr int InspectorWidth = 260;

// Fields leave the panel as the bracket expression a memo prints them with.
class FieldTree : public QTreeWidget {
protected:
    // Only the first dragged row counts. fillFields stores the expression under UserRole for
    // fields and variables; a data set's own row has none and gives empty text. The drag takes
    // over the returned object.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        auto* data = new QMimeData;
        if (!items.isEmpty()) data->setText(items.front()->data(0, Qt::UserRole).toString());
        return data;
    }
};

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
    EditBandButton = toolButton(this, ToolBar, QStringLiteral("编辑栏"), left);
    AddPageButton = toolButton(this, ToolBar, QStringLiteral("新增页"), left);
    PriorPageButton = toolButton(this, ToolBar, QStringLiteral("上一页"), left);
    NextPageButton = toolButton(this, ToolBar, QStringLiteral("下一页"), left);
    PageSetupButton = toolButton(this, ToolBar, QStringLiteral("页面设置"), left);
    PreviewButton = toolButton(this, ToolBar, QStringLiteral("预览"), left);
    SaveButton = toolButton(this, ToolBar, QStringLiteral("保存"), left);
    CloseButton = toolButton(this, ToolBar, QStringLiteral("关闭"), left);

    Fields = new FieldTree;
    Fields->setHeaderLabel(QStringLiteral("插入字段"));
    Fields->setDragEnabled(true);
    FieldsPanel = new TWinControl(this, Fields);
    FieldsPanel->SetParent(this);
    auto* area = new QScrollArea;
    area->setBackgroundRole(QPalette::Dark);
    area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Canvas = new DesignCanvas(document_, nullptr);
    // The scroll area takes ownership of the canvas and scrolls over the fixed size that the
    // canvas sets itself in refresh.
    area->setWidget(Canvas);
    auto* canvasControl = new TWinControl(this, area);
    canvasControl->SetParent(this);
    // One row for each property in the order of viewProperties(), so a row number serves as the
    // index there; propertyEdited relies on it.
    Inspector = new QTableWidget(int(viewProperties().size()), 2);
    Inspector->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    Inspector->verticalHeader()->hide();
    Inspector->horizontalHeader()->setStretchLastSection(true);
    Inspector->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    InspectorPanel = new TWinControl(this, Inspector);
    InspectorPanel->SetParent(this);

    // The canvas gets what the visible side panels leave: at a width of 1280 that is 820 with
    // both, and 1080 when the inspector is hidden. The limits at 0 keep a small window from giving
    // negative sizes.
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

    Canvas->onChanged = [this] { showProperties(); };
    Canvas->onEditBand = [this] { editBand(); };
    const std::pair<TButton*, ViewKind> inserts[] = {{InsertMemoButton, ViewKind::Memo},
                                                     {InsertPictureButton, ViewKind::Picture},
                                                     {InsertBarCodeButton, ViewKind::BarCode},
                                                     {InsertLineButton, ViewKind::Line},
                                                     {InsertRectangleButton, ViewKind::Rectangle}};
    for (const auto& insert : inserts) {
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
    EditBandButton->OnClick = [this](TObject*) { editBand(); };
    AddPageButton->OnClick = [this](TObject*) {
        document_.addPage();
        Redraw();
    };
    PriorPageButton->OnClick = [this](TObject*) {
        // showProperties enables this button only while there is an earlier page, and the next
        // button only while there is a later one, which keeps the index in range.
        document_.setPageIndex(document_.pageIndex() - 1);
        Redraw();
    };
    NextPageButton->OnClick = [this](TObject*) {
        document_.setPageIndex(document_.pageIndex() + 1);
        Redraw();
    };
    PageSetupButton->OnClick = [this](TObject*) { PageSetup(); };
    PreviewButton->OnClick = [this](TObject*) { Preview(); };
    SaveButton->OnClick = [this](TObject*) { Save(); };
    CloseButton->OnClick = [this](TObject*) { Close(); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (!Modified()) return;
        const int answer = Application->MessageBox(QStringLiteral("模板已修改，是否保存？"), QStringLiteral("模板设计"),
                                                   MB_YESNOCANCEL | MB_ICONQUESTION);
        // Yes closes the form only if Save succeeds; a failed save or Cancel keeps it open with
        // the changes.
        canClose = answer == IDNO || (answer == IDYES && Save());
    };
    QObject::connect(Inspector, &QTableWidget::cellChanged, Inspector, [this](int row, int column) {
        // showProperties fills the cells itself, which also raises cellChanged; without showing_
        // each refill would come back as an edit.
        if (column == 1 && !showing_) propertyEdited(row);
    });
    fillFields();
    Redraw();
}

void DesignerForm::LoadPreferences(const QString& iniPath)
{
    const TIniFile ini(iniPath);
    const auto on = [&ini](const char* section, const char* key) {
        // A missing entry reads as the default and so counts as on; just a 0, blanks aside,
        // switches an option off.
        return ini.ReadString(QLatin1String(section), QLatin1String(key), QString()).trimmed() != QStringLiteral("0");
    };
    document_.setGridAlign(on("Designer", "GridAlign"));
    Canvas->setShowGrid(on("Designer", "GridShow"));
    FieldsPanel->SetVisible(on("InsertFields", "isVisible"));
    InspectorPanel->SetVisible(on("Inspector", "isVisible"));
    OnResize(this);
}

void DesignerForm::fillFields()
{
    Report& report = document_.report();
    for (const QString& alias : report.DataSetAliases()) {
        auto* setItem = new QTreeWidgetItem(Fields, {alias});
        TDataSet* set = report.DataSet(alias);
        // An alias without a data set gets its row but no fields. Rows are added and none cleared,
        // so a second call would double the tree.
        for (int i = 0; set && i < set->FieldCount(); ++i) {
            const QString field = set->Fields(i)->FieldName();
            auto* item = new QTreeWidgetItem(setItem, {field});
            // Field Amount of Orders becomes [Orders.Amount], the text mimeData hands to the
            // canvas; the variables below have no alias, as in [Name].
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

void DesignerForm::Redraw()
{
    Canvas->refresh();
    showProperties();
}

void DesignerForm::showProperties()
{
    UndoButton->SetEnabled(document_.canUndo());
    RedoButton->SetEnabled(document_.canRedo());
    PriorPageButton->SetEnabled(document_.pageIndex() > 0);
    NextPageButton->SetEnabled(document_.pageIndex() + 1 < int(document_.report().Template().pages.size()));
    EditBandButton->SetEnabled(document_.selectedBand() >= 0);
    const auto selected = document_.selectedViews();
    // With none or several selected v is null: every row then shows, empty and not editable.
    const ReportView* v = selected.size() == 1 ? selected.front() : nullptr;
    showing_ = true;
    const auto& properties = viewProperties();
    for (size_t row = 0; row < properties.size(); ++row) {
        auto* caption = new QTableWidgetItem(QString::fromUtf8(properties[row].caption));
        caption->setFlags(Qt::ItemIsEnabled);
        Inspector->setItem(int(row), 0, caption);
        auto* item = new QTableWidgetItem(v ? properties[row].show(*v) : QString());
        if (!v) item->setFlags(Qt::ItemIsEnabled);
        Inspector->setItem(int(row), 1, item);
        Inspector->setRowHidden(int(row), v && !(properties[row].kinds & kindBit(v->kind)));
    }
    showing_ = false;
}

void DesignerForm::propertyEdited(int row)
{
    const auto selected = document_.selectedViews();
    if (selected.size() != 1) return;
    const ViewProperty& property = viewProperties().at(size_t(row));
    const QString typed = Inspector->item(row, 1)->text();
    const QString text = property.keepsBlanks ? typed : typed.trimmed();
    const bool isName = row == 0;   // the name leads the properties
    // The edit is tried on a copy, so a refused value leaves the document as it was, and
    // beginChange is reached with the old state still in place.
    ReportView changed = *selected.front();
    // A name left as it was would find the view itself, so that case is let through. If the name
    // is taken, set is not called at all.
    const bool taken = isName && text != selected.front()->name && FindView(text);
    if (taken || !property.set(changed, text)) {
        if (isName)
            Application->MessageBox(QStringLiteral("视图名称不能为空，也不能与其他视图同名。"), QStringLiteral("模板设计"),
                                    MB_OK | MB_ICONWARNING);
        showProperties();   // a value the view cannot take: the old one comes back
        return;
    }
    // Must come before the write, while the document still holds the old values. The view is
    // fetched again afterwards instead of through the earlier pointer, so nothing depends on that
    // pointer outliving the call.
    document_.beginChange();
    *document_.selectedViews().front() = changed;
    // The selection goes by name, so a renamed view has to be selected under its new name or it
    // would drop out of the selection.
    if (row == 0) document_.select(changed.name, false);
    Redraw();
}

void DesignerForm::editBand()
{
    const int index = document_.selectedBand();
    if (index < 0) return;
    BandForm ask(nullptr, document_.report().DataSetAliases());
    ask.SetBand(document_.page().bands.at(size_t(index)));
    if (ask.ShowModal() != mrOk) return;
    document_.changeBand(ask.Kind(), ask.DataSet(), ask.HeightUm());
    Redraw();
}

void DesignerForm::PageSetup()
{
    // Copied before the dialog because PageSetupForm is given the report itself. The copy is
    // recorded only on OK, so cancelling records no change.
    ReportTemplate before = document_.report().Template();
    PageSetupForm setup(nullptr, document_.report(), document_.pageIndex());
    if (setup.ShowModal() != mrOk) return;
    document_.recordChange(std::move(before));
    Redraw();
}

void DesignerForm::Preview()
{
    // The hook and the report's events fill views with one order's data (numbers,
    // cleared pictures): they work on a copy, so a save after the preview stores
    // the template as designed. Swapping keeps the designed views where they were.
    ReportTemplate& designed = document_.report().Template();
    ReportTemplate filled = designed;
    std::swap(designed, filled);
    bool show = true;
    try {
        // The hook may set show to false, which skips the preview; the template is swapped back
        // all the same.
        if (OnBeforePreview) OnBeforePreview(this, show);
        if (show) document_.report().ShowPreview();
    } catch (...) {
        // The designed template goes back before the exception travels on; otherwise the report
        // would keep the filled copy and a later save would store it.
        std::swap(designed, filled);
        throw;
    }
    std::swap(designed, filled);
}

bool DesignerForm::Save()
{
    // Runs before the copy is taken, so what it changes in the template is both kept in the design
    // and saved. OnSaving comes after and is handed the copy, so changes made to that go to the
    // file alone.
    if (OnBeforeSave) OnBeforeSave(this);
    ReportTemplate saved = document_.report().Template();
    if (OnSaving) OnSaving(saved);
    try {
        saveTemplate(document_.report().FileName(), saved);
    } catch (const Exception& e) {
        Application->MessageBox(e.Message(), QStringLiteral("保存模板"), MB_OK | MB_ICONERROR);
        // Returning here leaves the document marked as modified and keeps OnCloseQuery from
        // closing the form.
        return false;
    }
    document_.setModified(false);
    return true;
}
