/*
 * Sums the lines of shou into one row per 品名, 商家编码 and 规格 and offers the result for design,
 * preview, print and export. Rows run from ADOQuery1 through the data driver into MemTableEh1,
 * which feeds the grid and decides whether the list counts as empty; both exports walk ADOQuery1
 * itself. build comes first: it opens the tables and stores the conditions that design and preview
 * hand to the print library. Print goes through Form1's shared print state and the Form5 dialog
 * instead.
 */
#include "TForm13.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Exports.h"
#include "Gbk.h"
#include "MakeControls.h"
#include "PrintSetup.h"
#include "ReportSettings.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm3.h"
#include "TForm5.h"
#include "WorkbookWriter.h"

TForm13* Form13 = nullptr;

namespace {
const QString templateName = QStringLiteral("A4b.rmf");
const int topHeight = 40;

// The callers step `left` by 98 (12, 110, 208, 306), which leaves a gap of 8 between buttons 90
// wide.
TSpeedButton* makeButton(TForm13* form, const char* name, const QString& caption, int left)
{
    auto* button = makeControl<TSpeedButton>(form, form->Panel1, name, left, 8, 90, 26);
    button->SetCaption(caption);
    return button;
}

QString text(TDataSet* data, const char* column) { return data->FieldByName(QString::fromUtf8(column))->AsString(); }
}

TForm13::TForm13(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form13"));
    SetCaption(QStringLiteral("备货单"));
    // Without a border there is no title bar: Panel1 moves the window and SpeedButton4 closes it.
    SetBorderStyle(bsNone);
    SetClientWidth(1000);
    SetClientHeight(700);

    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    ADOQuery1->SetConnection(Form1->ADOConnection2);
    DataSetDriverEh1 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh1");
    DataSetDriverEh1->SetProviderDataSet(ADOQuery1);
    MemTableEh1 = makeData<TMemTableEh>(this, "MemTableEh1");
    MemTableEh1->SetDataDriver(DataSetDriverEh1);
    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(MemTableEh1);

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 1000, topHeight);
    SpeedButton3 = makeButton(this, "SpeedButton3", QStringLiteral("模板编辑"), 12);
    SpeedButton1 = makeButton(this, "SpeedButton1", QStringLiteral("打印预览"), 110);
    SpeedButton2 = makeButton(this, "SpeedButton2", QStringLiteral("　打印　"), 208);
    SpeedButton7 = makeButton(this, "SpeedButton7", QStringLiteral("　导出　"), 306);
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton4", 952, 6, 30, 28);
    SpeedButton4->SetCaption(QStringLiteral("×"));

    DBGridEh1 = makeControl<TDBGridEh>(this, this, "DBGridEh1", 0, topHeight, 1000, 660);
    DBGridEh1->SetDataSource(DataSource1);
    DBGridEh1->SetReadOnly(true);
    // Each name is both field and caption, so it must match a column of build's select.
    const std::pair<const char*, int> columns[] = {{"品名", 420}, {"商家编码", 180}, {"规格", 300}, {"数量", 80}};
    for (const auto& [field, width] : columns) {
        TColumnEh* column = DBGridEh1->Columns()->Add();
        column->SetFieldName(QString::fromUtf8(field));
        column->Title()->SetCaption(QString::fromUtf8(field));
        column->SetWidth(width);
    }
    // The lines of one item follow each other; its name stands once, at the head.
    DBGridEh1->Columns()->Items(0)->SetHideDuplicates(true);
    fillBelow(this, DBGridEh1, topHeight);

    OnShow = [this](TObject* s) { FormShow(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    Panel1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Panel1MouseDown(s, b, sh, x, y);
    };
}

TForm13::~TForm13()
{
    // The grid goes while its view still exists.
    delete DBGridEh1;
}

// The conditions go into the SQL as they stand, right after "where", so an empty string would
// leave a statement that does not parse. Two lines alike in all three grouped columns with 数量 2
// and 3 come out as one row with 5.
void TForm13::build(const QString& listConditions)
{
    conditions = listConditions;
    ADOQuery1->Close();
    ADOQuery1->SQL()->Clear();
    ADOQuery1->SQL()->Add(QStringLiteral("select 品名,商家编码,规格,sum(数量) as 数量 from shou where ") + conditions +
                          QStringLiteral(" group by 品名,商家编码,规格"));
    ADOQuery1->Open();
    // The grid reads the memory table, not the query, so the table is reopened after the query to
    // take up the new rows.
    MemTableEh1->Close();
    MemTableEh1->Open();
    Show();
}

void TForm13::callLibrary(int kind)
{
    // The library function is a pointer that may be unset, so it is tested before the call.
    if (!Form1->taskKeysFn) {
        ShowMessage(QStringLiteral("文件缺失，请重新安装程序！"));
        return;
    }
    Form1->taskKeys(kind, 1, conditions, QString(), Form1->ADOTable1->RecNo(), 0, 0);
}

// Design works on the template and so, unlike preview and print, is open with an empty list too.
void TForm13::SpeedButton3Click(TObject*) { callLibrary(27); }

void TForm13::SpeedButton1Click(TObject*)
{
    if (!isEmpty()) callLibrary(28);
}

void TForm13::SpeedButton2Click(TObject*)
{
    if (isEmpty()) return;
    // Set before setUpPrinters, which looks up the saved printer and offsets under
    // Form1->templateFile. With false it leaves the stored printer list and the speed field alone.
    Form1->templateFile = templateName;
    Form1->printKind = 2;
    setUpPrinters(false);
    // Every picking-list print starts from the template's own page set-up; the printer
    // and offsets chosen earlier stay.
    const QString iniPath = Form1->exeDir + QStringLiteral("rm.dba");
    // Read, changed and written back rather than written fresh, so that the settings not touched
    // here survive; done before the dialog opens.
    ReportSettings settings = ReportSettings::read(iniPath, templateName, 0);
    settings.autoLoad = true;
    settings.taoda.reset();
    settings.colorPrint.reset();
    settings.doublePass.reset();
    settings.pages.clear();
    settings.write(iniPath, templateName);
    // Form5 is shared with the waybill print, which shows this box for component jobs, so it may
    // still be visible from there.
    Form5->CheckBox1->Hide();
    Form5->ShowModal();
}

void TForm13::SpeedButton7Click(TObject*)
{
    ExportProgress progress;
    // In the export folder as the order exports, replaced by every run.
    const QString workbook = exportPath(QStringLiteral("book.xlsx"));
    bool written = true;
    CellChanges changes;
    try {
        changes = exportWorkbook(workbook);
    } catch (const Exception&) {
        written = false;
    }
    // Kept outside the try block, so that an exception from showing the workbook is not taken for
    // a failed write.
    if (written) {
        showExported(workbook, changes.note());
        return;
    }
    // A workbook that cannot be written (held open by a spreadsheet program, a full
    // disk) leaves the plain table, which any spreadsheet program reads.
    Form3->Hide();
    ShowMessage(QStringLiteral("Excel未安装或安装不完整！可在导出后另存为xls格式"));
    Form3->showBusy(QStringLiteral("正在导出..."));
    const QString book = exportPath(QStringLiteral("book.xls"));
    // htmlBook starts the changes afresh, so cuts noted before the workbook failed are not
    // reported twice.
    const HtmlTable table = htmlBook(changes);
    if (saveTable(table, book)) showExported(book, changes.note());
}

namespace {
// The goods are named by their row of the sheet: the row after the heading is 2.
CellChanges goodsChanges() { return CellChanges(QStringLiteral("行")); }
QString sheetRow(int row) { return QStringLiteral("第%1行").arg(row); }
}  // namespace

// Throws when the workbook cannot be written; SpeedButton7Click catches that and falls back to
// htmlBook.
CellChanges TForm13::exportWorkbook(const QString& path)
{
    CellChanges changes = goodsChanges();
    WorkbookWriter book;
    const std::pair<const char*, double> headings[] = {{"品名", 50}, {"商家编码", 18}, {"规格属性", 30}, {"数量", 8}};
    int column = 1;
    for (const auto& [heading, width] : headings) {
        book.setColumn(column, width, column == 2);
        book.writeText(1, column++, QString::fromUtf8(heading));
    }
    int row = 2;
    // First is needed on each run, since an earlier export leaves the query at its end or, after a
    // failure, somewhere in between.
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next(), ++row) {
        bool cut = book.writeText(row, 1, text(ADOQuery1, "品名"));
        // The write stands left of ||, as the other way round a cut in column 1 would skip this
        // cell. One flag per row also names a row once, however many of its cells were cut.
        cut = book.writeText(row, 2, text(ADOQuery1, "商家编码")) || cut;
        cut = book.writeText(row, 3, text(ADOQuery1, "规格")) || cut;
        book.writeNumber(row, 4, ADOQuery1->FieldByName(QStringLiteral("数量"))->AsFloat());
        if (cut) changes.cut(sheetRow(row));
    }
    book.save(path);
    return changes;
}

// Gives the same four columns and row numbers as exportWorkbook, so a cut in the first goods row
// is reported as 第2行 in either format.
HtmlTable TForm13::htmlBook(CellChanges& changes)
{
    changes = goodsChanges();
    HtmlTable table(HtmlTable::Encoding::Gbk);
    table.headingRow({{QStringLiteral("品名"), 5000}, {QStringLiteral("商家编码"), 80}, {QStringLiteral("规格属性"), 230},
                      {QStringLiteral("数量"), 60}});
    const QStringList cells{HtmlTable::LeftCell, HtmlTable::TextCell, HtmlTable::LeftCell, HtmlTable::RightCell};
    int row = 2;
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next(), ++row)
        if (table.row(cells, {text(ADOQuery1, "品名"), text(ADOQuery1, "商家编码"), text(ADOQuery1, "规格"), text(ADOQuery1, "数量")}))
            changes.cut(sheetRow(row));
    return table;
}

void TForm13::SpeedButton4Click(TObject*) { Close(); }

void TForm13::FormShow(TObject*)
{
    // Runs at each show, so the window takes the screen's current size.
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    Panel1->SetWidth(Screen->Width());
    // Measured from the panel's new width, so it follows SetWidth. The constructor's 952 on a
    // panel 1000 wide leaves the same 48, there unscaled.
    SpeedButton4->SetLeft(Panel1->Width() - scaled(48));
}

void TForm13::Panel1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}
