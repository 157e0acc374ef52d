/*
 * Lets the seller match the columns of an opened order file to order fields, then imports the rows
 * on a worker. Form18 sets source and calls showMapping, which fills three lists kept in step by
 * row: headers in ComboBox1, readable pairs in ListBox1 and column names in ListBox2, the ones the
 * import uses. Mappings can be saved by name in a table and loaded again. 确定 starts the worker;
 * Timer1 shows its count from progress_, and endImport fetches the result. The worker holds a bare
 * pointer to the source, so the source must not be freed or replaced before the worker ends.
 */
#include "TForm21.h"
#include "ImportStopAtEnd.h"
#include "AutoMap.h"
#include "DatabaseTrouble.h"
#include "MakeControls.h"
#include "MappedImport.h"
#include "MessageBox.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TMyThreadb.h"

TForm21* Form21 = nullptr;

namespace {
const int titleHeight = 30;

TSpeedButton* button(TForm21* f, TWinControl* parent, const char* name, const QString& caption, int left, int top,
                     int width)
{
    auto* b = makeControl<TSpeedButton>(f, parent, name, left, top, width, 26);
    b->SetCaption(caption);
    return b;
}

// Ends every item with a line break, the last included, so that empty items survive: "a" and ""
// become two breaks after the a. ListBox2 has such empty items for columns without a target.
QString linesText(TControlStrings* items)
{
    QString text;
    for (int i = 0; i < items->Count(); ++i) text += items->Strings(i) + QStringLiteral("\r\n");
    return text;
}

// The reverse of linesText. The split leaves one empty piece after the final break, and just that
// one is dropped, so "a" and "" come back as two items. An empty text clears the list.
void setLines(TControlStrings* items, const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    items->Clear();
    for (const QString& l : lines) items->Add(l);
}
}

TForm21::TForm21(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form21"));
    SetCaption(QStringLiteral("订单导入"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(560);
    SetClientHeight(430);
    SetPosition(poScreenCenter);

    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, 560, titleHeight);
    Panel2->SetColor(TColor(0x9c5a1e));
    TLabel* title = makeLabel(this, Panel2, QStringLiteral("订单导入"), 10, 7);
    title->Font()->SetColor(clWhite);
    SpeedButton5 = button(this, Panel2, "SpeedButton5", QStringLiteral("×"), 528, 2, 28);

    makeLabel(this, this, QStringLiteral("如有必要请调整对应关系："), 16, 42);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 16, 66, 170, 26);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox2 = makeControl<TComboBox>(this, this, "ComboBox2", 196, 66, 110, 26);
    ComboBox2->SetStyle(csDropDownList);
    // The hidden partner of ComboBox2. One loop fills both, so an index in the shown names is also
    // the index of the database column.
    ComboBox3 = makeControl<TComboBox>(this, this, "ComboBox3", 196, 66, 110, 26);
    ComboBox3->SetStyle(csDropDownList);
    ComboBox3->Hide();
    for (const MappingTarget& t : mappingTargets()) {
        ComboBox2->Items()->Add(QString::fromUtf8(t.displayName));
        ComboBox3->Items()->Add(QString::fromUtf8(t.column));
    }
    SpeedButton1 = button(this, this, "SpeedButton1", QStringLiteral("加入"), 312, 66, 30);
    SpeedButton1->SetHint(QStringLiteral("加入"));
    SpeedButton2 = button(this, this, "SpeedButton2", QStringLiteral("取消"), 346, 66, 30);
    SpeedButton2->SetHint(QStringLiteral("取消"));
    ListBox1 = makeControl<TListBox>(this, this, "ListBox1", 16, 100, 360, 270);
    ListBox2 = makeControl<TListBox>(this, this, "ListBox2", 16, 100, 360, 270);
    // Holds the column names behind the rows of ListBox1 and is never shown. Whatever changes a
    // row in one list must change it in the other.
    ListBox2->Hide();

    makeLabel(this, this, QStringLiteral("选择已保存的对应关系："), 392, 42);
    DBLookupListBox1 = makeControl<TListBox>(this, this, "DBLookupListBox1", 392, 66, 152, 270);
    SpeedButton7 = button(this, this, "SpeedButton7", QStringLiteral("删除"), 392, 344, 152);

    SpeedButton4 = button(this, this, "SpeedButton4", QStringLiteral("保存"), 196, 386, 80);
    SpeedButton3 = button(this, this, "SpeedButton3", QStringLiteral("确定"), 300, 386, 80);
    SpeedButton6 = button(this, this, "SpeedButton6", QStringLiteral("取消"), 404, 386, 80);

    Panel5 = makeControl<TPanel>(this, this, "Panel5", 100, 160, 340, 96);
    Panel5->SetColor(TColor(0xE6D8C8));   // stands out over the lists it covers
    makeLabel(this, Panel5, QStringLiteral("对应关系名称："), 14, 16);
    Edit1 = makeControl<TEdit>(this, Panel5, "Edit1", 14, 40, 210, 26);
    Button1 = makeControl<TButton>(this, Panel5, "Button1", 234, 40, 70, 26);
    Button1->SetCaption(QStringLiteral("确定"));
    SpeedButton25 = button(this, Panel5, "SpeedButton25", QStringLiteral("×"), 310, 4, 26);
    Panel5->Hide();

    ADOTable1 = makeData<TADOTable>(this, "ADOTable1");
    ADOTable1->SetTableName(QStringLiteral("itemlt"));
    Timer1 = makeData<TTimer>(this, "Timer1");
    // Polls the import worker about nine times a second. It is enabled only while an import runs,
    // which Form18 also reads as a sign that it must refuse another.
    Timer1->SetInterval(110);
    Timer1->SetEnabled(false);

    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    Panel2->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbLeft) startDrag(this);
    };
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
    ComboBox2->OnCloseUp = [this](TObject* s) { ComboBox2CloseUp(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    SpeedButton25->OnClick = [this](TObject* s) { SpeedButton25Click(s); };
    DBLookupListBox1->OnClick = [this](TObject* s) { DBLookupListBox1Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

TForm21::~TForm21()
{
    // The worker reads the source and the database: it ends before they go.
    if (worker_.valid()) {
        // progress_ is made before the worker, so it exists whenever worker_ is valid. The worker
        // looks at stop between batches, so the wait lets the batch in hand finish.
        progress_->stop = true;
        worker_.wait();
    }
}

// Shows the dialog with a proposed target for each column of the source. Without a source the
// lists stay empty, and 确定 then does nothing.
void TForm21::showMapping(QString& channel)
{
    const QStringList headers = source ? source->header() : QStringList();
    const std::vector<ColumnProposal> proposals = proposeMapping(headers, channel);
    Form1->importKind = 1;
    ComboBox1->Items()->Clear();
    ListBox1->Items()->Clear();
    ListBox2->Items()->Clear();
    // Proposals are matched to headers by position, so proposeMapping must not return more of them
    // than there are headers.
    for (size_t i = 0; i < proposals.size(); ++i) {
        ComboBox1->Items()->Add(headers[int(i)]);
        ListBox1->Items()->Add(proposals[i].line);
        ListBox2->Items()->Add(proposals[i].column);
    }
    columnCount = int(proposals.size());
    ComboBox1->SetItemIndex(0);
    Show();
}

// Fills the list of names in the table's own order, so item i is record i + 1;
// DBLookupListBox1Click depends on this.
void TForm21::reloadSavedNames()
{
    // The loop moves the table's cursor, so its place is noted first and restored afterwards. It
    // is limited to the records left: place 5 with 4 records goes to 4.
    const int at = ADOTable1->RecNo();
    DBLookupListBox1->Items()->Clear();
    for (ADOTable1->First(); !ADOTable1->Eof(); ADOTable1->Next())
        DBLookupListBox1->Items()->Add(ADOTable1->FieldByName(QStringLiteral("name"))->AsString());
    if (at > 0 && ADOTable1->RecordCount() > 0) ADOTable1->SetRecNo(qMin(at, ADOTable1->RecordCount()));
    else ADOTable1->First();
}

void TForm21::FormShow(TObject*)
{
    // The table is opened the first time the dialog shows and stays open; later shows only reread
    // the names.
    if (!ADOTable1->Active()) {
        ADOTable1->SetConnection(Form1->ADOConnection2);
        ADOTable1->Open();
    }
    reloadSavedNames();
    // Negative means no saved mapping has been picked since the dialog was shown, so 保存 proposes a
    // name taken from the file.
    mappingApplied = -1;
}

// worker_ stays valid until endImport has taken the result, so a worker that is done but not yet
// fetched still keeps the source. Closing is never refused.
void TForm21::FormCloseQuery(TObject*, bool& CanClose)
{
    // The source is let go with the dialog, unless an import still reads it.
    if (!worker_.valid()) source.reset();
    CanClose = true;
}

void TForm21::ListBox1Click(TObject*)
{
    // ComboBox1 holds the row that 加入 and 取消 work on, so a click in the list has to move it too.
    ComboBox1->SetItemIndex(ListBox1->ItemIndex());
    ListBox2->SetItemIndex(ListBox1->ItemIndex());
}

// Rewrites one row in both lists. With the header 姓名 and the display name 收件人 the row reads 姓名 =>
// 收件人. A null display, unlike an empty one, leaves nothing after the arrow.
void TForm21::setMapping(int index, const QString& display, const QString& column)
{
    // An index of -1, when no row is selected, changes nothing.
    if (index < 0 || index >= ListBox1->Items()->Count()) return;
    const QString head = ComboBox1->Items()->Strings(index);
    ListBox1->Items()->SetStrings(index, display.isNull() ? head + QStringLiteral(" =>") : head + QStringLiteral(" => ") + display);
    ListBox2->Items()->SetStrings(index, column);
}

// Picking a target applies it to the current row at once, with no need to press 加入.
void TForm21::ComboBox2CloseUp(TObject*)
{
    if (ComboBox2->Text().isEmpty()) return;
    ComboBox3->SetItemIndex(ComboBox2->ItemIndex());
    setMapping(ComboBox1->ItemIndex(), ComboBox2->Text(), ComboBox3->Items()->Strings(ComboBox2->ItemIndex()));
}

void TForm21::SpeedButton1Click(TObject*)
{
    // With no target chosen the row gets an empty display and an empty column, so it ends up
    // unmapped.
    const int t = ComboBox2->ItemIndex();
    setMapping(ComboBox1->ItemIndex(), t < 0 ? QStringLiteral("") : ComboBox2->Text(),
               t < 0 ? QString() : ComboBox3->Items()->Strings(t));
}

// The null display marks the row as having no target, and its column name is emptied with it.
void TForm21::SpeedButton2Click(TObject*) { setMapping(ComboBox1->ItemIndex(), QString(), QString()); }

void TForm21::SpeedButton4Click(TObject*)
{
    QString proposal;
    if (mappingApplied < 0) {
        const QString path = Form18->Edit2->Text();
        // Takes what follows the last slash of either kind. With no slash both searches give -1,
        // and -1 + 1 starts at 0, which keeps the whole path.
        const QString name = path.mid(qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
        const qsizetype dot = name.indexOf(u'.');
        // Cuts at the first dot, so may.orders.csv proposes may. A name without a dot proposes
        // nothing.
        proposal = dot < 0 ? QString() : name.left(dot);
    } else if (ADOTable1->RecordCount() > 0) {
        // A saved mapping is in use, so its own name is proposed and pressing 确定 leads to an
        // update of it.
        proposal = ADOTable1->FieldByName(QStringLiteral("name"))->AsString();
    }
    Edit1->SetText(proposal);
    Panel5->Show();
    Panel5->BringToFront();
}

void TForm21::Button1Click(TObject*)
{
    const QString name = Edit1->Text();
    bool found = false;
    for (ADOTable1->First(); !ADOTable1->Eof(); ADOTable1->Next())
        if (ADOTable1->FieldByName(QStringLiteral("name"))->AsString() == name) {
            found = true;
            // Leaving the loop here keeps the cursor on the record found, the one Edit() below
            // then changes.
            break;
        }
    bool store = true;
    if (found) {
        // On a refusal the table is left as it was and only the name panel closes.
        store = Application->MessageBox(QStringLiteral("相同的对应关系名称已存在，是否更新？"), QStringLiteral("提示信息"),
                                        MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (store) ADOTable1->Edit();
    } else {
        ADOTable1->Append();
    }
    if (store) {
        ADOTable1->FieldByName(QStringLiteral("name"))->SetAsString(name);
        // Both lists are stored together, since a saved mapping needs the readable rows and the
        // column names in the same order.
        ADOTable1->FieldByName(QStringLiteral("l1"))->SetAsString(linesText(ListBox1->Items()));
        ADOTable1->FieldByName(QStringLiteral("l2"))->SetAsString(linesText(ListBox2->Items()));
        ADOTable1->Post();
        reloadSavedNames();
    }
    Panel5->Hide();
}

void TForm21::SpeedButton25Click(TObject*) { Panel5->Hide(); }

void TForm21::DBLookupListBox1Click(TObject*)
{
    const int index = DBLookupListBox1->ItemIndex();
    if (ADOTable1->RecordCount() == 0 || index < 0) return;
    // Record numbers start at 1 and list items at 0, so item 0 is record 1.
    ADOTable1->SetRecNo(index + 1);
    // From now on 保存 proposes this record's name and not the file's.
    mappingApplied = 1;
    setLines(ListBox1->Items(), ADOTable1->FieldByName(QStringLiteral("l1"))->AsString());
    setLines(ListBox2->Items(), ADOTable1->FieldByName(QStringLiteral("l2"))->AsString());
}

void TForm21::SpeedButton7Click(TObject*)
{
    if (ADOTable1->RecordCount() == 0) return;
    ADOTable1->Delete();
    reloadSavedNames();
}

void TForm21::SpeedButton6Click(TObject*) { Close(); }
void TForm21::SpeedButton5Click(TObject*) { Close(); }

void TForm21::SpeedButton3Click(TObject*)
{
    // Nothing to import without rows in the list or without a source, which is let go when the
    // dialog closes.
    if (ListBox1->Items()->Count() == 0 || !source) return;
    if (worker_.valid()) return;   // one import at a time
    // 导入 pressed again opens a source that will replace this one: the dialog comes back
    // over it, and the import reads that one.
    if (Form18->Timer2->Enabled()) return;
    QStringList mapping;
    // The column names are copied out as plain strings, because the worker must not touch
    // controls. Empty entries are copied too, which keeps each name at its column's position.
    for (int i = 0; i < ListBox2->Items()->Count(); ++i) mapping.append(ListBox2->Items()->Strings(i));
    // A new object for each import, shared with the worker and the stop callback, so a count or
    // stop flag from the last run does not carry over.
    progress_ = std::make_shared<ImportProgress>();
    running_ = std::make_unique<RunningWorker>([progress = progress_] { progress->stop = true; });
    pendingPass_ = std::make_unique<PendingPass>(Form1->exeDir);
    pendingPass_->keep({Form1->listTimeCond});
    // Batches of about a second each: few commits (each costs the disk two syncs), and
    // a stop or another writer waits at most that long.
    worker_ = std::async(std::launch::async, [table = source.get(), progress = progress_, mapping,
                                              connection = Form1->ADOConnection2->ConnectionString(),
                                              channel = Form18->sourceChannel, base = Form1->serverTimeBase]() -> QString {
        try {
            // Built inside the try and on the worker, so an Exception while it is set up is
            // reported like one from a batch. It gets the connection string, not the window's
            // connection object.
            MappedImportRun run(*table, connection, mapping, channel, base);
            for (;;) {
                // Between two batches, each stored whole: the place to wait for the
                // seller's answer whether to end the program, and to stop.
                TickHold::waitAtStep();
                // Looked at before each batch, so a stop asked for before the first one imports
                // nothing. The returned text is not empty, and endImport therefore treats a stop
                // like a failure and tells how many orders are stored.
                if (progress->stop) return QStringLiteral("导入已停止。");
                const bool ended = run.step(1000);
                // Set before the end is tested, so the last batch is counted as well.
                progress->imported = run.imported();
                if (ended) return QString();
            }
        } catch (const DatabaseTrouble&) {
            throw;   // told on the window thread, in the program's words
        } catch (const Exception& e) {
            return QStringLiteral("导入出错：") + e.Message();
        } catch (const std::exception& e) {
            return QStringLiteral("导入出错：") + QString::fromLocal8Bit(e.what());
        }
    });
    Form14->SetCaption(QString());
    Form14->Show();
    Form14->Label1->SetCaption(QStringLiteral("已导入订单数量：0"));
    // Here 取消 only asks the worker to stop. The box stays, still counting, until endImport closes
    // it.
    Form14->offerCancel([this] { stopImport(); });
    Timer1->SetEnabled(true);
    Form18->Close();
    // Hidden and not closed: the source has to remain while the worker reads it.
    Hide();
}

void TForm21::stopImport()
{
    // There is no progress object before the first import. The call returns at once and does not
    // wait for the worker.
    if (progress_) progress_->stop = true;
}

void TForm21::Timer1Timer(TObject*)
{
    // A tick without a worker only turns the timer off.
    if (!worker_.valid()) {
        Timer1->SetEnabled(false);
        return;
    }
    Form14->Label1->SetCaption(QStringLiteral("已导入订单数量：") + IntToStr(progress_->imported));
    if (worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) endImport();
}

void TForm21::endImport()
{
    // Off first, because the message boxes below let timer messages through, and a second call
    // would find no result to fetch.
    Timer1->SetEnabled(false);
    // The local keeps it until this method returns, whichever way that happens.
    const std::unique_ptr<RunningWorker> ended = std::move(running_);
    QString failure;
    std::exception_ptr trouble;   // the order database's
    try {
        // get() throws the worker's DatabaseTrouble again on this thread. Either way worker_ is
        // invalid afterwards, which allows the next import and lets the dialog free its source on
        // closing.
        failure = worker_.get();
    } catch (const DatabaseTrouble& e) {
        failure = e.Message();
        // Kept beside its text: the text goes into the note if the program is ending, and the
        // exception itself is needed to tell the trouble below.
        trouble = std::current_exception();
    }
    const int imported = progress_->imported;
    // The rows are read and written in order: the first not stored follows the last stored.
    ImportStop stop{failure, {QStringLiteral("已导入订单数量：") + IntToStr(imported)}, QStringLiteral("文件"), imported + 1};
    // Taken out of the member, so it is released on the early return as well as at the end.
    const std::unique_ptr<PendingPass> owed = std::move(pendingPass_);
    // With the program ending no box is shown. The stop is written down, and Form18's FormCreate
    // tells it at the next start. With 120 orders stored, the note names 121 as the first one
    // missing.
    if (!failure.isEmpty() && RunningWorker::ending()) {
        keepForTheNextStart(Form1->exeDir, stop);
        return;
    }
    Form14->Close();
    // Also done after a stop or a failure, because the batches stored before it remain in the
    // table. The merge below runs for the same reason.
    Form1->sortImportedAscending();
    if (trouble) tellStoppedOnProgramDatabases(trouble, stop.kept());
    else if (!failure.isEmpty()) Application->MessageBox(stop.text(), QStringLiteral("提示信息"), MB_OK | MB_ICONWARNING);
    startMergeThread();
}
