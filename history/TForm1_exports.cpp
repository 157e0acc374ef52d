// The order page's and the history page's exports: the simplified order sheet, the
// waybill-number and non-Taobao sheets of the history, and the Pinduoduo bulk-shipping file.
#include "Dialogs.h"
#include "ExportJob.h"
#include "Exports.h"
#include "RowSnapshot.h"
#include "TForm1.h"
#include "TForm20.h"
#include <QDir>
#include <QSet>

namespace {
// Serves both as a check on the live query and as the filter a worker runs on a snapshot, so it
// must read nothing but the row it is given.
bool ticked(TDataSet* row) { return row->FieldByName(QStringLiteral("gid"))->AsInteger() == 1; }
bool anyRow(TDataSet*) { return true; }
// Whatever is not exactly TB or TM passes, an empty channel included.
bool outsideTaobao(TDataSet* row)
{
    const QString channel = row->FieldByName(QStringLiteral("channel"))->AsString();
    return channel != QStringLiteral("TB") && channel != QStringLiteral("TM");
}

// Moves the query's current row: it stops on the first ticked row, or at Eof when there is none.
// The seller has then been told, so callers just return.
bool anyTicked(TDataSet* rows)
{
    for (rows->First(); !rows->Eof(); rows->Next())
        if (ticked(rows)) return true;
    ShowMessage(QStringLiteral("请勾选需要导出的订单！"));
    return false;
}

// The history's rows, once the page has been queried.
TDataSet* historyRows()
{
    // Null while the query is closed; both history exports then end without a message.
    TDataSet* rows = Form1->ADOQuery2;
    return rows->Active() ? rows : nullptr;
}

void exportHistoryWorkbook(const QString& templateName, const RowFilter& filter, const QStringList& fields)
{
    TDataSet* rows = historyRows();
    if (!rows) return;
    // The result can be dropped, since excelfill tells the seller itself when it cannot start.
    excelfill(templateName, rows, filter, fieldsNamed(fields));
}

// The independent sheet: book.xls in the export folder, replaced by every run.
void exportHistoryTable(const RowFilter& filter, const std::vector<ExportColumn>& columns)
{
    TDataSet* rows = historyRows();
    if (!rows) return;
    // Copied on the window's thread; the lambda below runs on the worker and must not touch the
    // live query.
    const auto snapshot = std::make_shared<RowSnapshot>(rows);
    startExport(
        exportPath(QStringLiteral("book.xls")), snapshot->RecordCount(),
        [snapshot, filter, columns](const QString& file, ExportSteps& steps) {
            HtmlTable table(HtmlTable::Encoding::Gbk);
            QList<QPair<QString, int>> headings;
            // Headings and cells come from the same column list, so a column added there gets
            // both.
            for (const ExportColumn& c : columns) headings.append({QString::fromUtf8(c.heading), c.width});
            table.headingRow(headings);
            const CellChanges changes = fillHtmlTable(table, snapshot.get(), filter, columns, steps);
            // The table is built in memory and written in one go. The name given here is the job's
            // temporary, which is renamed to book.xls only after the worker has ended well.
            writeExportFile(table.bytes(), file);
            return changes;
        },
        showExported);
}

// The marketplace's name of the carrier of a waybill template: every entry whose key
// the template's name holds names it, so a freight entry after its carrier's wins.
QString marketCarrier(const QString& templateName)
{
    static const std::pair<const char*, const char*> carriers[] = {
        {"中通", "中通快递"},     {"中通快运", "中通快运"}, {"圆通", "圆通快递"},     {"申通", "申通快递"},
        {"韵达", "韵达快递"},     {"百世", "百世快递"},     {"百世快运", "百世快运"}, {"顺丰", "顺丰快递"},
        {"天天", "天天快递"},     {"优速", "优速快递"},     {"快捷", "快捷快递"},     {"EMS", "邮政EMS"},
        {"邮政包裹", "邮政快递包裹"}, {"德邦", "德邦快递"}, {"宅急送", "宅急送快递"}, {"如风达", "如风达"},
        {"远成", "远成快运"},     {"速尔", "速尔快递"},     {"德邦快运", "德邦物流"}, {"韵达快运", "韵达快运"}};
    // Stays empty when no key fits, and the carrier cell is then empty too. The match is
    // case-sensitive, so "ems" does not find EMS.
    QString name;
    // There is no break, as later matches must overwrite earlier ones: a name with 德邦快运 first
    // gives 德邦快递 and then 德邦物流. Put a longer key after the shorter one it contains.
    for (const auto& [key, carrier] : carriers)
        if (templateName.contains(QString::fromUtf8(key))) name = QString::fromUtf8(carrier);
    return name;
}
}  // namespace

void TForm1::createExportCommands()
{
    N7->OnClick = [this](TObject* s) { N7Click(s); };
    N16->OnClick = [this](TObject* s) { N16Click(s); };
    N25->OnClick = [this](TObject* s) { N25Click(s); };
    xls1->OnClick = [this](TObject* s) { xls1Click(s); };
    N34->OnClick = [this](TObject* s) { N34Click(s); };
    N35->OnClick = [this](TObject* s) { N35Click(s); };
    xls2->OnClick = [this](TObject* s) { xls2Click(s); };
}

void TForm1::N25Click(TObject*) { Form20->Show(); }

void TForm1::N7Click(TObject*)
{
    // Asked first, so that no workbook is started without a ticked order. excelfill then copies
    // all the rows and applies the ticked filter again on the worker.
    if (!anyTicked(ADOQuery1)) return;
    excelfill(QStringLiteral("booklc.xlt"), ADOQuery1, ticked,
              fieldsNamed({QStringLiteral("订单号"), QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("地址"),
                           QStringLiteral("快递单号"), QStringLiteral("内件信息"), QStringLiteral("付款总额")}));
}

void TForm1::xls1Click(TObject*)
{
    exportHistoryWorkbook(QStringLiteral("booklme.xlt"), anyRow,
                          {QStringLiteral("订单号"), QStringLiteral("姓名"), QStringLiteral("快递单号"), QStringLiteral("printime"),
                           QStringLiteral("sendtime"), QStringLiteral("paytime")});
}

void TForm1::N35Click(TObject*)
{
    // The same eight fields in the same order as xls2Click, which writes them to the HTML table
    // instead of a workbook.
    exportHistoryWorkbook(QStringLiteral("booklmt.xlt"), outsideTaobao,
                          {QStringLiteral("订单号"), QStringLiteral("printime"), QStringLiteral("姓名"), QStringLiteral("电话"),
                           QStringLiteral("地址"), QStringLiteral("快递单号"), QStringLiteral("内件信息"), QStringLiteral("付款总额")});
}

void TForm1::N34Click(TObject*)
{
    // 创建时间 heads the payment time, as in the standard sheet.
    exportHistoryTable(anyRow, {{"订单号", "订单号", 180, HtmlTable::TextCell},
                                {"姓名", "收件人", 150},
                                {"快递单号", "快递单号", 180, HtmlTable::TextCell},
                                {"printime", "打印时间", 180},
                                {"sendtime", "发货时间", 180},
                                {"paytime", "创建时间", 180}});
}

void TForm1::xls2Click(TObject*)
{
    exportHistoryTable(outsideTaobao, {{"订单号", "订单号", 160, HtmlTable::TextCell},
                                       {"printime", "打印时间", 160},
                                       {"姓名", "收件人", 130},
                                       {"电话", "电话", 150},
                                       {"地址", "地址", 260},
                                       {"快递单号", "快递单号", 160, HtmlTable::TextCell},
                                       {"内件信息", "内件信息", 150},
                                       {"付款总额", "付款总额", 120, HtmlTable::RightCell}});
}

void TForm1::N16Click(TObject*)
{
    TDataSet* rows = ADOQuery1;
    if (!anyTicked(rows)) return;
    const QString path = asksave(QStringLiteral("*.xlsx|*.xlsx|*.xls|*.xls"), QStringLiteral("new_import_excel.xlsx"));
    // Empty means that the seller cancelled the save dialog.
    if (path.isEmpty()) return;
    const auto snapshot = std::make_shared<RowSnapshot>(rows);
    startExport(path, snapshot->RecordCount(), [snapshot](const QString& file, ExportSteps& steps) {
        // Hides the outer name on purpose of thread: from here on rows is the snapshot, the only
        // data set the worker may walk.
        TDataSet* rows = snapshot.get();
        HtmlTable table(HtmlTable::Encoding::Utf8);
        table.headingRow({{QStringLiteral("订单号"), 160}, {QStringLiteral("快递公司"), 100}, {QStringLiteral("快递单号"), 160}});
        table.headingRow({{QStringLiteral("order_sn"), 160}, {QStringLiteral("shipping_name"), 100}, {QStringLiteral("shipping_sn"), 160}});
        // Every platform order of a ticked parcel gets its row: a parcel of several orders
        // ships each of them on the platform.
        const QString pdd = QStringLiteral("PIN_DUO_DUO");
        // Gathered in a pass of its own, because an unticked row may come before the ticked row of
        // its parcel. With tid 7 holding order A unticked and order B ticked, both A and B are
        // written.
        QSet<QString> parcels;
        for (rows->First(); !rows->Eof(); rows->Next())
            if (ticked(rows) && exportValue(rows, "channel") == pdd) parcels.insert(exportValue(rows, "tid"));
        // An order standing on several rows of a parcel is written once. The line break in the key
        // keeps tid 1 with order 23 apart from tid 12 with order 3.
        QSet<QString> written;
        CellChanges changes;
        const QStringList cells{HtmlTable::TextCell, HtmlTable::LeftCell, HtmlTable::TextCell};
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // Counted before the skips below, so that the progress reaches the total, which is the
            // snapshot's full row count.
            steps.row();
            const QString tid = exportValue(rows, "tid"), orderNumber = exportValue(rows, "订单号");
            if (exportValue(rows, "channel") != pdd || !parcels.contains(tid)) continue;
            if (written.contains(tid + QLatin1Char('\n') + orderNumber)) continue;
            written.insert(tid + QLatin1Char('\n') + orderNumber);
            // The row is written either way; a true result only means that a value was cut, and
            // the order is then named in the closing note.
            if (table.row(cells, {orderNumber, marketCarrier(exportValue(rows, "快递")), exportValue(rows, "快递单号")}))
                changes.cut(orderNumber);
        }
        writeExportFile(table.bytes(), file);
        return changes;
    }, [](const QString& path, const QString& note) {
        // Runs on the window's thread once the file is in place. Unlike showExported, it opens the
        // file only when the seller says Yes.
        const QString text = withNote(QStringLiteral("已成功导出到：\n") + QDir::toNativeSeparators(path), note);
        if (Application->MessageBox(text + QStringLiteral("\n\n是否打开？"), QStringLiteral("提示"), MB_YESNO)
            == IDYES)
            openExported(path);
    });
}
