/*
 * Writes the ticked orders of the main form's query, each joined with the current shop's sender
 * record, to a workbook, an HTML table or a CSV file. The confirm button's handler checks that
 * something is ticked, closes the window and hands the work on. One column table drives the
 * formats: it supplies the headings, the source of each value and the cell style. The HTML and CSV
 * builders walk a snapshot of the orders, skip rows that do not qualify, and return the bytes
 * together with a list of the orders whose values had to change.
 */
#include "TForm20.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "ExportJob.h"
#include "Exports.h"
#include "FlatButton.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include "RowSnapshot.h"
#include <QFileInfo>

TForm20* Form20 = nullptr;

namespace {
// One output column: where its value comes from and how it is shown. The same field name can occur
// in both records, so `sender` decides which is read: 姓名 is the buyer with false and the shop's
// sender with true.
struct CarrierColumn {
    const char* heading;
    const char* field;
    bool sender;   // from the current shop's record, not the order
    int width;
    // Text is for codes that must not turn into numbers. Left and Centre differ only in the HTML
    // sheet; the CSV file treats them alike and asks the field itself whether it is a number.
    enum Cell { Text, Left, Centre } cell;
};
// The order here is the column order of the output. The order number must stay first, because both
// builders use values[0] to name an order whose data was changed.
const CarrierColumn columns[] = {
    {"物流订单号(唯一标识)", "订单号", false, 180, CarrierColumn::Text},
    {"面单号（必填）", "快递单号", false, 150, CarrierColumn::Text},
    {"商品名称(必填)", "品名", false, 200, CarrierColumn::Left},
    {"数量（必填）", "总数量", false, 150, CarrierColumn::Centre},
    {"买家姓名（必填）", "姓名", false, 150, CarrierColumn::Left},
    {"买家收货省（必填）", "省", false, 150, CarrierColumn::Left},
    {"买家收货市（必填）", "城市", false, 150, CarrierColumn::Left},
    {"买家收货区（必填）", "区", false, 150, CarrierColumn::Left},
    {"买家收货地址（必填）", "详细地址", false, 200, CarrierColumn::Left},
    {"买家手机号码（必填）", "手机", false, 180, CarrierColumn::Left},
    {"发件人（必填）", "姓名", true, 150, CarrierColumn::Left},
    {"发件人电话（必填）", "电话", true, 150, CarrierColumn::Left},
    {"发件人省（必填）", "省", true, 150, CarrierColumn::Left},
    {"发件人市（必填）", "城市", true, 150, CarrierColumn::Left},
    {"发件人区（必填）", "区县", true, 150, CarrierColumn::Left},
    {"发件地址（必填）", "详址", true, 200, CarrierColumn::Left},
    {"发件人邮编（必填）", "邮编", true, 150, CarrierColumn::Left},
    {"大头笔（必填）", "目的地", false, 150, CarrierColumn::Left},
    {"代收货款", "代收金额", false, 150, CarrierColumn::Centre},
    {"备注", "卖家备注", false, 150, CarrierColumn::Left},
    {"买家邮编", "邮编", false, 150, CarrierColumn::Left},
    {"买家电话", "固话", false, 150, CarrierColumn::Left},
    {"重量(KG)", "重量", false, 150, CarrierColumn::Centre},
    {"保价金额", "保价金额", false, 150, CarrierColumn::Centre},
};

// Judges the row on which the dataset now stands. A ticked order with an empty channel passes; one
// with channel TB or TM does not.
bool qualifies(TDataSet* row)
{
    const QString channel = row->FieldByName(QStringLiteral("channel"))->AsString();
    return row->FieldByName(QStringLiteral("gid"))->AsInteger() == 1 && channel != QStringLiteral("TB")
        && channel != QStringLiteral("TM");
}

// The 24 fields of the order's line: its own columns and the shop's `sender` record.
// Every format writes these, so the workbook, the sheet and the CSV never differ.
std::vector<TField*> lineFields(TDataSet* order, TDataSet* sender)
{
    // The vector holds borrowed pointers, so both datasets must outlive it. Entry i belongs to
    // columns[i].
    std::vector<TField*> fields;
    for (const CarrierColumn& c : columns) fields.push_back((c.sender ? sender : order)->FieldByName(QString::fromUtf8(c.field)));
    return fields;
}

// Reads the values as of the current row, so it has to be called again after each Next().
QStringList lineValues(const std::vector<TField*>& fields)
{
    QStringList values;
    for (TField* field : fields) values << field->AsString();
    return values;
}

// A written file and what it could not hold as it stands.
struct CarrierFile {
    QByteArray bytes;
    CellChanges changes;
};

CarrierFile csvFile(TDataSet* rows, TDataSet* sender, ExportSteps& steps)
{
    QStringList headings;
    for (const CarrierColumn& c : columns) headings << QString::fromUtf8(c.heading);
    QString text = headings.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    CarrierFile file;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Counted before the filter, since the job's total is the record count of the whole
        // snapshot: with 10 rows of which 3 qualify, 10 steps are still reported.
        steps.row();
        if (!qualifies(rows)) continue;
        const std::vector<TField*> fields = lineFields(rows, sender);
        const QStringList values = lineValues(fields);
        QStringList line;
        // Fresh for each order, so an order is listed at most once for each kind of change,
        // however many of its cells are affected.
        bool cut = false, replaced = false;
        for (size_t i = 0; i < fields.size(); ++i) {
            // The carriers take the order and waybill numbers with the apostrophe always.
            const CsvCell kind = columns[i].cell == CarrierColumn::Text ? CsvCell::Code
                                 : isNumberField(fields[i])             ? CsvCell::Number
                                                                        : CsvCell::Text;
            line << csvField(values[i], kind, &cut);
            // Tested on the finished cell, while the order is still known; the conversion at the
            // end takes the whole text at once and could not say which order lost a character.
            replaced = replaced || !gbkHolds(line.last());
        }
        text += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        if (cut) file.changes.cut(values[0]);
        if (replaced) file.changes.replaced(values[0]);
    }
    file.bytes = toGbk(text);
    return file;
}

CarrierFile htmlFile(TDataSet* rows, TDataSet* sender, ExportSteps& steps)
{
    HtmlTable table(HtmlTable::Encoding::Gbk,
                    QStringLiteral("<head><meta http-equiv='Content-Type' content='text/html; charset=gb2312' />"
                                   "<style type='text/css'><!--.STYLE1 {font-size: 11px}.STYLE2 {font-size: 11px}"
                                   "@page{margin:.98in .2in .98in .2in;mso-header-margin:.51in;mso-footer-margin:.51in;"
                                   "mso-page-orientation:landscape;"
                                   "body,td,th{font-size:11px;}--></style></head><body>"
                                   "<table width='92%' border='1' align='center'>"));
    QList<QPair<QString, int>> headings;
    // One opening tag per column, built once and used for each row; tags[i] goes with values[i].
    QStringList tags;
    for (const CarrierColumn& c : columns) {
        headings.append({QString::fromUtf8(c.heading), c.width});
        tags << (c.cell == CarrierColumn::Text     ? QStringLiteral("<td align='left' valign='bottom' style= 'vnd.ms-excel.numberformat:@' ") + HtmlTable::CalcText + QLatin1Char('>')
                 : c.cell == CarrierColumn::Centre ? QStringLiteral("<td align='center' valign='bottom'>")
                                                   : QStringLiteral("<td align='left' valign='bottom' ") + HtmlTable::TextFormat + QLatin1Char('>'));
    }
    table.headingRow(headings, QStringLiteral(" valign='bottom'"));
    CarrierFile file;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        steps.row();
        if (!qualifies(rows)) continue;
        const QStringList values = lineValues(lineFields(rows, sender));
        // A true result from the table puts the order on the list of cut values.
        if (table.row(tags, values)) file.changes.cut(values[0]);
    }
    file.bytes = table.bytes();
    return file;
}

}  // namespace

TForm20::TForm20(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form20"));
    SetCaption(QStringLiteral("订单导出"));
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetClientWidth(scaled(408));
    SetClientHeight(scaled(189));
    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, scaled(408), scaled(32));
    Panel2->SetColor(TColor(0x9c5a1e));
    Label3 = makeLabel(this, Panel2, "Label3", QStringLiteral("订单导出"), scaled(12), scaled(8));
    Label3->Font()->SetColor(clWhite);
    SpeedButton5 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton5", scaled(376), scaled(4), scaled(24), scaled(24));
    SpeedButton5->SetCaption(QStringLiteral("×"));
    RadioGroup1 = makeControl<TRadioGroup>(this, this, "RadioGroup1", scaled(24), scaled(52), scaled(360), scaled(64));
    RadioGroup1->SetCaption(QStringLiteral("保存格式"));
    RadioGroup1->SetColumns(3);
    // The position of each entry is its ItemIndex, on which SpeedButton6Click switches: 0
    // workbook, 1 HTML sheet, 2 CSV. Reordering them means changing the cases too.
    for (const char* format : {"标准xls", "独立xls", "csv"}) RadioGroup1->Items()->Add(QString::fromUtf8(format));
    RadioGroup1->SetItemIndex(0);
    SpeedButton6 = flatButton(this, "SpeedButton6", "确定", 154, 138, 100);
    SaveDialog1 = makeData<TSaveDialog>(this, "SaveDialog1");
    SaveDialog1->SetDefaultExt(QStringLiteral("*.xls"));
    SaveDialog1->SetFileName(QStringLiteral("book1.xls"));
    SaveDialog1->SetFilter(QStringLiteral("*.xls|*.xls|*.xlsx|*.xlsx"));

    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    Panel2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Panel2MouseDown(s, b, sh, x, y); };
    // The label covers part of the strip and gets its own mouse presses, so it shares the panel's
    // handler, which must be set first.
    Label3->OnMouseDown = Panel2->OnMouseDown;
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

// There are three formats, so a larger stored value falls back to the last: 4 selects index 2, the
// CSV file.
void TForm20::FormCreate(TObject*) { RadioGroup1->SetItemIndex(std::min(Form1->exportFormat, 2)); }

void TForm20::SpeedButton5Click(TObject*) { Hide(); }

void TForm20::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}

void TForm20::SpeedButton6Click(TObject*)
{
    TDataSet* rows = Form1->ADOQuery1;
    // Looks at gid alone; the channel is tested later, row by row. If the ticked orders are all TB
    // or TM, the HTML and CSV files hold just their headings.
    if (!rows->Locate(QStringLiteral("gid"), 1, Form1->locateOpts)) {
        ShowMessage(QStringLiteral("请勾选需要导出的订单！"));
        return;
    }
    // The sender as the shop's record stands now, for every line the worker writes.
    const std::shared_ptr<TDataSet> sender = std::make_shared<RowSnapshot>(Form1->ADOTable1, RowSnapshot::Take::Current);
    // Once the export has begun, the window has done its part: every outcome ends in a
    // message of its own.
    switch (RadioGroup1->ItemIndex()) {
    case 0:
        // A missing template leaves the window open with the seller's choice.
        if (!QFileInfo::exists(Form1->exeDir + QStringLiteral("booklm.xlt"))) {
            ShowMessage(QStringLiteral("文件丢失，请重新安装程序！"));
            return;
        }
        Close();
        // The row filter and the field picker go along as functions, so the workbook follows the
        // same rules as the other two formats.
        excelfill(QStringLiteral("booklm.xlt"), rows, qualifies, [sender](TDataSet* order) { return lineFields(order, sender.get()); });
        break;
    case 1:
    case 2: {
        Close();
        const bool sheet = RadioGroup1->ItemIndex() == 1;
        // The job reads this snapshot instead of the query behind the main window. The lambda
        // holds both snapshots by shared pointer, which keeps them alive after this handler
        // returns.
        const auto snapshot = std::make_shared<RowSnapshot>(rows);
        startExport(exportPath(sheet ? QStringLiteral("book.xls") : QStringLiteral("bookl.csv")), snapshot->RecordCount(),
                    [sheet, snapshot, sender](const QString& path, ExportSteps& steps) {
                        const CarrierFile file = (sheet ? htmlFile : csvFile)(snapshot.get(), sender.get(), steps);
                        // Written only when the content is complete in memory, so an exception
                        // while building it leaves the target path untouched.
                        writeExportFile(file.bytes, path);
                        return file.changes;
                    },
                    showExported);
        break;
    }
    }
}
