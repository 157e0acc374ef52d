#include "TForm5.h"
#include "DatabaseNotice.h"
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "MakeControls.h"
#include "OrderHeadRow.h"
#include "PrintSetup.h"
#include "MarkPrinted.h"
#include "NumberWanted.h"
#include "OffsetBoxes.h"
#include "PrintOffsets.h"
#include "PrintRecord.h"
#include "PrinterSettings.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm13.h"
#include "TForm2.h"
#include "TForm29.h"
#include "TForm4.h"
#include "TimeBase.h"

TForm5* Form5 = nullptr;

namespace {
// What TaskKeys returns for the waybill or delivery note of one order (text 1 an
// order id): 1 when the order's pages went to the printer. Anything else (0: a
// refunded order, a failed number request, a missing template, a printer error)
// means nothing was printed, and the order stays unprinted.
const int OrderPrinted = 1;

TBitBtn* makeButton(TForm* form, TPanel*& panel, const char* panelName, const char* name, const char* caption,
                    int left)
{
    panel = makeControl<TPanel>(form, form, panelName, left, 186, 96, 30);
    auto* b = makeControl<TBitBtn>(form, panel, name, 0, 0, 96, 30);
    b->SetCaption(QString::fromUtf8(caption));
    return b;
}

// One arrow press on an offset box: `step` in 1/10000 cm; a box that holds no number
// starts from nought.
void stepOffset(TEdit* edit, int step, bool floorAtZero)
{
    int value = offsetFromText(edit->Text()).value_or(0) + step;
    if (floorAtZero && value < 0) value = 0;
    edit->SetText(offsetText(value));
}

QString shopField(const char* name) { return Form1->ADOTable1->FieldByName(QString::fromUtf8(name))->AsString(); }
QString orderField(const char* name) { return Form1->ADOQuery1->FieldByName(QString::fromUtf8(name))->AsString(); }
}

TForm5::TForm5(TComponent* AOwner)
    : TForm(AOwner),
      run_(std::make_unique<ComponentRun>(Form1->ADOQuery1, Form1->ADOQuery3, runDialog())),
      component_(std::make_unique<PrintComponent>([this](const QByteArray& notice) { run_->recvcn(notice); })),
      tickedCount(run_->tickedCount),
      parcelNumber(run_->parcelNumber),
      componentMode(run_->componentMode)
{
    SetName(QStringLiteral("Form5"));
    SetCaption(QStringLiteral("打印"));
    SetBorderStyle(bsNone);
    SetClientWidth(399);
    SetClientHeight(228);
    SetPosition(poScreenCenter);

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 399, 29);
    Panel1->SetColor(TColor(0x9c5a1e));
    makeLabel(this, Panel1, QStringLiteral("打印"), 10, 7)->Font()->SetColor(clWhite);
    Label7 = makeLabel(this, Panel1, "Label7", QString(), 60, 7);
    Label7->Font()->SetColor(clWhite);
    SetCaptionStrip(QRect(0, 0, 368, 29));
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton4", 370, 2, 26, 25);
    SpeedButton4->SetCaption(QStringLiteral("×"));

    makeLabel(this, this, QStringLiteral("打印机名称："), 16, 46);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 104, 42, 279, 24);

    GroupBox1 = makeControl<TGroupBox>(this, this, "GroupBox1", 16, 74, 367, 76);
    GroupBox1->SetCaption(QStringLiteral("打印偏移"));
    makeLabel(this, GroupBox1, QStringLiteral("上下偏移（厘米）："), 12, 22);
    Edit1 = makeControl<TEdit>(this, GroupBox1, "Edit1", 132, 18, 60, 24);
    UpDown1 = makeControl<TUpDown>(this, GroupBox1, "UpDown1", 192, 18, 18, 24);
    makeLabel(this, GroupBox1, QStringLiteral("左右偏移（厘米）："), 12, 50);
    Edit2 = makeControl<TEdit>(this, GroupBox1, "Edit2", 132, 46, 60, 24);
    UpDown2 = makeControl<TUpDown>(this, GroupBox1, "UpDown2", 192, 46, 36, 24);
    UpDown2->SetOrientation(udHorizontal);
    for (TEdit* e : {Edit1, Edit2}) e->SetText(QStringLiteral("0.00"));

    CheckBox1 = makeControl<TCheckBox>(this, this, "CheckBox1", 16, 158, 150, 20);
    CheckBox1->SetCaption(QStringLiteral("打印快递LOGO"));
    // The seconds per page of the printer: kept for the print library, never shown.
    Label6 = makeLabel(this, this, "Label6", QStringLiteral("数据传输速度（秒/ 张）："), 180, 160);
    Edit3 = makeControl<TEdit>(this, this, "Edit3", 330, 156, 40, 22);
    Edit3->SetText(QStringLiteral("0"));
    UpDown3 = makeControl<TUpDown>(this, this, "UpDown3", 370, 156, 16, 22);
    for (TControl* c : std::initializer_list<TControl*>{Label6, Edit3, UpDown3}) c->Hide();

    BitBtn1 = makeButton(this, Panel3, "Panel3", "BitBtn1", "应用", 16);
    BitBtn2 = makeButton(this, panel86, "panel86", "BitBtn2", "确定", 183);
    BitBtn3 = makeButton(this, Panel2, "Panel2", "BitBtn3", "取消", 287);

    UpDown1->OnChangingEx = [this](TObject* s, bool& a, short v, TUpDownDirection d) { UpDown1ChangingEx(s, a, v, d); };
    UpDown2->OnChangingEx = [this](TObject* s, bool& a, short v, TUpDownDirection d) { UpDown2ChangingEx(s, a, v, d); };
    UpDown3->OnChangingEx = [this](TObject* s, bool& a, short v, TUpDownDirection d) { UpDown3ChangingEx(s, a, v, d); };
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
}

// Down moves the print down the paper, up moves it up.
void TForm5::UpDown1ChangingEx(TObject*, bool&, short, TUpDownDirection d)
{
    stepOffset(Edit1, d == updUp ? -1000 : 1000, false);
}

void TForm5::UpDown2ChangingEx(TObject*, bool&, short, TUpDownDirection d)
{
    stepOffset(Edit2, d == updUp ? 1000 : -1000, false);
}

void TForm5::UpDown3ChangingEx(TObject*, bool&, short, TUpDownDirection d)
{
    stepOffset(Edit3, d == updUp ? 1000 : -1000, true);
}

void TForm5::SpeedButton4Click(TObject* Sender) { BitBtn3Click(Sender); }

void TForm5::BitBtn3Click(TObject*)
{
    Form1->ADOTable1->SetRecNo(Form12->shopRecNo);
    BitBtn2->SetCaption(QStringLiteral("确定"));
    run_->closeRun();
    if (run_->renderedSeen == 0)
        ShowMessage(QStringLiteral("请检查打印机是否正常连接或者在屏幕右下角右键点击菜鸟打印组件退出后重新打开！"));
    Form1->keepRowReload();
    Close();
}

void TForm5::BitBtn2Click(TObject*)
{
    const QString caption = BitBtn2->Caption();
    if (caption == QStringLiteral("暂停")) {
        BitBtn2->SetCaption(QStringLiteral("继续"));
        BitBtn3->SetEnabled(true);
        SpeedButton4->SetEnabled(true);
        return;
    }
    if (caption == QStringLiteral("继续")) {
        BitBtn3->SetEnabled(false);
        BitBtn2->SetCaption(QStringLiteral("暂停"));
        run_->resume();
        return;
    }
    if (!storeOffsets()) return;
    if (Form1->printKind != 2) {
        // The print command left the list on the ticked order, which need not be the
        // row the grid stands on: the ticked one is printed, on paper as on a thermal roll.
        if (tickedCount >= 1)
            Form1->MemTableEh1->SetRecNo(Form1->ADOQuery1->RecNo());
        else
            Form1->ADOQuery1->SetRecNo(Form1->MemTableEh1->RecNo());
        while (Form1->ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 && !Form1->ADOQuery1->Bof())
            Form1->ADOQuery1->Prior();
    }
    if (componentTemplate()) {
        startComponentRun();
    } else if (Form1->printKind == 1) {
        printNote();
    } else if (Form1->printKind == 2) {
        printPickingList();
    } else {
        printWaybill();
    }
}

bool TForm5::storeOffsets(std::optional<int> logo)
{
    if (offsetBoxesRefused(Edit1, Edit2)) return false;
    TemplatePrinter p;
    p.printerName = ComboBox1->Text();
    p.offsetTop = *offsetFromText(Edit1->Text());
    p.offsetLeft = *offsetFromText(Edit2->Text());
    writeTemplatePrinter(Form1->templateFile, p, logo);
    return true;
}

bool TForm5::needsNumber() const
{
    TMemTableEh* grid = Form1->MemTableEh1;
    return electronicNumberWanted(Form2->field("group"), Form2->field("name"),
                                  {orderField("目的地"), orderField("目的地编码"),
                                   grid->FieldByName(QStringLiteral("快递单号"))->AsString(),
                                   grid->FieldByName(QStringLiteral("快递"))->AsString()});
}

bool TForm5::accountChecked()
{
    // A failed query stops the print every time: a number drawn without the account's
    // subscription is refused at hand-over.
    if (subscriptionReady()) return true;
    Close();
    return false;
}

bool TForm5::numberObtained()
{
    if (Form12->requestForPrint() <= 0) return true;
    Close();
    return false;
}

void TForm5::printNote()
{
    const QString id = moveToOrderHead();
    if (!libraryBound()) return;
    const int result = Form1->taskKeys(26, Form4->ADOQuery1->RecNo(), id, QString(), Form1->ADOTable1->RecNo(), 0, 0);
    Form1->MemTableEh1->SetRecNo(Form1->ADOQuery1->RecNo());
    if (result == OrderPrinted && markOrder(QStringLiteral("货单打印"), false)) Form1->keepRowReload();
    Close();
}

void TForm5::printPickingList()
{
    // The list the picking-list window shows, though the order list may have moved on.
    if (libraryBound()) Form1->taskKeys(29, 1, Form13->conditions, QString(), Form1->ADOTable1->RecNo(), 0, 0);
    Close();
}

void TForm5::printWaybill()
{
    Form1->ADOQuery1->SetRecNo(Form1->MemTableEh1->RecNo());
    Hide();
    if (needsNumber() && (!accountChecked() || !numberObtained())) return;
    Form1->SetPrinterA();
    const QString id = moveToOrderHead();
    if (!libraryBound()) return;
    const int result = Form1->taskKeys(23, Form2->MemTableEh1->RecNo(), id, parcelNumber, Form1->ADOTable1->RecNo(),
                                       Form1->dpiClass, Form1->serverTimeBase);
    Form1->MemTableEh1->SetRecNo(Form1->ADOQuery1->RecNo());
    if (result != OrderPrinted) {
        Close();
        return;
    }
    if (markOrder(QStringLiteral("快单打印"), true)) offerShipping();
    Close();
}

void TForm5::offerShipping()
{
    const bool wanted = (Form1->MemTableEh1->FieldByName(QStringLiteral("gid"))->AsInteger() == 1 &&
                         shopField("ver") == QStringLiteral("1") && Form1->TabControl2->TabIndex() == 1 &&
                         !Form29->CheckBox1->Checked()) ||
                        Form1->CheckBox48->Checked();
    if (!wanted) {
        Form1->keepRowReload();
        return;
    }
    Form29->SetTag(1);
    Form29->ShowModal();
}

bool TForm5::libraryBound()
{
    if (Form1->taskKeysFn) return true;
    ShowMessage(QStringLiteral("文件缺失，请重新安装程序！"));
    Close();
    return false;
}

bool TForm5::markOrder(const QString& column, bool waybill)
{
    TADOQuery* orders = Form1->ADOQuery1;
    // The pages are out whatever the file does. Unstamped, the record would take the
    // order for one its caller never marked, and a label the printer fails later would
    // leave it marked without a word: so the marks wait for the stamp, and an order
    // left without them is named, for the seller to look at the printer rather than
    // print it again.
    const QString outcome = unmarkedPrintText(noticeOrderName(orderField("tid"), orderField("姓名")),
                                              orders->FieldByName(column)->AsBoolean());
    if (onProgramDatabases([&] { writeMarks(column, waybill); }, outcome)) return true;
    if (orders->State() != TDataSetState::dsBrowse) orders->Cancel();
    return false;
}

void TForm5::writeMarks(const QString& column, bool waybill)
{
    TADOQuery* orders = Form1->ADOQuery1;
    const TDateTime now = timeBaseNow(Form1->serverTimeBase);
    // The print library recorded the order's jobs: the marks set here are what a job
    // the printer fails later sets back.
    stampCallerMarks(Form1->ADOQuery3, orders->FieldByName(QStringLiteral("id"))->AsInteger(), !waybill, now);
    if (orders->FieldByName(QStringLiteral("ordercount"))->AsInteger() > 1) {
        // Every row of a merged order went onto the one page.
        TADOQuery* q = Form1->ADOQuery3;
        if (waybill) {
            markMergedRowsPrinted(q, orderField("tid"), now);
            return;
        }
        q->Close();
        q->SQL()->SetText(QStringLiteral("update shou set 货单打印=true where tid=:tid"));
        q->Parameters()->ParamByName(QStringLiteral("tid"))->SetValue(orderField("tid"));
        q->ExecSQL();
        return;
    }
    orders->Edit();
    orders->FieldByName(column)->SetAsBoolean(true);
    if (waybill) {
        if (orders->FieldByName(QStringLiteral("outb"))->AsInteger() == 0)
            orders->FieldByName(QStringLiteral("outb"))->SetAsInteger(1);
        orders->FieldByName(QStringLiteral("printime"))->SetAsDateTime(now);
    }
    orders->Post();
}
