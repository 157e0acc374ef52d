// Numbers of paper waybills: typed into the order grid's number column, proposed as
// the one after the last series, or handed out in series to the ticked orders below
// the row whose number the seller typed.
#include "Dialogs.h"
#include "NumberRequest.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm2.h"
#include "WaybillNumber.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

namespace {
// Puts waybill numbers on orders in three ways: typed in the grid, one past the template's stored
// number, or as a series over the ticked rows. Typed and proposed numbers go into MemTableEh1,
// whose AfterPost handler copies number and carrier to the ADOQuery1 row of the same id. A series
// writes ADOQuery1 directly and then reloads the grid. Two states link the handlers: numberEdited
// marks a number waiting to be copied, and numberEntryMode remembers that the grid is open for
// typing.
const QString Thermal = QStringLiteral("热敏");
const QString NumberField = QStringLiteral("快递单号");
const QString CarrierField = QStringLiteral("快递");
constexpr int numberColumn = 8;

void tell(const QString& text) { Application->MessageBox(text, QStringLiteral("提示"), MB_OK); }

// The order query on the grid's current row.
bool queryOnGridRow()
{
    // Locate also moves the query's cursor, so after true the caller can edit the current record.
    // On false, callers write nothing to the query.
    return Form1->ADOQuery1->Active()
           && Form1->ADOQuery1->Locate(QStringLiteral("id"), Form1->MemTableEh1->FieldByName(QStringLiteral("id"))->Value());
}

void writeTypedNumber(TDataSet* row, const QString& number)
{
    row->Edit();
    row->FieldByName(NumberField)->SetAsString(number);
    row->FieldByName(CarrierField)->SetAsString(templateTabCaption());
    row->Post();
}
}  // namespace

void TForm1::bindNumberEntry()
{
    N4->OnClick = [this](TObject* s) { N4Click(s); };
    N3->OnClick = [this](TObject* s) { N3Click(s); };
    N30->OnClick = [this](TObject* s) { N30Click(s); };
    N5->OnClick = [this](TObject* s) { N5Click(s); };
    N1->OnClick = [this](TObject* s) { N1Click(s); };
    N2->OnClick = [this](TObject* s) { N2Click(s); };
    N6->OnClick = [this](TObject* s) { N6Click(s); };
    N18->OnClick = [this](TObject* s) { N18Click(s); };
    N19->OnClick = [this](TObject* s) { N1Click(s); };
    N20->OnClick = [this](TObject* s) { N2Click(s); };
    N21->OnClick = [this](TObject* s) { N6Click(s); };
    DBGridEh1->OnKeyPress = [this](TObject* s, char16_t& k) { DBGridEh1KeyPress(s, k); };
    DBGridEh1->OnColExit = [this](TObject* s) { DBGridEh1ColExit(s); };
    MemTableEh1->AfterPost = [this](TDataSet* d) { MemTableEh1AfterPost(d); };
    MemTableEh1->AfterScroll = [this](TDataSet* d) { MemTableEh1AfterScroll(d); };
}

void TForm1::N1Click(TObject*) { numberSeries(1); }
void TForm1::N2Click(TObject*) { numberSeries(-1); }

// The base is the number on the grid's row. With counter 105 and two ticked orders below it, step
// 1 gives counters 106 and 107, step -1 gives 104 and 103.
void TForm1::numberSeries(int step)
{
    if (!hasRight(Right::odedit)) return;
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    postGridRow();
    const QString base = MemTableEh1->FieldByName(NumberField)->AsString();
    if (base.isEmpty()) return tell(QStringLiteral("请先输入一个基础单号！"));
    if (Form2->field("group") == Thermal) return tell(QStringLiteral("电子面单单号不可修改！"));
    const std::optional<int> counted = waybillCounter(base);
    if (!counted) return tell(QStringLiteral("基础单号的末尾不是数字，无法依次编号，请检查基础单号！"));
    if (!queryOnGridRow()) return;
    const int counter = *counted;
    const int baseRow = ADOQuery1->RecNo();

    // Ids are gathered before any write because the count decides whether a downward series fits:
    // counter 3 serves three orders (2, 1, 0), counter 2 is refused.
    std::vector<QVariant> ticked;
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
        if (ADOQuery1->RecNo() > baseRow && ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() == 1)
            ticked.push_back(ADOQuery1->FieldByName(QStringLiteral("id"))->Value());
    // A series counting down past 0 would hand out numbers no form carries.
    if (step < 0 && counter < int(ticked.size()))
        return tell(QStringLiteral("基础单号不足以向下递减到所选的每个订单，请检查基础单号！"));

    // The scan left the cursor past the last row, and writeTypedNumber edits whichever row is
    // current.
    ADOQuery1->SetRecNo(baseRow);
    QString last;
    // The series is written whole or not at all: a held or damaged database is named
    // and no order takes a number of it.
    writeOrders([&] {
        // The base row is written again so that it takes the current template's carrier too.
        writeTypedNumber(ADOQuery1, base);
        int k = 1;
        for (const QVariant& id : ticked) {
            ADOQuery1->Locate(QStringLiteral("id"), id);
            last = withWaybillCounter(base, counter + step * k++);
            writeTypedNumber(ADOQuery1, last);
        }
    });
    if (ticked.empty()) return tell(QStringLiteral("请选择要自动录入的订单！"));
    // The highest number of the series is kept, so that N4Click's plus one lands beyond all of
    // them: 105 counted down to 103 stores 105.
    writeTemplateColumn("numbo", step > 0 ? last : base);
    reloadListRows(1);
}

void TForm1::N4Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (Form2->field("group") != QStringLiteral("多打")) return N3Click(N3);
    const QString numbo = Form2->field("numbo");
    if (numbo.isEmpty()) return tell(QStringLiteral("该类型面单未曾打印，普通面单只能从历史单号中自动获取！"));
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    // Written by the last series; a template of another kind brought over may hold a code.
    const std::optional<int> counter = waybillCounter(numbo);
    if (!counter) return tell(QStringLiteral("模板中记下的单号末尾不是数字，无法自动获取下一个单号！"));
    const QString next = withWaybillCounter(numbo, *counter + 1);
    // Must be set before the write: its Post fires MemTableEh1AfterPost, which copies nothing to
    // the query while the flag is 0.
    numberEdited = 1;
    writeTypedNumber(MemTableEh1, next);
}

void TForm1::N5Click(TObject*)
{
    if (Form2->field("group") == Thermal) return tell(QStringLiteral("电子面单单号不可修改！"));
    if (!hasRight(Right::odedit)) return;
    numberEntryMode = 1;
    DBGridEh1->SetReadOnly(false);
    // The grid-wide flag has to be off for typing, so the other columns from 1 to 20 are locked
    // one by one.
    for (int i = 1; i <= 20; ++i)
        if (i != numberColumn) DBGridEh1->Columns()->Items(i)->SetReadOnly(true);
}

void TForm1::N6Click(TObject*)
{
    numberEntryMode = 0;
    DBGridEh1->SetReadOnly(true);
}

void TForm1::N18Click(TObject*)
{
    DBGridEh1->SetFocus();
    DBGridEh1->SetSelectedIndex(numberColumn);
    // Enter on the number cell, as a key pressed there would.
    QWidget* view = DBGridEh1->view();
    // Posted events wait for the event loop, which normally runs after N5Click below has opened
    // the grid. The queue takes ownership of each event, hence the plain new.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(view, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    N5Click(N5);
}

void TForm1::DBGridEh1KeyPress(TObject*, char16_t&)
{
    const int selected = DBGridEh1->SelectedIndex();
    if (selected >= 0 && DBGridEh1->Columns()->Items(selected)->FieldName() == NumberField) numberEdited = 1;
}

// Leaving a column copies a typed number without waiting for the row's post; with numberEdited at
// 0 this does nothing.
void TForm1::DBGridEh1ColExit(TObject*) { MemTableEh1AfterPost(MemTableEh1); }

void TForm1::MemTableEh1AfterPost(TDataSet*)
{
    if (numberEdited != 1) return;
    // Cleared before the Post below, which fires this handler again and would otherwise recurse
    // without end.
    numberEdited = 0;
    if (MemTableEh1->FieldByName(QStringLiteral("gid"))->AsInteger() >= 2) return;
    MemTableEh1->Edit();
    MemTableEh1->FieldByName(CarrierField)->SetAsString(templateTabCaption());
    MemTableEh1->Post();
    if (!queryOnGridRow()) return;
    writeOrders([this] {
        ADOQuery1->Edit();
        ADOQuery1->FieldByName(NumberField)->SetAsString(MemTableEh1->FieldByName(NumberField)->AsString());
        ADOQuery1->FieldByName(CarrierField)->SetAsString(MemTableEh1->FieldByName(CarrierField)->AsString());
        ADOQuery1->Post();
    });
}

void TForm1::MemTableEh1AfterScroll(TDataSet*)
{
    if (MemTableEh1->IsEmpty()) return;
    // Rows with gid 2 or more are locked, matching MemTableEh1AfterPost, which does not copy them.
    // Other rows reopen only in entry mode.
    if (MemTableEh1->FieldByName(QStringLiteral("gid"))->AsInteger() >= 2) DBGridEh1->SetReadOnly(true);
    else if (numberEntryMode == 1) DBGridEh1->SetReadOnly(false);
}
