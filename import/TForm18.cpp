/*
 * Runs the order import window: the seller checks a kind of order file, names the file, and 导入
 * picks a road by that kind and the file's name. An encrypted file is extracted on a worker, and
 * Timer1 then imports its orders; a file that needs column mapping is opened on a worker, and
 * Timer2 hands its table to Form21; the rest goes to a TMyThread. The two std::async workers leave
 * their results in futures, and the timers take them on the window's thread, where forms may be
 * touched. An enabled timer also marks an import in progress, so it must stay on until its result
 * is fetched.
 */
#include "TForm18.h"
#include "Exports.h"
#include "WebPages.h"
#include "DatabaseTrouble.h"
#include "Dpi.h"
#include "EncryptedOrders.h"
#include "ImportedText.h"
#include "MakeControls.h"
#include "MessageBox.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm21.h"
#include "TForm3.h"
#include "TMyThread.h"
#include "ImportStopAtEnd.h"
#include "TMyThreadb.h"
#include <QDir>
#include <QFile>

TForm18* Form18 = nullptr;

namespace {
const int titleHeight = 30;
// The file rows' edit and picker tops as the window is made: every mode but 淘宝订单
// moves the item report's edit and picker onto the first row, where the one source file goes.
const int firstRowEditTop = 117;
// A picker is 26 high and an edit 24, so a top two less puts their lower edges on one line: 115 +
// 26 and 117 + 24 both give 141. The second row keeps the same difference.
const int firstRowPickerTop = 115;
const int secondRowEditTop = 153;
const int secondRowPickerTop = 151;

// The help text cut by hand into screen lines. The constructor puts a blank line after each entry,
// so moving a break here changes how the text falls in Memo1.
const char* const helpLines[] = {
    "1、普通订单可以导入任意格式订单也可以按固定格式导入。任意格式 Excel后缀名可以是",
    "xls或xlsx。任意格式导入时可以自动识别每列对应关系，无需固定模板，如有非常见列名",
    "识别有误，可手动调整。为了保证兼容Excel的各种版本，固定格式可另存为.csv文件。也",
    "可以用记事本录入后保存为.txt文件。如用记事本编辑可以使用逗号分隔。多笔订单另起一",
    "行，每条占一行。使用csv或txt文件即使exce未安装或安装不完整也可成功导入。参考格式",
    "模板仅用于参照，不必与模板列数或列名完全相同。",
    "2、淘宝订单可进入淘宝或天猫卖家中心已卖出宝贝，点击批量导出-生成报表-下载订单报",
    "表-下载宝贝报表。导入成功后，如显示更早日期的订单，请先设置起始日期，再点查询按",
    "钮。",
};

TSpeedButton* button(TForm18* f, TWinControl* parent, const char* name, const QString& caption, int left, int top,
                     int width)
{
    auto* b = makeControl<TSpeedButton>(f, parent, name, left, top, width, 26);
    b->SetCaption(caption);
    return b;
}

// A label dressed as a link. It does nothing until the constructor gives it an OnClick.
TLabel* link(TForm18* f, const char* name, const QString& caption, int left, int top)
{
    TLabel* l = makeLabel(f, f, name, caption, left, top);
    l->Font()->SetStyle(fsUnderline);
    l->Font()->SetColor(clBlue);
    l->Widget()->setCursor(Qt::PointingHandCursor);
    return l;
}

// Tests the last three characters only. SpeedButton6Click chooses the road with it and openSource
// chooses the reader, so both must go on using the same test.
bool endsWithCsv(const QString& path) { return path.endsWith(QStringLiteral("csv")) || path.endsWith(QStringLiteral("CSV")); }
}

bool startsWithFixedHeader(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened counts as having no fixed header, which sends a CSV file to
    // openSource.
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The whole first line, so that its encoding is told from whole characters.
    QByteArray line = file.readLine(4096);
    // Drops everything from the first zero byte on. Without one, indexOf gives -1 and the line
    // keeps its full size.
    line.truncate(line.indexOf('\0') < 0 ? line.size() : line.indexOf('\0'));
    const QString header = decodeImportedText(line);
    // Only the start is compared, so further columns may follow: 收件人,电话,地址,品名,数量 passes, while
    // 订单号,收件人,电话 does not. The commas must be the plain ASCII ones.
    return header.startsWith(QStringLiteral("收件人,电话,地址,品名")) ||
           header.startsWith(QStringLiteral("收件人,电话,省,市,区县,乡镇街道具体地址,品名"));
}

TForm18::TForm18(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form18"));
    SetCaption(QStringLiteral("订单导入"));
    SetBorderStyle(bsNone);
    SetClientWidth(520);
    SetClientHeight(260);
    SetPosition(poScreenCenter);

    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, 520, titleHeight);
    Panel2->SetColor(TColor(0x9c5a1e));
    Label3 = makeLabel(this, Panel2, "Label3", QStringLiteral("订单导入"), 10, 7);
    Label3->Font()->SetColor(clWhite);
    SpeedButton5 = button(this, Panel2, "SpeedButton5", QStringLiteral("×"), 488, 2, 28);

    // The five arrays run in step, one entry per radio. For i = 2 they give RadioButton3 at left
    // 216, top 44 and width 290 for its long caption, which ends at 506 inside the 520 wide
    // window. A new kind needs an entry in each array and a higher loop bound.
    const char* kinds[] = {"淘宝订单", "普通订单", "加密订单（仅用于快递网点导入客户订单）", "京东订单"};
    TRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4};
    const char* names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
    const int lefts[] = {24, 120, 216, 24};
    const int tops[] = {44, 44, 44, 72};
    for (int i = 0; i < 4; ++i) {
        *radios[i] = makeControl<TRadioButton>(this, this, names[i], lefts[i], tops[i], i == 2 ? 290 : 90, 22);
        (*radios[i])->SetCaption(QString::fromUtf8(kinds[i]));
    }

    Label2 = makeLabel(this, this, "Label2", QStringLiteral("订单报表文件："), 24, 121);
    Edit1 = makeControl<TEdit>(this, this, "Edit1", 130, firstRowEditTop, 300, 24);
    SpeedButton1 = button(this, this, "SpeedButton1", QStringLiteral("..."), 436, firstRowPickerTop, 40);
    Label1 = makeLabel(this, this, "Label1", QStringLiteral("宝贝报表文件："), 24, 157);
    Edit2 = makeControl<TEdit>(this, this, "Edit2", 130, secondRowEditTop, 300, 24);
    SpeedButton2 = button(this, this, "SpeedButton2", QStringLiteral("..."), 436, secondRowPickerTop, 40);

    // Label4 and Label5 share one place. showMode shows the first for 淘宝订单 and the second for
    // 普通订单, so they are not seen together.
    Label4 = link(this, "Label4", QStringLiteral("点击下载报表文件"), 24, 200);
    Label5 = link(this, "Label5", QStringLiteral("下载模板"), 24, 200);
    SpeedButton9 = button(this, this, "SpeedButton9", QStringLiteral(" 帮 助"), 300, 212, 80);
    SpeedButton6 = button(this, this, "SpeedButton6", QStringLiteral("导入"), 396, 212, 80);

    Panel4 = makeControl<TPanel>(this, this, "Panel4", 0, 3, 520, 257);
    Panel4->SetColor(TColor(0xF0F0F0));   // covers the window's rows while it shows
    Memo1 = makeControl<TMemo>(this, Panel4, "Memo1", 8, 8, 504, 170);
    Memo1->SetReadOnly(true);
    QString help = QStringLiteral("\r\n");
    for (const char* line : helpLines) help += QString::fromUtf8(line) + QStringLiteral("\r\n\r\n");
    Memo1->SetText(help);
    SpeedButton7 = button(this, Panel4, "SpeedButton7", QStringLiteral("参考格式导入模板"), 8, 186, 120);
    SpeedButton3 = button(this, Panel4, "SpeedButton3", QStringLiteral("固定格式导入模板1"), 134, 186, 120);
    SpeedButton28 = button(this, Panel4, "SpeedButton28", QStringLiteral("固定格式导入模板2"), 260, 186, 120);
    SpeedButton4 = button(this, Panel4, "SpeedButton4", QStringLiteral("固定格式导入模板3"), 386, 186, 120);
    Button1 = makeControl<TButton>(this, Panel4, "Button1", 436, 222, 70, 26);
    Button1->SetCaption(QStringLiteral("关闭"));
    Panel4->Hide();

    OpenDialog1 = makeData<TOpenDialog>(this, "OpenDialog1");
    Timer1 = makeData<TTimer>(this, "Timer1");
    // The timers only poll the workers' futures, about nine times a second, and stay off until a
    // worker is started.
    Timer1->SetInterval(110);
    Timer1->SetEnabled(false);
    Timer2 = makeData<TTimer>(this, "Timer2");
    Timer2->SetInterval(110);
    Timer2->SetEnabled(false);

    // Checked and laid out before the handlers are attached, so building the window runs no click
    // handler and leaves Form1->importKind as it was.
    RadioButton1->SetChecked(true);
    showMode();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    // The window has no system border or title bar, so Panel2 has to serve as the handle for
    // dragging it.
    Panel2->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbLeft) startDrag(this);
    };
    RadioButton1->OnClick = [this](TObject* s) { RadioButton1Click(s); };
    RadioButton2->OnClick = [this](TObject* s) { RadioButton2Click(s); };
    RadioButton3->OnClick = [this](TObject* s) { RadioButton3Click(s); };
    RadioButton4->OnClick = [this](TObject* s) { RadioButton4Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    Label4->OnClick = [this](TObject* s) { Label4Click(s); };
    Label5->OnClick = [this](TObject* s) { Label5Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton28->OnClick = [this](TObject* s) { SpeedButton28Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton9->OnClick = [this](TObject* s) { SpeedButton9Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };
}

TForm18::~TForm18()
{
    // An extraction or opening still running is waited for: its thread must not
    // outlive the window.
    if (extraction_.valid()) extraction_.wait();
    // openSource makes the flag before the future, so a valid opening_ has a flag to raise. The
    // reader is given that flag as its stop test, while an extraction has nothing of the kind and
    // can only be waited for.
    if (opening_.valid()) {
        *openingCancelled_ = true;
        opening_.wait();
    }
}

// Checks the radio of the kind stored in Form1, which must exist by now. 3 and 4 have their own
// radios, another positive value such as 1 gives 普通订单, and 0 leaves 淘宝订单 as the constructor set
// it.
void TForm18::FormCreate(TObject*)
{
    const int kind = Form1->importKind;
    if (kind == 3) RadioButton3->SetChecked(true);
    else if (kind == 4) RadioButton4->SetChecked(true);
    else if (kind > 0) RadioButton2->SetChecked(true);
    // An import the end of the program stopped is told once the program runs.
    TThread::Queue([] {
        // The queued call runs later, when the main window may already be gone.
        if (!Form1) return;
        const QString note = stopNote(Form1->exeDir);
        if (note.isEmpty()) return;
        Application->MessageBox(note, QStringLiteral("提示信息"), MB_OK | MB_ICONWARNING);
        // Removed only after the box has been answered, so the note is not dropped before the
        // seller has seen it.
        removeStopNote(Form1->exeDir);
    });
}

void TForm18::FormShow(TObject*) { Label5->SetVisible(RadioButton2->Checked()); }

// Works from the radios alone and sets each mode-dependent control both ways, so it can be called
// after any change of mode. A control that depends on the mode has to be set here for every kind.
void TForm18::showMode()
{
    const bool reports = RadioButton1->Checked();
    const bool encrypted = RadioButton3->Checked();
    Label2->SetCaption(reports     ? QStringLiteral("订单报表文件：")
                       : encrypted ? QStringLiteral("加密订单文件：")
                                   : QStringLiteral("Excel/ TXT文件："));
    Label1->SetVisible(reports);
    Label4->SetVisible(reports);
    Label5->SetVisible(RadioButton2->Checked());
    Edit1->SetVisible(reports);
    SpeedButton1->SetVisible(reports);
    Edit2->SetTop(reports ? secondRowEditTop : firstRowEditTop);
    SpeedButton2->SetTop(reports ? secondRowPickerTop : firstRowPickerTop);
    // SpeedButton6Click reads the path from Edit2 in every mode. Emptying it here keeps a file
    // picked for one kind from going down another kind's road.
    Edit2->SetText(QString());
    // Both pickers use this one dialog, so the filter follows the mode and not the button. The
    // part before the bar is shown to the seller, the part after it selects the files.
    if (reports) OpenDialog1->SetFilter(QStringLiteral("*.csv|*.csv"));
    else if (encrypted) OpenDialog1->SetFilter(QStringLiteral("*.de|*.de"));
    else if (RadioButton4->Checked()) OpenDialog1->SetFilter(QStringLiteral("*.xls;*.xlsx;*.csv|*.xls;*.xlsx;*.csv"));
    else OpenDialog1->SetFilter(QStringLiteral("*.xls;*.xlsx;*.csv;*.txt|*.xls;*.xlsx;*.csv;*.txt"));
}

void TForm18::RadioButton1Click(TObject*) { showMode(); }

// The kind is stored in Form1 so that FormCreate can check the same radio again. The numbers
// written by these handlers must match the ones it tests.
void TForm18::RadioButton2Click(TObject*)
{
    showMode();
    Form1->importKind = 1;
}

void TForm18::RadioButton3Click(TObject*)
{
    showMode();
    Form1->importKind = 3;
}

void TForm18::RadioButton4Click(TObject*)
{
    showMode();
    Form1->importKind = 4;
}

// A dialog that is cancelled leaves the path already in the edit.
void TForm18::SpeedButton1Click(TObject*)
{
    if (OpenDialog1->Execute()) Edit1->SetText(OpenDialog1->FileName());
}

void TForm18::SpeedButton2Click(TObject*)
{
    if (OpenDialog1->Execute()) Edit2->SetText(OpenDialog1->FileName());
}

// Chooses the road by tests in a fixed order. 京东订单 and 加密订单 return early, so the later tests meet
// only 淘宝订单 and 普通订单. A 普通订单 file goes to the mapping if it is a workbook or a CSV file without a
// fixed header; otherwise, as with a .txt file, it goes to the import worker.
void TForm18::SpeedButton6Click(TObject*)
{
    // One import at a time: every road writes the order table.
    if (Timer1->Enabled() || Timer2->Enabled() || Form21->Timer1->Enabled() || TMyThread::running()) {
        Application->MessageBox(QStringLiteral("正在导入订单，请等本次导入完成后再试！"), QStringLiteral("提示信息"),
                                MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString path = Edit2->Text();
    // These files go to the mapping whether CSV or workbook, with no look at the header.
    if (RadioButton4->Checked()) {
        openSource();
        return;
    }
    if (RadioButton3->Checked()) {
        // The folder name is joined on directly, so exeDir has to end with a separator.
        // openProgramFile relies on the same.
        const QString com = Form1->exeDir + QStringLiteral("com");
        QDir().mkpath(com);
        // A list left from an earlier import must go first. Timer1Timer takes the list's presence
        // as proof that this extraction delivered one, and would otherwise import the old orders
        // again.
        QFile::remove(orderListPath(Form1->exeDir));
        const QStringList args = archive::extractOrderFileArgs(com, path);
        const QString workDir = Form1->exeDir;
        // The archiver cannot be stopped part-way; it writes no order, and the end of the
        // program waits for it and then imports nothing.
        extracting_ = std::make_unique<RunningWorker>(nullptr);
        // The worker gets its own copies of the arguments and the folder, so it reads neither the
        // window nor Form1.
        extraction_ = std::async(std::launch::async, [args, workDir] { return archive::run(args, workDir); });
        Form3->showBusy(QStringLiteral("正在导入..."));
        // Timer1 carries the import on after the window has closed, and while enabled it makes the
        // guard above refuse another one.
        Timer1->SetEnabled(true);
        Close();
        return;
    }
    // Looking for .xls finds .xlsx as well.
    if (RadioButton2->Checked() && (path.contains(QStringLiteral(".xls")) || path.contains(QStringLiteral(".XLS")))) {
        openSource();
        return;
    }
    if (RadioButton1->Checked()) {
        // FormCreate checks no other radio for 0, so 淘宝订单 stays chosen.
        Form1->importKind = 0;
    } else {
        Form1->importKind = 1;
        // A CSV file starting with 收件人,电话,地址,品名 passes on to the worker, while one starting with
        // 订单号,收件人 is mapped by the seller.
        if (endsWithCsv(path) && !startsWithFixedHeader(path)) {
            openSource();
            return;
        }
    }
    startImportWorker();
}

// Finishes the encrypted import on the window's thread. A tick with no future, or with one not
// ready, returns at once, since a wait of zero seconds does not block.
void TForm18::Timer1Timer(TObject*)
{
    if (!extraction_.valid() ||
        extraction_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // Off before anything else: a message box below runs its own message loop, in which the timer
    // could tick again.
    Timer1->SetEnabled(false);
    // Held in a local, so it lives through the database write below and is released on each way
    // out.
    const std::unique_ptr<RunningWorker> extracted = std::move(extracting_);
    const archive::Result result = extraction_.get();
    const QString list = orderListPath(Form1->exeDir);
    // The program is ending, so no order is written and no box shown. The note says 0 orders were
    // imported and that 1 is the first one missing; FormCreate tells it at the next start.
    if (RunningWorker::ending()) {
        QFile::remove(list);
        keepForTheNextStart(Form1->exeDir, {{}, {QStringLiteral("已导入订单数量：0")}, QStringLiteral("加密订单文件"), 1});
        return;
    }
    QString failure = result.failure();
    // An extraction that reports no failure but leaves no list still counts as failed.
    if (failure.isEmpty() && !QFile::exists(list)) failure = QStringLiteral("加密订单文件中没有订单列表！");
    bool parcelsLeft = false;
    std::exception_ptr trouble;   // the order database's
    if (failure.isEmpty()) {
        try {
            parcelsLeft = importEncryptedOrders(list, Form1->ADOConnection2->ConnectionString(), Form1->serverTimeBase,
                                                Form1->CheckBox47->Checked())
                              .parcelsLeft;
        } catch (const DatabaseTrouble&) {
            // Kept and not told here, so that the list is removed and the busy box hidden first.
            // This handler must stay before the one for Exception, which would otherwise be able
            // to turn the trouble into plain text.
            trouble = std::current_exception();
        } catch (const Exception& e) {
            failure = e.Message();
        }
    }
    // The plain copy of the file's orders goes before anything is told.
    QFile::remove(list);
    // Archived orders the file changed wait for the archive again.
    Form1->archivePending = 1;
    // The list is reloaded only after a success, as a failed import has stored nothing new to
    // show.
    if (failure.isEmpty() && !trouble) Form1->reopenList();
    Form3->Hide();
    // The parcels an order of the file left hold their other orders again once merged.
    if (parcelsLeft) startMergeThread();
    // The file is written whole or not at all.
    if (trouble) onProgramDatabases([&trouble] { std::rethrow_exception(trouble); });
    // At most one of failure and trouble is set: the database is tried only while failure is
    // empty, and one catch alone can run. The seller therefore gets one message.
    if (!failure.isEmpty())
        Application->MessageBox(QStringLiteral("加密订单导入失败：") + failure + QStringLiteral("\n没有导入任何订单。"),
                                QStringLiteral("提示信息"), MB_OK | MB_ICONERROR);
}

void TForm18::openSource()
{
    const QString path = Edit2->Text();
    const bool csv = endsWithCsv(path);
    // A new flag for each opening, shared by the worker, 取消 and the RunningWorker. A late cancel
    // of an earlier opening still holds the old flag and cannot stop this one.
    openingCancelled_ = std::make_shared<std::atomic<bool>>(false);
    openingRuns_ = std::make_unique<RunningWorker>([cancelled = openingCancelled_] { *cancelled = true; });
    // Read off the window's thread: a CSV file is checked whole before its header is
    // read, and a workbook's sheet is parsed whole; the window repaints meanwhile.
    opening_ = std::async(std::launch::async, [path, csv, cancelled = openingCancelled_]() {
        OpenedSource opened;
        // A reader's Exception becomes text here, because the message box has to be shown from the
        // window's thread by sourceOpened.
        try {
            const auto stop = [cancelled] { return cancelled->load(); };
            opened.table = csv ? openCsvTable(path, stop) : openWorkbookTable(path, stop);
        } catch (const Exception& e) {
            opened.failure = e.Message();
        }
        opened.csv = csv;
        return opened;
    });
    Form14->SetCaption(QString());
    Form14->Label1->SetLeft(scaled(73));
    Form14->Show();
    Form14->Label1->SetCaption(csv ? QStringLiteral("正在打开文件...") : QStringLiteral("正在打开Excel文件..."));
    Form14->offerCancel([cancelled = openingCancelled_] {
        *cancelled = true;
        // The box closes at once although the worker may still be reading. Timer2 stays enabled
        // until the worker has ended, so 导入 is refused until then.
        Form14->Close();
    });
    Timer2->SetEnabled(true);
}

void TForm18::Timer2Timer(TObject*)
{
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // Off before sourceOpened, whose message box would otherwise let further ticks in.
    Timer2->SetEnabled(false);
    const std::unique_ptr<RunningWorker> opened = std::move(openingRuns_);
    sourceOpened();
}

void TForm18::sourceOpened()
{
    // Fetched even when the opening was cancelled: get() leaves opening_ invalid, and the unwanted
    // table is freed with this local.
    OpenedSource opened = opening_.get();
    if (*openingCancelled_) return;   // 取消 closed the box already
    Form14->Close();
    if (!opened.failure.isEmpty() || !opened.table) {
        Application->MessageBox(opened.failure, QStringLiteral("提示信息"), MB_OK | MB_ICONWARNING);
        return;
    }
    // Ownership passes to Form21, and a table it still held is freed. No mapped import can be
    // reading that one, because 导入 is refused while Form21's timer runs. The source must be in
    // place before showMapping, which reads its header.
    Form21->source = std::move(opened.table);
    Form21->csvSource = opened.csv ? 1 : 0;
    sourceChannel = Form21->source->channel();
    // showMapping takes the channel by reference, and Form21 reads this same field when the import
    // starts, so it has to be a member and not a local.
    Form21->showMapping(sourceChannel);
}

void TForm18::startImportWorker()
{
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    Form14->Label1->SetLeft(scaled(73));
    countCaption = QStringLiteral("已导入订单数量：");
    // The pointer says nothing about whether the worker still lives. Ask TMyThread::running() for
    // that, as SpeedButton6Click does, and do not follow the pointer after the worker may have
    // ended.
    importThread = new TMyThread(true, countCaption, Form14->Label1,
                                 {RadioButton1->Checked() ? ImportMode::Reports : ImportMode::FixedTemplate,
                                  Edit1->Text(), Edit2->Text()});
    importThread->Resume();
}

void TForm18::openProgramFile(const QString& name) { openExported(Form1->exeDir + name); }

void TForm18::Label4Click(TObject*)
{
    // The query asks for the paid orders that wait to be sent.
    openWebPage(ServiceAddress(QStringLiteral("sellercenter")) +
                 QStringLiteral("trade/itemlist/list_sold_items.htm?action=itemlist/SoldQueryAction&event_submit_do_query=1&auctionStatus=PAID&tabCode=waitSend"));
}

void TForm18::SpeedButton7Click(TObject*) { openProgramFile(QStringLiteral("订单导入模板.xls")); }
void TForm18::SpeedButton3Click(TObject*) { openProgramFile(QStringLiteral("other1.csv")); }
void TForm18::SpeedButton28Click(TObject*) { openProgramFile(QStringLiteral("other2.csv")); }
void TForm18::SpeedButton4Click(TObject*) { openProgramFile(QStringLiteral("other.txt")); }
void TForm18::Label5Click(TObject*) { SpeedButton7->Click(); }

// The panel only lies over the import controls, so the kind and the files chosen are still there
// when Button1Click hides it.
void TForm18::SpeedButton9Click(TObject*)
{
    Panel4->SetLeft(0);
    Panel4->SetTop(scaled(3));
    Panel4->Show();
    Panel4->BringToFront();
}

void TForm18::Button1Click(TObject*) { Panel4->Hide(); }
void TForm18::SpeedButton5Click(TObject*) { Hide(); }
