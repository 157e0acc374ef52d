// The main window's print and preview of express waybills: the template strip, the
// print and preview buttons, and the dispatch of a print to the print dialog or, for
// the ticked orders, to the print library as one batch.
#include "Dialogs.h"
#include "ListCondition.h"
#include "MakeControls.h"
#include "NumberWanted.h"
#include "Parcels.h"
#include "PrintSetup.h"
#include "PrintOffsets.h"
#include "PrinterSettings.h"
#include "Printers.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm28.h"
#include "TForm4.h"
#include "TForm29.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TemplateFiles.h"
#include "WaybillChannel.h"
#include <QFile>

namespace {
const QString Thermal = QStringLiteral("热敏");
const QString NoOrders = QStringLiteral("没有订单数据，请录入！");
const QString NoLibrary = QStringLiteral("文件缺失，请重新安装程序！");

QString text(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromUtf8(field))->AsString(); }

// The parcel chooser for an order with several numbers, whatever its 重量 says; true
// when it took over.
bool offerParcels(TDataSet* order)
{
    const QString numbers = text(order, "快递单号");
    if (orderParcels(order).numbers.size() < 2) return false;
    Form28->offer(numbers);
    Form28->Show();
    return true;
}

// Back near `at` after a reload: the same row, or the one before when the list
// ended there; with fewer than two rows the first.
void restoreRow(int at)
{
    TMemTableEh* rows = Form1->MemTableEh1;
    const int count = rows->RecordCount();
    const int target = at < count ? at : at - 1;
    if (count >= 2 && target >= 1 && target <= count) rows->SetRecNo(target);
}

// A reload after which nothing is ticked any more.
void reloadUnticked()
{
    const int at = Form1->MemTableEh1->RecNo();
    Form1->reloadListRows(1);
    Form1->CheckBox1->SetChecked(false);
    restoreRow(at);
}

bool isComponentJob(const QString& file)
{
    return file.contains(QStringLiteral("cn"))
           || (Form2->field("group") == Thermal && Form2->MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger() > 0);
}
}  // namespace

// The subscription query when the shop's carrier is not the template's; false when
// nothing may be printed (the query failed, or the carrier's e-waybill was never applied for).
bool subscriptionReady()
{
    if (ownAccountWithoutSubscription(Form2->field("numbo"), text(Form1->ADOTable1, "快递"))) return true;
    if (text(Form1->ADOTable1, "快递") == Form2->field("code")) return true;
    if (Form1->waybserch() == 0) return false;
    if (!Form12->Label7->Visible()) return true;
    if (!Form6->Visible()) Form12->Show();
    return false;
}

void TForm1::createPrintButtons()
{
    // In the page's top row after 订单录入 and 备货单: the head row below keeps its width for the
    // template strip at every window width.
    SpeedButton5 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton5", 772, 6, 80, 28);
    SpeedButton5->SetCaption(QStringLiteral("快递单打印"));
    SpeedButton8 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton8", 856, 6, 80, 28);
    SpeedButton8->SetCaption(QStringLiteral("快递单预览"));
    SpeedButton15 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton15", 940, 6, 28, 28);
    SpeedButton15->SetCaption(QStringLiteral("+"));
    SpeedButton15->SetHint(QStringLiteral("编辑添加"));
    SpeedButton15->OnClick = [this](TObject* s) { SpeedButton15Click(s); };
    // The settings page's way to the same template manager, before 发货单设置.
    SpeedButton6 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton6", 490, 16, 90, 24);
    SpeedButton6->SetCaption(QStringLiteral("快递单设置"));
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton15Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
    TabControl1->OnChange = [this](TObject* s) { TabControl1Change(s); };
}

void TForm1::SetPrinterA()
{
    MemTableEh1->Edit();
    MemTableEh1->Post();
    // The list row behind the grid row is found by its id: the two lists need not be in
    // step row for row, and only that order's row may be written.
    if (!ADOQuery1->Active() || !ADOQuery1->Locate(QStringLiteral("id"), MemTableEh1->FieldByName(QStringLiteral("id"))->Value()))
        return;
    ADOQuery1->Edit();
    TField* gid = ADOQuery1->FieldByName(QStringLiteral("gid"));
    gid->SetAsInteger(gid->AsInteger());
    ADOQuery1->Post();
}

void TForm1::TabControl1Change(TObject*) { chooseTabTemplate(); }

bool TForm1::takeTabTemplate()
{
    if (!Form2->settledOrTold()) return false;
    if (chooseTabTemplate()) return true;
    ShowMessage(missingTemplateText(TabControl1->Tabs()->Strings(TabControl1->TabIndex())));
    return false;
}

bool TForm1::chooseTabTemplate()
{
    if (TabControl1->Tabs()->Count() == 0 || TabControl1->TabIndex() < 0) return true;
    // The strip names the templates as stored, the template window's list as they will
    // be after its 确定; while the two differ the list's row stays the one the seller edits.
    if (Form2->holdsUnconfirmedChange()) return false;
    const QString name = templateName(TabControl1->Tabs()->Strings(TabControl1->TabIndex()));
    if (!Form2->MemTableEh1->Locate(QStringLiteral("name"), name, locateOpts)) return false;
    if (Form2->field("group") == Thermal) {
        numberEntryMode = 0;
        DBGridEh1->SetReadOnly(true);
        const QString numbo = Form2->field("numbo");
        if (numbo == QStringLiteral("OT") || (numbo.isEmpty() && text(ADOTable1, "type") == QStringLiteral("OTHERS")))
            waybillChannel = 2;
        else
            waybillChannel = numbo == QStringLiteral("KT") ? 3 : 1;
    }
    Form2->Edit1->SetText(name);
    Form2->syncQuery();
    return true;
}

QString TForm1::batchTail() const
{
    const QString conditions = listTimeCond + listStatusCond + listSearchCond + listTabCond;
    // A list of whole orders shows a ticked order whose further row alone matches a
    // search: the batch takes the same orders, or it would skip one counted as ticked.
    if (listcond::isMerged(listPrefix))
        return QStringLiteral("tid in (select tid from shou where ") + conditions + QLatin1Char(')') + listOrderBy;
    return conditions + listOrderBy;
}

void TForm1::keepRowReload()
{
    const int at = MemTableEh1->RecNo();
    reloadListRows(1);
    restoreRow(at);
}

void TForm1::print()
{
    Form5->tickedCount = 0;
    if (ADOQuery1->Locate(QStringLiteral("gid"), 1, locateOpts)) {
        const int first = ADOQuery1->RecNo();
        for (; !ADOQuery1->Eof() && Form5->tickedCount < 2; ADOQuery1->Next())
            if (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() == 1) ++Form5->tickedCount;
        ADOQuery1->SetRecNo(first);
    }
    Form5->Label7->SetCaption(QString());

    if (Form5->tickedCount < 2) {
        const TemplatePrinter saved = readTemplatePrinter(templateFile, QString());
        Form5->Edit1->SetText(offsetText(saved.offsetTop));
        Form5->Edit2->SetText(offsetText(saved.offsetLeft));
        if (offerParcels(ADOQuery1)) return;
        Form5->parcelNumber.clear();
        Form5->ShowModal();
        return;
    }
    if (!taskKeysFn) {
        ShowMessage(NoLibrary);
        return;
    }
    const int shopRow = ADOTable1->RecNo();
    if (printKind != 0) {
        taskKeys(26, Form4->ADOQuery1->RecNo(), QStringLiteral("0"), batchTail(), shopRow, 0, 0);
        reloadUnticked();
        return;
    }

    if (Form2->field("group") == Thermal) {
        const bool incomplete = electronicNumberWanted(Thermal, Form2->field("name"), numberMarksOf(ADOQuery1));
        const bool authorised = !text(ADOTable1, "sess").isEmpty() || !text(ADOTable1, "sesst").isEmpty();
        if ((incomplete || authorised) && !subscriptionReady()) return;
    }
    const int result = taskKeys(23, Form2->MemTableEh1->RecNo(), QStringLiteral("0"), batchTail(), shopRow, dpiClass,
                                serverTimeBase);
    if (result == 1) {
        const bool asked = (ADOTable1->FieldByName(QStringLiteral("ver"))->AsInteger() == 1 && TabControl2->TabIndex() == 1
                            && !Form29->CheckBox1->Checked())
                           || CheckBox48->Checked();
        if (asked) {
            Form29->SetTag(0);
            Form29->ShowModal();
        } else {
            keepRowReload();
        }
    } else if (result == 2) {
        reloadUnticked();
    }
}

namespace {
// The template file of the current template: fetched on first use; false when the
// template may not be used here.
bool templateReady()
{
    const QString& file = Form1->templateFile;
    const int zjid = Form2->MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger();
    if (!file.contains(QStringLiteral("cn")) && zjid == 0 && !QFile::exists(templatePath(Form2->currentId()))) {
        Form2->fetchOnFirstUse(Form2->currentId(), QStringLiteral("处理中，请稍等..."));
        return true;
    }
    if (file.contains(QStringLiteral("cn")) && Form2->field("numbo") == QStringLiteral("KT")) {
        ShowMessage(QStringLiteral("请使用或加入一个不是菜鸟的电子面单模板！"));
        return false;
    }
    return true;
}

bool listEmpty()
{
    if (Form1->MemTableEh1->Active() && !Form1->MemTableEh1->IsEmpty()) return false;
    ShowMessage(NoOrders);
    Form1->N11Click(Form1);
    return true;
}
}  // namespace

void setUpPrinters(bool waybillPrinters)
{
    const QString fallback = defaultPrinter();
    const QStringList printers = installedPrinters();
    const TemplatePrinter saved = readTemplatePrinter(Form1->templateFile, QString());
    const QString chosen = saved.printerName.isEmpty() ? fallback : saved.printerName;
    Form5->ComboBox1->Clear();
    for (const QString& printer : printers) Form5->ComboBox1->Items()->Add(printer);
    // A saved printer that is gone is still shown, for the seller to see what changed.
    Form5->ComboBox1->SetText(chosen);
    if (waybillPrinters) {
        writePrinterList(fallback, printers);
        Form5->Edit3->SetText(readPrinterSpeed(chosen));
    }
    Form5->Edit1->SetText(offsetText(saved.offsetTop));
    Form5->Edit2->SetText(offsetText(saved.offsetLeft));
}

void TForm1::SpeedButton5Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (listEmpty()) return;
    archivePending = 1;
    SetPrinterA();
    if (!takeTabTemplate()) return;
    templateFile = templateSection(Form2->currentId());
    if (!templateReady()) return;
    printKind = 0;
    Form5->BitBtn2->SetCaption(QStringLiteral("确定"));
    setUpPrinters();

    if (!isComponentJob(templateFile)) {
        Form5->Label6->SetVisible(false);
        Form5->Edit3->SetVisible(false);
        Form5->UpDown3->SetVisible(false);
        Form5->CheckBox1->SetVisible(false);
        print();
        return;
    }
    if (!Form5->initcn(1)) return;
    // The print component prints every ticked order of the list itself.
    ADOQuery3->Close();
    ADOQuery3->SQL()->Clear();
    ADOQuery3->SQL()->Add(QStringLiteral("select count(gid) as gid from shou where gid=1 and ") + listTimeCond
                          + listStatusCond + listSearchCond + listTabCond);
    ADOQuery3->Open();
    Form5->tickedCount = ADOQuery3->FieldByName(QStringLiteral("gid"))->AsInteger();
    ADOQuery3->Close();
    if (Form5->tickedCount > 0)
        ADOQuery1->Locate(QStringLiteral("gid"), 1, locateOpts);
    else
        ADOQuery1->SetRecNo(MemTableEh1->RecNo());
    Form5->CheckBox1->SetVisible(true);
    if (Form5->tickedCount < 2 && offerParcels(ADOQuery1)) return;
    Form5->parcelNumber.clear();
    Form5->Label7->SetCaption(Form5->tickedCount < 2 ? QString()
                                                     : QStringLiteral("1 / ") + QString::number(Form5->tickedCount));
    Form5->ShowModal();
}

void TForm1::SpeedButton8Click(TObject*)
{
    Form5->componentMode = 0;
    struct Done {
        ~Done() { Form1->previewFromList = 0; }
    } done;
    if (listEmpty()) return;
    SetPrinterA();
    if (previewFromList != 1 && !takeTabTemplate()) return;
    templateFile = templateSection(Form2->currentId());
    if (!templateReady()) return;

    if (Form2->field("group") == Thermal && previewFromList == 0) {
        const bool incomplete = electronicNumberWanted(Thermal, Form2->field("name"), numberMarksOf(MemTableEh1));
        const bool authorised = !text(ADOTable1, "sess").isEmpty() || !text(ADOTable1, "sesst").isEmpty();
        const bool wanted = incomplete
                            && (authorised
                                || Application->MessageBox(QStringLiteral("您还没有获取授权，是否获取单号？"), QString(),
                                                           MB_YESNO)
                                       == IDYES);
        if (wanted) {
            if (!subscriptionReady()) return;
            // The number comes for the order's first row, which the grid then shows.
            ADOQuery1->SetRecNo(MemTableEh1->RecNo());
            while (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 && ADOQuery1->RecNo() > 1) ADOQuery1->Prior();
            MemTableEh1->SetRecNo(ADOQuery1->RecNo());
            if (Form12->requestForPrint() == 1) return;
        }
    }
    // A further row of a merged order previews the order from its head row.
    ADOQuery1->SetRecNo(MemTableEh1->RecNo());
    while (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 && ADOQuery1->RecNo() > 1) ADOQuery1->Prior();

    if (isComponentJob(templateFile)) {
        if (!Form5->initcn(0)) return;
        Form5->parcelNumber = text(ADOQuery1, "快递单号").trimmed();
        Form5->prewcn(QString());
        return;
    }
    if (!taskKeysFn) {
        ShowMessage(NoLibrary);
        return;
    }
    taskKeys(22, Form2->MemTableEh1->RecNo(), text(ADOQuery1, "id"), QString(), ADOTable1->RecNo(), dpiClass, 0);
}

void TForm1::SpeedButton15Click(TObject*)
{
    if (!hasRight(Right::mbedit)) return;
    if (TabControl1->Tabs()->Count() > 0 && TabControl1->TabIndex() >= 0
        && Form2->takeTemplate(TabControl1->Tabs()->Strings(TabControl1->TabIndex())))
        Form2->syncQuery();
    if (Form2->currentId().contains(QStringLiteral("cn")) || Form2->MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger() >= 1)
        Form2->RadioButton1->SetChecked(true);
    else
        Form2->RadioButton2->SetChecked(true);
    Form2->Show();
}
