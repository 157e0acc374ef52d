#include "TForm2.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "MarkPrinted.h"
#include "NumberWanted.h"
#include "OffsetBoxes.h"
#include "DatabaseNotice.h"
#include "OrderDatabaseTrouble.h"
#include "Parcels.h"
#include "PrintOffsets.h"
#include "PrintRecord.h"
#include "RolledBackWrite.h"
#include "Printers.h"
#include "TForm1.h"
#include "WaybillNumber.h"
#include <algorithm>

TForm2* Form2 = nullptr;

namespace {
const QString kDefaultPrinter = QStringLiteral("默认打印机");

QString field(TADOQuery* q, const char* name) { return q->FieldByName(QString::fromUtf8(name))->AsString(); }

TBitBtn* buttonOn(TForm* form, TPanel* panel, const char* name, const QString& caption)
{
    auto* button = makeControl<TBitBtn>(form, panel, name, 0, 0, panel->Width(), panel->Height());
    button->SetCaption(caption);
    return button;
}
}

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("打印"));
    SetBorderStyle(bsNone);
    SetClientWidth(396);
    SetClientHeight(203);
    SetPosition(poScreenCenter);
    // The title strip drags the window, as a caption bar would.
    SetCaptionStrip(QRect(0, 0, 360, 29));

    // The title strip is dark, so its white title and progress read at a glance.
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 396, 29);
    Panel1->SetColor(TColor(0x9c5a1e));
    makeLabel(this, Panel1, QStringLiteral("打印"), 8, 7)->Font()->SetColor(clWhite);
    Label6 = makeLabel(this, Panel1, "Label6", QString(), 250, 7);
    Label6->Font()->SetColor(clWhite);
    SpeedButton2 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton2", 368, 2, 26, 25);
    SpeedButton2->SetCaption(QStringLiteral("×"));

    makeLabel(this, this, QStringLiteral("打印机名称："), 16, 40);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 100, 36, 280, 22);
    GroupBox1 = makeControl<TGroupBox>(this, this, "GroupBox1", 16, 66, 364, 74);
    GroupBox1->SetCaption(QStringLiteral("打印偏移"));
    makeLabel(this, GroupBox1, QStringLiteral("上下偏移（厘米）："), 10, 22);
    Edit1 = makeControl<TEdit>(this, GroupBox1, "Edit1", 130, 18, 70, 22);
    UpDown1 = makeControl<TUpDown>(this, GroupBox1, "UpDown1", 200, 18, 17, 22);
    makeLabel(this, GroupBox1, QStringLiteral("左右偏移（厘米）："), 10, 48);
    Edit2 = makeControl<TEdit>(this, GroupBox1, "Edit2", 130, 44, 70, 22);
    UpDown2 = makeControl<TUpDown>(this, GroupBox1, "UpDown2", 200, 44, 34, 22);
    UpDown2->SetOrientation(udHorizontal);
    Edit1->SetText(QStringLiteral("0.00"));
    Edit2->SetText(QStringLiteral("0.00"));

    Panel3 = makeControl<TPanel>(this, this, "Panel3", 16, 156, 110, 32);
    BitBtn1 = buttonOn(this, Panel3, "BitBtn1", QStringLiteral("单张"));
    panel86 = makeControl<TPanel>(this, this, "panel86", 143, 156, 110, 32);
    BitBtn2 = buttonOn(this, panel86, "BitBtn2", QStringLiteral("全部"));
    Panel2 = makeControl<TPanel>(this, this, "Panel2", 270, 156, 110, 32);
    BitBtn3 = buttonOn(this, Panel2, "BitBtn3", QStringLiteral("取消"));
    Timer1 = makeData<TTimer>(this, "Timer1");
    Timer1->SetInterval(110);
    Timer1->SetEnabled(false);

    // The arrows step by 0.1 cm with no bounds: the position is not used, only the
    // direction (down and right add).
    UpDown1->OnChangingEx = [this](TObject*, bool& allow, short, TUpDownDirection direction) {
        stepOffset(Edit1, direction == updDown ? 1000 : -1000);
        allow = false;
    };
    UpDown2->OnChangingEx = [this](TObject*, bool& allow, short, TUpDownDirection direction) {
        stepOffset(Edit2, direction == updUp ? 1000 : -1000);
        allow = false;
    };
    Edit1->OnChange = [this](TObject*) { offsetsChanged = 1; };
    Edit2->OnChange = [this](TObject*) { offsetsChanged = 1; };
    ComboBox1->OnChange = [this](TObject*) { printerChanged = 1; };
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

bool TForm2::isNoteBatch() const { return Form1->jobKind == 26; }

QString TForm2::printerName() const { return ComboBox1->Text(); }

QString TForm2::runPrinter()
{
    const QString chosen = Form1->RMReport1->PrinterName();
    if (runPrinter_.isEmpty() || pinnedName_ != chosen) {
        pinnedName_ = chosen;
        runPrinter_ = Form1->RMReport1->ResolvedPrinter();
    }
    return runPrinter_;
}

void TForm2::stepOffset(TEdit* edit, int by)
{
    edit->SetText(offsetText(offsetFromText(edit->Text()).value_or(0) + by));
}

void TForm2::FormShow(TObject*)
{
    batchTotal = Form1->ADOQuery1->RecordCount();
    Label6->SetCaption(QStringLiteral("1 / ") + QString::number(batchTotal));
    BitBtn3->SetEnabled(true);
    SpeedButton2->SetEnabled(true);
    marked_.clear();
    purged_.clear();
    unsure_.clear();
    jobParcel_.clear();
    parcelsOut_.clear();
    runPrinter_.clear();
    runPrinter();
    printerStopped_ = false;

    const TIniFile settings(Form1->settingsPath());
    ComboBox1->Items()->Clear();
    for (const QString& name : settings.ReadString(QStringLiteral("printer"), QStringLiteral("item"), QString()).split(','))
        if (!name.isEmpty()) ComboBox1->Items()->Add(QString(name).replace('*', ' '));
    const QString use = settings.ReadString(QStringLiteral("printer"), QStringLiteral("use"), QString());
    QString printer = settings.ReadString(Form1->templateSection, QStringLiteral("PrinterName"),
                                          use.isEmpty() ? kDefaultPrinter : use);
    printerChanged = 0;
    if (printer == kDefaultPrinter) {
        printer = use;
        printerChanged = 1;
    }
    ComboBox1->SetText(printer);
    auto offset = [&settings](const char* key) {
        return offsetText(settings.ReadInteger(Form1->templateSection, QString::fromLatin1(key), 0));
    };
    Edit1->SetText(offset("mmPrintOffsetTop"));
    Edit2->SetText(offset("mmPrintOffsetLeft"));
    offsetsChanged = 0;
}

// Offsets apply from the next time the template is loaded; a new printer at once.
bool TForm2::saveSettings()
{
    TIniFile settings(Form1->settingsPath());
    if (offsetsChanged || printerChanged) {
        if (offsetBoxesRefused(Edit1, Edit2)) return false;
        settings.WriteString(Form1->templateSection, QStringLiteral("PrinterName"), printerName());
        settings.WriteInteger(Form1->templateSection, QStringLiteral("mmPrintOffsetTop"), *offsetFromText(Edit1->Text()));
        settings.WriteInteger(Form1->templateSection, QStringLiteral("mmPrintOffsetLeft"), *offsetFromText(Edit2->Text()));
        offsetsChanged = 0;
    }
    if (printerChanged) {
        const QString use = settings.ReadString(QStringLiteral("printer"), QStringLiteral("use"), printerName());
        if (printerName() != use && printerName() != kDefaultPrinter) Form1->RMReport1->SetPrinterName(printerName());
    }
    return true;
}

bool TForm2::needsNumber() const
{
    return electronicNumberWanted(Form1->templateGroup(), field(Form1->ADOQuery2, "name"), numberMarksOf(Form1->ADOQuery1),
                                  OtherTemplate::SeveralParcelsKeep);
}

void TForm2::markPrinted(bool untick, const QList<int>& jobs, const std::optional<PrintedMarks>& before)
{
    TADOQuery* orders = Form1->ADOQuery1;
    const bool note = isNoteBatch();
    MarkedOrder order;
    order.before = before ? *before : PrintedMarks::of(orders, Form1->ADOQuery7, note);
    // Printed again (after a pause took its page off the queue, or a stop): how it was
    // before this run marked it stays what a later step back returns to. Its earlier
    // record goes with the new one's write, and leaves the run's lists only once that
    // stands: until then a stop or cancel still sets the order back by it.
    const qint64 rowKey = order.before.rowKey;
    const auto isSame = [rowKey](const MarkedOrder& o) { return o.before.rowKey == rowKey; };
    QStringList earlierPrints;
    for (const QList<MarkedOrder>* list : {&purged_, &marked_}) {
        const auto same = std::find_if(list->begin(), list->end(), isSame);
        if (same == list->end()) continue;
        order.before = same->before;
        earlierPrints << same->printKey;
    }
    order.name = Form1->orderName();
    order.recNo = note ? noteIndex : orders->RecNo();
    order.jobs = jobs;
    order.held = printerStopped_;

    const TDateTime now = TDateTime::FromQDateTime(Form1->now());
    // The record and the marks are written together: a kill between the two would leave
    // marks no record sets back, or a record of marks never set.
    TADOConnection* database = Form1->ADOConnection1;
    database->BeginTrans();
    try {
        for (const QString& printKey : earlierPrints) dropPrint(Form1->ADOQuery7, printKey);
        order.printKey = recordPrint(Form1->ADOQuery7, {runPrinter(), jobs, order.before, order.name}, now);
        orders->Edit();
        orders->FieldByName(note ? QStringLiteral("货单打印") : QStringLiteral("快单打印"))->SetAsBoolean(true);
        if (!note) {
            if (orders->FieldByName(QStringLiteral("outb"))->AsInteger() == 0)
                orders->FieldByName(QStringLiteral("outb"))->SetAsInteger(1);
            orders->FieldByName(QStringLiteral("printime"))->SetAsDateTime(now);
            if (untick) orders->FieldByName(QStringLiteral("gid"))->SetAsInteger(0);
        }
        orders->Post();
        if (orders->FieldByName(QStringLiteral("ordercount"))->AsInteger() > 1) {
            const QString tid = field(orders, "tid");
            if (note) {
                Form1->ADOQuery7->Close();
                Form1->ADOQuery7->SQL()->SetText(QStringLiteral("update shou set 货单打印=true where ") + mergedRows(tid));
                Form1->ADOQuery7->ExecSQL();
            } else {
                markMergedRowsPrinted(Form1->ADOQuery7, tid, now);
            }
        }
        database->CommitTrans();
    } catch (...) {
        rollBackOrderWrite(database, orders);
        throw;
    }
    for (QList<MarkedOrder>* list : {&purged_, &marked_}) list->removeIf(isSame);
    Form1->taskResult = 1;
    marked_.append(order);
}

bool TForm2::marked(bool untick, const QList<int>& jobs, const std::optional<PrintedMarks>& before)
{
    try {
        markPrinted(untick, jobs, before);
        return true;
    } catch (const DatabaseTrouble& trouble) {
        // Its pages are in the queue and it is not marked (or marked only by its number's
        // write): 继续 passes it over, as an order that may have printed, and the seller is
        // told to look for its paper.
        const bool note = isNoteBatch();
        const QString name = Form1->orderName();
        unsure_ << (note ? noteIndex : Form1->ADOQuery1->RecNo());
        if (!note) Form1->ADOQuery1->Next();
        stopRun(orderDatabaseNotice(trouble, Form1->ADOConnection1, unmarkedPrintText(name, before.has_value())));
        return false;
    }
}

std::optional<int> TForm2::requestNumber()
{
    try {
        return Form1->getwayb();
    } catch (const OrderDatabaseStop& stop) {
        stopRun(stop.Message());
        return std::nullopt;
    }
}

// One page set, or one per waybill number of a multi-parcel order, in their order.
TForm1::PageSetSent TForm2::printWaybill(QList<int>& jobs)
{
    TADOQuery* orders = Form1->ADOQuery1;
    const QList<ParcelPage> parcels = parcelPages(orderParcels(orders), QString());
    // Sent again after a stop: the parcels whose pages came out are not printed twice.
    const QList<int> out = parcelsOut_.value(orders->RecNo());
    TForm1::PageSetSent sent;
    for (int place = 0; place < parcels.size(); ++place) {
        if (out.contains(place)) continue;
        Form1->takeParcel(parcels[place]);
        sent = Form1->sendPageSet(runPrinter());
        if (sent.outcome != TForm1::PageSetSent::Accepted) break;
        jobs << sent.jobId;
        jobParcel_.insert(sent.jobId, place);
    }
    return sent;
}

// The note of the batch's next order: the query filtered to that order is the report's data.
TForm1::PageSetSent TForm2::printNote(QList<int>& jobs)
{
    TADOQuery* orders = Form1->ADOQuery1;
    orders->SetFiltered(false);
    orders->SetRecNo(noteIndex + 1);
    orders->SetFilter(QStringLiteral("tid=") + jet::quoteLiteral(field(orders, "tid")));
    orders->SetFiltered(true);
    Form1->fillPending = 1;
    const TForm1::PageSetSent sent = Form1->sendPageSet(runPrinter());
    if (sent.outcome == TForm1::PageSetSent::Accepted) jobs << sent.jobId;
    // A note the printer refused is printed again after the stop; one that cannot
    // print for its own data is passed over.
    if (sent.outcome != TForm1::PageSetSent::PrinterFailed) ++noteIndex;
    return sent;
}

// An order whose own data cannot print is left unmarked and the batch goes on; a
// printer that refuses the page stops it.
bool TForm2::refused(const TForm1::PageSetSent& sent)
{
    if (sent.outcome == TForm1::PageSetSent::OrderRefused) {
        Application->MessageBox(sent.message, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return true;
    }
    stopRun(sent.message);
    return false;
}

QList<int> TForm2::watchedJobs() const
{
    QList<int> jobs;
    for (const MarkedOrder& o : marked_) {
        if (o.printed || o.forgotten) continue;
        for (int id : o.jobs)
            if (!o.completed.contains(id)) jobs << id;
    }
    return jobs;
}

// An order printed once the queue says every job of it completed, and failed as soon
// as it says one was aborted or cancelled: leaving the queue alone says neither. A
// failed order's other pages are still watched, so that the parcels that came out are
// known. A job still there but held (or waiting on a stopped printer) cannot have
// printed before the next read.
void TForm2::watch(const QueueState& queue)
{
    if (!queue.read) return;
    printerStopped_ = queue.stopped;
    for (MarkedOrder& o : marked_) {
        if (o.printed || o.forgotten) continue;
        QList<int> waiting;
        for (int id : o.jobs) {
            if (queue.jobIds.contains(id)) waiting << id;
            if (queue.completedJobIds.contains(id) && !o.completed.contains(id)) o.completed << id;
            if (queue.failedJobIds.contains(id)) o.failed = true;
        }
        o.waiting = !waiting.isEmpty();
        if (o.failed) continue;
        o.printed = o.completed.size() == o.jobs.size();
        if (o.printed) dropSettledPrint(o.printKey);
        o.forgotten = !o.printed && std::all_of(o.jobs.begin(), o.jobs.end(), [&](int id) {
            return o.completed.contains(id) || queue.forgottenJobIds.contains(id);
        });
        o.held = waiting.size() == o.jobs.size() &&
                 std::all_of(waiting.begin(), waiting.end(), [&](int id) { return queue.heldJobIds.contains(id); });
    }
}

bool TForm2::unsettledMarks() const
{
    return std::any_of(marked_.begin(), marked_.end(), [](const MarkedOrder& o) { return !o.printed; });
}

bool TForm2::waitingMarks() const
{
    return std::any_of(marked_.begin(), marked_.end(), [](const MarkedOrder& o) { return o.waiting; });
}

QString TForm2::failedOrders() const
{
    QStringList names;
    for (const MarkedOrder& o : marked_)
        if (o.failed) names << o.name;
    if (names.isEmpty()) return {};
    return failedPrintsText(names);
}

bool TForm2::printedByRun(int row) const
{
    return unsure_.contains(row) ||
           std::any_of(marked_.begin(), marked_.end(), [&](const MarkedOrder& o) { return o.printed && o.recNo == row; });
}

bool TForm2::allSent() const
{
    return isNoteBatch() ? noteIndex >= noteCount : Form1->ADOQuery1->Eof();
}

int TForm2::nextRow() const
{
    TADOQuery* orders = Form1->ADOQuery1;
    if (isNoteBatch()) return noteIndex + 1;
    return orders->Eof() ? orders->RecordCount() + 1 : orders->RecNo();
}

void TForm2::goToRow(int row)
{
    row = qMax(1, row);
    if (isNoteBatch()) {
        noteIndex = row - 1;
        return;
    }
    TADOQuery* orders = Form1->ADOQuery1;
    if (row <= orders->RecordCount()) {
        orders->SetRecNo(row);
    } else {
        orders->Last();
        orders->Next();
    }
}

void TForm2::stopRun(const QString& problem)
{
    Timer1->SetEnabled(false);
    Form1->ADOQuery1->SetFiltered(false);
    int resumeAt = nextRow();
    QStringList unknown;
    QStringList stillMarked;
    QString trouble;
    for (const MarkedOrder& o : purged_) {
        if (setBack(o, trouble)) resumeAt = qMin(resumeAt, o.recNo);
        else stillMarked << o.name;
    }
    purged_.clear();
    for (auto o = marked_.begin(); o != marked_.end();) {
        if (o->printed) {
            ++o;
            continue;
        }
        if (!setBack(*o, trouble)) {
            // Still marked, with its record: not sent again, and the program settles it
            // once the database takes writes again.
            stillMarked << o->name;
            unsure_ << o->recNo;
            o = marked_.erase(o);
            continue;
        }
        if (!o->held && !o->failed) unknown << o->name;
        for (int id : o->completed)
            if (jobParcel_.contains(id)) parcelsOut_[o->recNo] << jobParcel_.value(id);
        // Its pages left the queue: sent again they could come out twice.
        if (o->forgotten) unsure_ << o->recNo;
        else resumeAt = qMin(resumeAt, o->recNo);
        o = marked_.erase(o);
    }
    goToRow(resumeAt);
    shownPosition = resumeAt;
    Label6->SetCaption(QString::number(qMin(resumeAt, batchTotal)) + QStringLiteral(" / ") + QString::number(batchTotal));
    if (BitBtn2->Caption() == QStringLiteral("暂停")) BitBtn2->SetCaption(QStringLiteral("继续"));
    BitBtn3->SetEnabled(true);
    SpeedButton2->SetEnabled(true);
    QString text = problem + QStringLiteral("\n打印已停止，没有打印出来的订单仍是未打印，可以再次打印。");
    if (!unknown.isEmpty()) text += QLatin1Char('\n') + unsurePrintsText(unknown);
    if (!stillMarked.isEmpty()) {
        // The problem named the database already when the trouble came from it. The
        // orders left marked are read before the notice that leads the seller to them.
        text = problem.contains(trouble) ? leftDoneFirst(text, stillMarkedText(stillMarked))
                                         : text + QLatin1Char('\n') + leftDoneFirst(trouble, stillMarkedText(stillMarked));
    }
    Application->MessageBox(text, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

void TForm2::showFinished()
{
    Form1->ADOQuery1->SetFiltered(false);
    panel86->SetVisible(false);
    Sleep(3000);
    BitBtn3->SetCaption(QStringLiteral("完成"));
    BitBtn3->SetEnabled(true);
}

void TForm2::BitBtn1Click(TObject*)
{
    TADOQuery* orders = Form1->ADOQuery1;
    if (!saveSettings()) return;
    Form1->fillPending = 1;
    if (orders->Eof()) {
        Close();
        return;
    }
    Label6->SetCaption(QString::number(orders->RecNo()) + QStringLiteral(" / ") + QString::number(orders->RecordCount()));
    std::optional<PrintedMarks> unnumbered;
    if (needsNumber()) {
        unnumbered = PrintedMarks::of(orders, Form1->ADOQuery7, false);
        const std::optional<int> outcome = requestNumber();
        if (!outcome || *outcome == WaybillFailed) return;
        if (*outcome == WaybillRefunded) {
            BitBtn1->SetCaption(QStringLiteral("下一张"));
            ShowMessage(QStringLiteral("退款中订单无法打印，如强制打印可单独选定后再次打印！"));
            orders->Next();
            return;
        }
    }
    const QueueState queue = readPrintQueue(runPrinter(), watchedJobs());
    watch(queue);
    const QString problem = queue.problem.isEmpty() ? failedOrders() : queue.problem;
    if (!problem.isEmpty() && unsettledMarks()) {
        if (unnumbered) restore(*unnumbered);
        stopRun(problem);
        return;
    }
    QList<int> jobs;
    const TForm1::PageSetSent sent = printWaybill(jobs);
    if (sent.outcome == TForm1::PageSetSent::Accepted) {
        if (!marked(true, jobs, unnumbered)) return;
        ++runPosition;
    } else {
        if (unnumbered) restore(*unnumbered);
        if (!refused(sent)) return;
    }
    orders->Next();
    if (orders->Eof()) {
        // The last order's pages are watched out of the queue as a run's are.
        Panel3->SetVisible(false);
        BitBtn3->SetEnabled(false);
        Timer1->SetEnabled(true);
    } else {
        BitBtn1->SetCaption(QStringLiteral("下一张"));
    }
}

void TForm2::BitBtn2Click(TObject*)
{
    const QString state = BitBtn2->Caption();
    if (state == QStringLiteral("全部")) {
        if (!saveSettings()) return;
        Panel3->SetVisible(false);
        BitBtn2->SetCaption(QStringLiteral("暂停"));
        BitBtn3->SetEnabled(false);
        queuedPages = 0;
        runPosition = 1;
        Timer1->SetEnabled(true);
    } else if (state == QStringLiteral("暂停")) {
        BitBtn2->SetCaption(QStringLiteral("继续"));
        BitBtn3->SetEnabled(true);
    } else {
        BitBtn2->SetCaption(QStringLiteral("暂停"));
        BitBtn3->SetEnabled(false);
        // Resume at the first order whose pages did not come out: one whose page a
        // pause took off the queue is printed again, waybill or note.
        int row = nextRow();
        for (const MarkedOrder& o : purged_) row = qMin(row, o.recNo);
        goToRow(row);
        runPosition = row;
        Timer1->SetEnabled(true);
    }
}

void TForm2::Timer1Timer(TObject*)
{
    Timer1->SetEnabled(false);
    TADOQuery* orders = Form1->ADOQuery1;
    const QString printer = runPrinter();
    const QueueState queue = readPrintQueue(printer, watchedJobs());
    // Only this run's own pages pace it and end it: another program's job on the same
    // queue, held or waiting, is none of its business.
    queuedPages = queue.watchedPages;
    watch(queue);
    const bool running = BitBtn2->Caption() == QStringLiteral("暂停") && Visible();
    if (!queue.problem.isEmpty() && running && (!allSent() || unsettledMarks())) {
        stopRun(queue.problem);
        return;
    }
    // A page set the printer aborted or cancelled: nothing more is sent, and once this
    // run's other pages have left the queue the run stops, naming the orders it set back.
    if (const QString failed = failedOrders(); !failed.isEmpty() && (running || (allSent() && Visible()))) {
        if (!waitingMarks()) {
            stopRun(failed);
            return;
        }
        Timer1->SetEnabled(true);
        return;
    }
    if (BitBtn2->Caption() != QStringLiteral("全部")) {   // a run's progress, not the single steps'
        shownPosition = qMin(runPosition - queuedPages, batchTotal);
        Label6->SetCaption(QString::number(shownPosition) + QStringLiteral(" / ") + QString::number(batchTotal));
    }

    if (BitBtn2->Caption() == QStringLiteral("继续")) {
        // Only this run's own page is taken off the queue, never another program's.
        if (queuedPages == 1 && cancelOwnJobs(printer) > 0) {
            if (!marked_.isEmpty()) purged_.append(marked_.takeLast());
            return;
        }
        Timer1->SetEnabled(true);
        return;
    }
    if (BitBtn2->Caption() == QStringLiteral("暂停") && queuedPages > 1) {
        Timer1->SetEnabled(true);
        return;
    }
    // Every order sent (or the dialog closed): the run ends once the queue is empty,
    // so that a printer gone before its last pages came out still stops it.
    if (allSent() || !Visible()) {
        Timer1->SetEnabled(true);
        if (queuedPages == 0) {
            Timer1->SetEnabled(false);
            // A page that left the queue without the server saying it completed is
            // not counted as printed: its order is set back and named, and not sent again.
            if (Visible() && unsettledMarks()) stopRun(QStringLiteral("打印服务没有说明这些订单的打印任务是否完成。"));
            else showFinished();
        }
        return;
    }
    if (BitBtn2->Caption() != QStringLiteral("暂停")) {
        Timer1->SetEnabled(true);
        return;
    }
    ++runPosition;
    // 继续 after a stop starts again at the first order set back; one after it that
    // this run printed, or may have printed, is not printed twice.
    if (const int row = nextRow(); printedByRun(row)) {
        goToRow(row + 1);
        Timer1->SetEnabled(true);
        return;
    }
    Form1->fillPending = 1;
    // The number request marks the order printed: that stands only once its pages are out.
    std::optional<PrintedMarks> unnumbered;
    if (!isNoteBatch() && needsNumber()) {
        unnumbered = PrintedMarks::of(orders, Form1->ADOQuery7, false);
        const std::optional<int> outcome = requestNumber();
        if (!outcome) return;
        if (*outcome == WaybillFailed) return;   // stalled: "暂停" then "继续" asks again
        if (*outcome == WaybillRefunded) {
            orders->Next();
            Timer1->SetEnabled(true);
            return;
        }
    }
    QList<int> jobs;
    const TForm1::PageSetSent sent = isNoteBatch() ? printNote(jobs) : printWaybill(jobs);
    if (sent.outcome == TForm1::PageSetSent::Accepted) {
        if (!marked(false, jobs, unnumbered)) return;
    } else {
        --runPosition;
        if (unnumbered) restore(*unnumbered);
        if (!refused(sent)) return;
    }
    if (!isNoteBatch()) orders->Next();
    Timer1->SetEnabled(true);
}

// Orders whose pages were taken off the queue at a pause were never printed: they
// go back to how they were before this run marked them.
void TForm2::cancelRun()
{
    Form1->ADOQuery1->SetFiltered(false);
    QStringList stillMarked;
    QString trouble;
    for (const MarkedOrder& o : purged_)
        if (!setBack(o, trouble)) stillMarked << o.name;
    purged_.clear();
    if (!stillMarked.isEmpty())
        Application->MessageBox(leftDoneFirst(trouble, stillMarkedText(stillMarked)), QStringLiteral("提示"),
                                MB_OK | MB_ICONWARNING);
}

void TForm2::restore(const PrintedMarks& marks) { marks.restore(Form1->ADOQuery1, Form1->ADOQuery7); }

void TForm2::restore(const MarkedOrder& order)
{
    restore(order.before);
    dropPrint(Form1->ADOQuery7, order.printKey);
}

bool TForm2::setBack(const MarkedOrder& order, QString& trouble)
{
    TADOConnection* database = Form1->ADOConnection1;
    try {
        // The marks and the record go back together, or the record stays to set them back later.
        database->BeginTrans();
        restore(order);
        database->CommitTrans();
        return true;
    } catch (const DatabaseTrouble& met) {
        rollBackOrderWrite(database, Form1->ADOQuery1);
        // Told only with the orders it leaves marked, before it.
        trouble = leftDoneNotice(met, database);
        return false;
    } catch (...) {
        // Any other failure leaves no transaction open on the library's connection.
        rollBackOrderWrite(database, Form1->ADOQuery1);
        throw;
    }
}

void TForm2::dropSettledPrint(const QString& printKey)
{
    try {
        dropPrint(Form1->ADOQuery7, printKey);
    } catch (const DatabaseTrouble&) {
        // The record of an order that printed stays: the program drops it when it settles
        // the records a run left, as after a kill.
    }
}

void TForm2::BitBtn3Click(TObject*)
{
    Timer1->SetEnabled(false);
    SpeedButton2Click(nullptr);
}

void TForm2::SpeedButton2Click(TObject*)
{
    if (Form1->taskResult == 1 && BitBtn3->Caption() == QStringLiteral("取消")) {
        Form1->taskResult = 2;
        BitBtn3->SetEnabled(false);
        SpeedButton2->SetEnabled(false);
        Timer1->SetEnabled(false);
        cancelRun();
        Sleep(2000);
    }
    Close();
}

void TForm1::createBatchDialog() { Form2 = new TForm2(nullptr); }

void TForm1::printBatch()
{
    Form2->BitBtn1->SetCaption(QStringLiteral("单张"));
    Form2->Label6->SetCaption(QString());
    Form2->panel86->SetVisible(true);
    Form2->Panel3->SetVisible(jobKind != 26);
    Form2->BitBtn2->SetCaption(QStringLiteral("全部"));
    Form2->BitBtn3->SetCaption(QStringLiteral("取消"));
    if (jobKind == 26) {
        Form2->noteIndex = 0;
        Form2->noteCount = ADOQuery1->RecordCount();
    }
    Form2->ShowModal();
}
