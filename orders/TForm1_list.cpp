// The order list's condition on the main window: the time-window and status
// controls, the two tab rows above the grid, and the rebuild and reopen of the
// list statement from the members listTimeCond ... listOrderBy.
#include "ListCondition.h"
#include "MakeControls.h"
#include "SqlStatement.h"
#include "DatabaseTrouble.h"
#include "TForm1.h"
#include <QLayout>
#include <QTimer>

namespace {
// Heads of the orders page below the tab rows: the grid starts here.
constexpr int gridTop = 144;
}

void TForm1::createListControls()
{
    makeLabel(this, TabSheet1, QStringLiteral("付款时间："), 8, 80);
    DateTimePicker1 = makeControl<TDateTimePicker>(this, TabSheet1, "DateTimePicker1", 76, 76, 104, 24);
    ComboBox1 = makeControl<TComboBox>(this, TabSheet1, "ComboBox1", 182, 76, 46, 24);
    addTwoDigitNumbers(ComboBox1, 24, QStringLiteral("17"));
    ComboBox2 = makeControl<TComboBox>(this, TabSheet1, "ComboBox2", 230, 76, 46, 24);
    addTwoDigitNumbers(ComboBox2, 60, QStringLiteral("00"));
    makeLabel(this, TabSheet1, QStringLiteral("至"), 282, 80);
    DateTimePicker2 = makeControl<TDateTimePicker>(this, TabSheet1, "DateTimePicker2", 298, 76, 104, 24);
    ComboBox3 = makeControl<TComboBox>(this, TabSheet1, "ComboBox3", 404, 76, 46, 24);
    addTwoDigitNumbers(ComboBox3, 24, QStringLiteral("23"));
    ComboBox4 = makeControl<TComboBox>(this, TabSheet1, "ComboBox4", 452, 76, 46, 24);
    addTwoDigitNumbers(ComboBox4, 60, QStringLiteral("59"));
    ComboBox5 = makeControl<TComboBox>(this, TabSheet1, "ComboBox5", 504, 76, 86, 24);
    ComboBox5->SetStyle(csDropDownList);
    for (const char* status : {"等待发货", "已发货", "已成功", "货到付款", "待付款", "已关闭"})
        ComboBox5->Items()->Add(QString::fromUtf8(status));
    ComboBox5->SetItemIndex(0);

    TabControl2 = makeControl<TTabControl>(this, TabSheet1, "TabControl2", 8, 110, 640, 28);
    for (const char* tab : {" 全部", "未打印", "已打印", "已打未发货", "取号未发货", "全部未发货", "已发货", "退款中"})
        TabControl2->Tabs()->Add(QString::fromUtf8(tab));
    TabControl2->SetTabIndex(1);
    TabControl5->Tabs()->Add(QStringLiteral("未打印"));
    TabControl5->Tabs()->Add(QStringLiteral("已打印"));
    TabControl5->SetTabIndex(0);
    makeLabel(this, TabSheet1, QStringLiteral("选择数量："), 660, 114);
    ComboBox16 = makeControl<TComboBox>(this, TabSheet1, "ComboBox16", 730, 110, 60, 24);
    for (const char* count : {"20", "50", "100", "200", "500", "全部"}) ComboBox16->Items()->Add(QString::fromUtf8(count));
    ComboBox16->SetText(QStringLiteral("全部"));
    if (QLayout* layout = TabSheet1->ClientWidget()->layout()) layout->setContentsMargins(0, gridTop, 0, 0);

    TabControl2->OnChange = [this](TObject* s) { TabControl2Change(s); };
    TabControl5->OnChange = [this](TObject* s) { TabControl5Change(s); };
    DateTimePicker1->OnChange = [this](TObject* s) { DateTimePicker1Change(s); };
    DateTimePicker2->OnChange = [this](TObject* s) { DateTimePicker2Change(s); };
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    ComboBox2->OnChange = [this](TObject* s) { ComboBox2Change(s); };
    ComboBox3->OnChange = [this](TObject* s) { ComboBox3Change(s); };
    ComboBox4->OnChange = [this](TObject* s) { ComboBox4Change(s); };
    ComboBox5->OnChange = [this](TObject* s) { ComboBox5Change(s); };
    ComboBox16->OnChange = [this](TObject* s) { ComboBox1Change(s); };
}

void TForm1::rebuildList()
{
    const bool merged = listcond::isMerged(listPrefix);
    listPrefix = (merged ? listcond::mergedHead : listcond::plainHead) + listTimeCond + listStatusCond;
    listSql = listPrefix + listSearchCond + listTabCond;
    if (merged) listSql += QLatin1Char(')');
}

void TForm1::reopenList()
{
    rereadList([this] { readList(); }, QString());
}

void TForm1::readList()
{
    ADOQuery1->Close();
    ADOQuery1->SQL()->Clear();
    ADOQuery1->SQL()->Add(listSql + listOrderBy);
    ADOQuery1->Open();
    MemTableEh1->Close();
    MemTableEh1->Open();
}

namespace {
// The list's own statement read through, its values unread: a file held, or damaged on
// any page the list reads (rows past the first page, an index it goes by), refuses it.
void readThrough(TADOConnection& orders, const QString& statement)
{
    SqlStatement probe(orders, statement);
    while (probe.step()) {}
}
}

bool TForm1::rereadList(const std::function<void()>& reread, const QString& done)
{
    // The list and the grid on it are closed only once the file has let a read through
    // (waiting as any read waits): a file another program holds, the common case, leaves
    // both as the seller saw them rather than an empty grid. The list's whole statement is
    // not read first: that would run it twice on every refresh (a fifth slower with a
    // hundred thousand lines), for damage deep in the file, which then leaves the list
    // closed and is told all the same.
    return rereadOrderList([&] {
        SqlStatement(*ADOConnection2, sqliteDialect, "SELECT * FROM shou LIMIT 1").step();
        reread();
    }, done);
}

void TForm1::writeOrders(const std::function<void()>& writes, const QString& doneElsewhere)
{
    // The list is read again once the road has returned, untold: the seller is told once,
    // of the writes. A row the caller edited for the writes leaves its edit at once: the
    // next move off it would post it outside any transaction. The reread is queued only
    // once the notice is answered: queued before, it would run under the notice, while
    // the file is still refused and the road still on its way.
    try {
        writeOnProgramDatabases(ADOConnection2, writes, [this] {
            if (ADOQuery1->State() == TDataSetState::dsEdit || ADOQuery1->State() == TDataSetState::dsInsert)
                ADOQuery1->Cancel();
        }, doneElsewhere);
    } catch (...) {
        reopenListAfterRoad();
        throw;
    }
}

void TForm1::reopenListAfterRoad()
{
    // Not at once: the road may be the grid's own commit of a typed cell, and a grid reset
    // from inside it is left with the value it was committing (shown as written) or an
    // editor over rows that are gone. The notice is answered first.
    QTimer::singleShot(0, receiver(), [this] {
        try {
            readThrough(*ADOConnection2, listSql + listOrderBy);
            readList();
        } catch (const std::exception&) {
            // Still unreadable: the list stays as the seller saw it, the seller told once
            // already; the next refresh reads it.
        }
    });
}

namespace {
// A tab's reload reports nothing when the database refuses the statement; the grid
// then shows no rows rather than rows of a list that no longer stands.
void reloadQuietly(TForm1* form)
{
    try {
        form->rebuildList();
        form->readList();
    } catch (const std::exception&) {
        form->MemTableEh1->Close();
    }
}
}

void TForm1::TabControl2Change(TObject*)
{
    const int index = TabControl2->TabIndex();
    if (index < 0) return;
    TabControl5->SetTabIndex(-1);
    ADOQuery1->Close();
    ADOQuery1->SQL()->Clear();
    listTabCond = listcond::statusTabCond(index);
    reloadQuietly(this);
}

void TForm1::TabControl5Change(TObject*)
{
    const int index = TabControl5->TabIndex();
    if (index < 0) return;
    TabControl2->SetTabIndex(-1);
    ADOQuery1->Close();
    ADOQuery1->SQL()->Clear();
    listTabCond = listcond::deliveryNoteTabCond(index);
    reloadQuietly(this);
}

void TForm1::TabControlc5()
{
    TabControl5->SetTabIndex(0);
    TabControl5Change(TabControl5);
}

namespace {
// An edited time window or status is read by the next 查询; until then the list and
// the download know it is stale.
void markWindowChanged()
{
    windowChanged = 1;
    fullDownload = 1;
    listStale = 1;
}
}

void TForm1::DateTimePicker1Change(TObject*) { markWindowChanged(); }
void TForm1::DateTimePicker2Change(TObject*) { markWindowChanged(); }
void TForm1::ComboBox1Change(TObject*) { markWindowChanged(); }
void TForm1::ComboBox2Change(TObject*) { markWindowChanged(); }
void TForm1::ComboBox3Change(TObject*) { markWindowChanged(); }
void TForm1::ComboBox4Change(TObject*) { markWindowChanged(); }
void TForm1::ComboBox5Change(TObject*) { markWindowChanged(); }
