// The history page: archived orders, one head row per order group, in a time window
// on the print or the ship time, narrowed by one field filter or an all-field search.
#include "ArchiveTransfer.h"
#include "ClosedDatabases.h"
#include "Dialogs.h"
#include "HistoryStatement.h"
#include "MakeControls.h"
#include "SearchStatement.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm30.h"
#include "TemplateFiles.h"
#include "Compaction.h"
#include "Gbk.h"
#include <QLayout>
#include <cmath>

namespace {
// The value box text that means no field filter. SpeedButton31Click compares against it,
// ComboBox18DropDown puts it at index 0 of the list, and SpeedButton40Click falls back to it, so
// these places must share the one constant.
const QString all = QStringLiteral("全部");
const QString byPrintTime = QStringLiteral("按打印时间");
constexpr TColor titleColour = 10808302;
constexpr TColor rowColour = 16513529;
constexpr TColor stripeColour = 12577513;
// The page's head: the template strip's row, then the two rows of the filter panel.
constexpr int filterTop = 44;
// 124 less filterTop leaves the filter panel 80 pixels, enough for its control rows at 6 and 42.
// The grid's top margin and the two pop-up panels start from the same value, so a taller panel
// needs a change here alone.
constexpr int gridTop = 124;

// These texts are also the keys of the page: ComboBox18DropDown and ComboBox18CloseUp compare
// against them, and SpeedButton31Click passes the chosen one to history::fieldStatement. Rewording
// an entry here without those comparisons loses its value list.
const char* const fields[] = {"买家ID", "收件人", "手机号", "电话", "订单号", "快递单号", "到达省份", "抵达区域",
                              "快递类别", "买家留言", "卖家备注", "商品信息", "商家编码", "商品总数", "商品总额",
                              "运费险", "旗帜", "总重", "店铺", "综合查询"};
// The position gives the stored number, index plus one, so the order must stay. flagNumber runs
// over exactly these five entries.
const char* const flags[] = {"红旗", "黄旗", "绿旗", "蓝旗", "紫旗"};

struct GridColumn {
    const char* field;
    const char* title;
    int width;
};
// The first two positions carry meaning. Column 0 is the one whose click flips a row's tick, and
// column 1 is switched between printime and sendtime by SpeedButton31Click. Both are frozen when
// the grid scrolls sideways, so new columns belong after them.
const GridColumn gridColumns[] = {
    {"昵称", "买家ID", 100},     {"printime", "打印时间", 130}, {"姓名", "收件人", 70},     {"地址", "地址", 260},
    {"电话", "电话", 110},       {"快递", "快递类别", 80},      {"快递单号", "快递单号", 120}, {"买家留言", "买家留言", 120},
    {"内件信息", "内件信息", 200}, {"总数量", "总数量", 50},     {"订单号", "订单号", 130},   {"付款总额", "付款总额", 70},
    {"代收金额", "代收金额", 70},  {"运费", "运费", 50},         {"总重", "总重", 50},        {"卖家备注", "卖家备注", 120}};

TComboBox* operatorBox(TComponent* owner, TWinControl* parent, const char* name, int left, int top)
{
    auto* box = makeControl<TComboBox>(owner, parent, name, left, top, 48, 24);
    box->SetStyle(csDropDownList);
    for (const char* op : {">", "=", "<", ">=", "<="}) box->Items()->Add(QString::fromLatin1(op));
    box->SetItemIndex(0);
    return box;
}

// 红旗 1 ... 紫旗 5, as the flag column holds them.
int flagNumber(const QString& value)
{
    for (int i = 0; i < 5; ++i)
        if (value == QString::fromUtf8(flags[i])) return i + 1;
    // Any other text gives 0. That is the normal case for the other fields, because
    // SpeedButton31Click passes every filter value through here without asking first whether the
    // field is the flag.
    return 0;
}

// Surrounding blanks are ignored and a minus sign is accepted. Empty text, "3.5" and a number too
// large for 64 bits are refused.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// A time of the window: the picker's day at the hour and minute of its two boxes.
TDateTime windowTime(TDateTimePicker* day, TComboBox* hour, TComboBox* minute, int second)
{
    // The hour and minute boxes can be typed into, so their text is checked here and not assumed
    // to come from the list. The exception ends in the catch of SpeedButton31Click, which shows
    // the message and empties the grid.
    const int h = StrToInt(hour->Text()), m = StrToInt(minute->Text());
    if (h < 0 || h > 23 || m < 0 || m > 59) throw Exception(QStringLiteral("时间无效：") + hour->Text() + ':' + minute->Text());
    // The floor drops any time of day the picker carries, so just the boxes decide it. Day 45000.6
    // with 17:30 and second 0 becomes 45000 + 63000 / 86400, about 45000.729.
    return TDateTime(std::floor(day->Date().Val()) + (h * 3600 + m * 60 + second) / 86400.0);
}
}  // namespace

// Builds the page in dependency order: the filter panel and its children, the two pop-up panels,
// the data chain behind the grid, and then the handlers. The two date pickers, the grid, the query
// and the tab sheet must exist before the call, since they are used here and not made.
void TForm1::createHistoryControls()
{
    Panel21 = makeControl<TPanel>(this, TabSheet5, "Panel21", 0, filterTop, 1200, gridTop - filterTop);

    makeLabel(this, Panel21, QStringLiteral("起始时间："), 8, 10);
    DateTimePicker3->SetParent(Panel21);
    DateTimePicker3->SetBounds(74, 6, 104, 24);
    ComboBox11 = makeControl<TComboBox>(this, Panel21, "ComboBox11", 180, 6, 46, 24);
    addTwoDigitNumbers(ComboBox11, 24, QStringLiteral("17"));
    ComboBox13 = makeControl<TComboBox>(this, Panel21, "ComboBox13", 228, 6, 46, 24);
    addTwoDigitNumbers(ComboBox13, 60, QStringLiteral("00"));
    makeLabel(this, Panel21, QStringLiteral("截止时间："), 284, 10);
    DateTimePicker4->SetParent(Panel21);
    DateTimePicker4->SetBounds(350, 6, 104, 24);
    ComboBox14 = makeControl<TComboBox>(this, Panel21, "ComboBox14", 456, 6, 46, 24);
    addTwoDigitNumbers(ComboBox14, 24, QStringLiteral("23"));
    ComboBox15 = makeControl<TComboBox>(this, Panel21, "ComboBox15", 504, 6, 46, 24);
    addTwoDigitNumbers(ComboBox15, 60, QStringLiteral("59"));
    ComboBox19 = makeControl<TComboBox>(this, Panel21, "ComboBox19", 560, 6, 100, 24);
    ComboBox19->SetStyle(csDropDownList);
    // SpeedButton31Click recognises the print time by this exact text and treats anything else as
    // the ship time.
    ComboBox19->Items()->Add(byPrintTime);
    ComboBox19->Items()->Add(QStringLiteral("按发货时间"));
    ComboBox19->SetItemIndex(0);

    ComboBox17 = makeControl<TComboBox>(this, Panel21, "ComboBox17", 8, 42, 90, 24);
    for (const char* field : fields) ComboBox17->Items()->Add(QString::fromUtf8(field));
    // Twenty lines show the whole field list without scrolling, as there are twenty fields.
    ComboBox17->SetDropDownCount(20);
    ComboBox17->SetText(QStringLiteral("买家ID"));
    ComboBox18 = makeControl<TComboBox>(this, Panel21, "ComboBox18", 100, 42, 150, 24);
    ComboBox18->SetDropDownCount(20);
    ComboBox18->SetText(all);
    // The two choices are read by index: 0 is exact and 1 is fuzzy, so the order in which they are
    // added matters.
    RadioGroup2 = makeControl<TRadioGroup>(this, Panel21, "RadioGroup2", 256, 32, 190, 44);
    RadioGroup2->SetColumns(2);
    RadioGroup2->Items()->Add(QStringLiteral("精确查询"));
    RadioGroup2->Items()->Add(QStringLiteral("模糊查询"));
    RadioGroup2->SetItemIndex(0);
    SpeedButton31 = makeControl<TSpeedButton>(this, Panel21, "SpeedButton31", 452, 41, 60, 26);
    SpeedButton31->SetCaption(QStringLiteral("查询"));
    SpeedButton31->SetHint(QStringLiteral("查找筛选"));
    makeLabel(this, Panel21, QStringLiteral("综合查询："), 528, 46);
    Edit23 = makeControl<TEdit>(this, Panel21, "Edit23", 594, 42, 160, 24);
    SpeedButton68 = makeControl<TSpeedButton>(this, Panel21, "SpeedButton68", 756, 41, 40, 26);
    SpeedButton68->SetCaption(QStringLiteral("搜索"));
    SpeedButton68->SetHint(QStringLiteral("综合搜索买家ID、收件人、电话、快递单号、品名"));
    CheckBox46 = makeControl<TCheckBox>(this, Panel21, "CheckBox46", 810, 46, 70, 20);
    CheckBox46->SetCaption(QStringLiteral("斑马纹"));
    SpeedButton34 = makeControl<TSpeedButton>(this, Panel21, "SpeedButton34", 884, 41, 60, 26);
    SpeedButton34->SetCaption(QStringLiteral("更多"));
    SpeedButton38 = makeControl<TSpeedButton>(this, Panel21, "SpeedButton38", 950, 41, 110, 26);
    SpeedButton38->SetCaption(QStringLiteral("复制生成新订单"));
    SpeedButton73 = makeControl<TSpeedButton>(this, Panel21, "SpeedButton73", 1066, 41, 80, 26);
    SpeedButton73->SetCaption(QStringLiteral("数据优化"));

    // The range panel of the number fields, over the grid under the value box.
    Panel31 = makeControl<TPanel>(this, TabSheet5, "Panel31", 100, gridTop, 250, 92);
    ComboBox20 = operatorBox(this, Panel31, "ComboBox20", 8, 8);
    Edit16 = makeControl<TEdit>(this, Panel31, "Edit16", 60, 8, 80, 24);
    CheckBox82 = makeControl<TCheckBox>(this, Panel31, "CheckBox82", 148, 10, 90, 20);
    CheckBox82->SetCaption(QStringLiteral("第二条件"));
    ComboBox21 = operatorBox(this, Panel31, "ComboBox21", 8, 36);
    Edit17 = makeControl<TEdit>(this, Panel31, "Edit17", 60, 36, 80, 24);
    // The second condition starts disabled to agree with the unticked CheckBox82. CheckBox82Click
    // switches both controls together from then on.
    ComboBox21->SetEnabled(false);
    Edit17->SetEnabled(false);
    Button10 = makeControl<TButton>(this, Panel31, "Button10", 60, 64, 60, 24);
    Button10->SetCaption(QStringLiteral("确定"));
    SpeedButton40 = makeControl<TSpeedButton>(this, Panel31, "SpeedButton40", 226, 2, 20, 20);
    SpeedButton40->SetCaption(QStringLiteral("×"));
    Panel31->Hide();
    // The carriers of the common templates, for a buyer message that names one.
    Panel32 = makeControl<TPanel>(this, TabSheet5, "Panel32", 100, 5, 200, 160);
    ListBox3 = makeControl<TListBox>(this, Panel32, "ListBox3", 2, 2, 196, 156);
    Panel32->Hide();

    // Rows travel from ADOQuery2 through the driver into MemTableEh3, and from there through
    // DataSource2 to the grid. The grid therefore shows a copy: after the query is reopened, the
    // memory table has to be closed and reopened too before new rows appear.
    DataSetDriverEh3 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh3");
    DataSetDriverEh3->SetProviderDataSet(ADOQuery2);
    MemTableEh3 = makeData<TMemTableEh>(this, "MemTableEh3");
    MemTableEh3->SetDataDriver(DataSetDriverEh3);
    // Changes made in the memory table are held there and not passed on to the query. Handlers
    // that alter a row therefore do it twice, once in MemTableEh3 and once in ADOQuery2 at the
    // same record number.
    MemTableEh3->SetCachedUpdates(true);
    DataSource2 = makeData<TDataSource>(this, "DataSource2");
    DataSource2->SetDataSet(MemTableEh3);
    DBGridEh3->SetDataSource(DataSource2);
    for (const GridColumn& c : gridColumns) {
        TColumnEh* column = DBGridEh3->Columns()->Add();
        column->SetFieldName(QString::fromUtf8(c.field));
        column->Title()->SetCaption(QString::fromUtf8(c.title));
        column->SetWidth(c.width);
    }
    DBGridEh3->SetReadOnly(true);
    DBGridEh3->SetFrozenCols(2);
    DBGridEh3->SetFixedColor(titleColour);
    // Equal colours for even and odd rows mean no stripes at the start. CheckBox46Click later
    // changes the even colour alone.
    DBGridEh3->SetEvenRowColor(rowColour);
    DBGridEh3->SetOddRowColor(rowColour);
    // The margin keeps the grid, which the layout stretches over the page, from covering the
    // filter panel.
    if (QLayout* layout = TabSheet5->ClientWidget()->layout()) layout->setContentsMargins(0, gridTop, 0, 0);
    Panel31->BringToFront();
    Panel32->BringToFront();

    SpeedButton31->OnClick = [this](TObject* s) { SpeedButton31Click(s); };
    SpeedButton68->OnClick = [this](TObject* s) { SpeedButton68Click(s); };
    ComboBox18->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ComboBox18KeyDown(s, key, shift); };
    Edit23->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { Edit23KeyDown(s, key, shift); };
    ComboBox18->OnDropDown = [this](TObject* s) { ComboBox18DropDown(s); };
    ComboBox18->OnCloseUp = [this](TObject* s) { ComboBox18CloseUp(s); };
    Button10->OnClick = [this](TObject* s) { Button10Click(s); };
    CheckBox82->OnClick = [this](TObject* s) { CheckBox82Click(s); };
    SpeedButton40->OnClick = [this](TObject* s) { SpeedButton40Click(s); };
    ListBox3->OnClick = [this](TObject* s) { ListBox3Click(s); };
    CheckBox46->OnClick = [this](TObject* s) { CheckBox46Click(s); };
    ComboBox19->OnChange = [this](TObject* s) { ComboBox5Change(s); };
    SpeedButton38->OnClick = [this](TObject* s) { SpeedButton38Click(s); };
    SpeedButton73->OnClick = [this](TObject* s) { SpeedButton73Click(s); };
    // This comes last because it binds handlers to SpeedButton34 and the grid, and the button is
    // created above.
    createHistoryRowActions();
}

// Runs the page's query, for the field filter as well as for the search. The search button leaves
// its text in searchText and then clicks this button. A non-empty searchText takes precedence over
// the field filter, and with neither the time window alone selects the rows.
void TForm1::SpeedButton31Click(TObject*)
{
    const QString value = Trim(ComboBox18->Text());
    ComboBox18->SetText(value);
    const QString field = ComboBox17->Text();
    const bool filtered = value != all && searchText.isEmpty();
    // Number fields need a value that can stand in a comparison, and this is checked before any
    // work starts. A total weight of exactly "0" is let through without the check. The check does
    // not apply during a search, when the value box is ignored.
    if (filtered && search::isNumberField(field) && !(field == QStringLiteral("总重") && value == QStringLiteral("0"))
        && !search::isNumberValue(value)) {
        ShowMessage(QStringLiteral("此项必须输入有效的数字！"));
        return;
    }

    if (!archiveReady()) return;
    Form3->showBusy(QStringLiteral("正在查询,请稍等..."));
    // The destructor takes the busy window down on every way out, including the early return after
    // a transfer that did not succeed and an exception that leaves the method.
    struct HideBusy {
        ~HideBusy() { Form3->Hide(); }
    } hideBusy;

    QString timeCond;
    // The second column follows the chosen time, so the grid shows the same field that the window
    // is applied to.
    TColumnEh* timeColumn = DBGridEh3->Columns()->Items(1);
    if (ComboBox19->Text() == byPrintTime) {
        timeColumn->SetFieldName(QStringLiteral("printime"));
        timeColumn->Title()->SetCaption(QStringLiteral("打印时间"));
        // Printed orders still waiting are moved into the archive first, otherwise the query would
        // miss them. When the transfer reports failure, the method returns before the query is
        // touched and the grid keeps its earlier rows.
        if (archivePending == 1) {
            archivePending = 0;
            if (!transferPrintedOrdersAndReload()) return;
        }
        // The names star and end are bound further down through ParamByName. Both branches must
        // use the same two names.
        timeCond = QStringLiteral(" printime>=:star and printime<=:end");
    } else {
        timeColumn->SetFieldName(QStringLiteral("sendtime"));
        timeColumn->Title()->SetCaption(QStringLiteral("发货时间"));
        if (shipSyncPending == 1) syncShipFlags();
        timeCond = QStringLiteral(" sendtime>=:star and sendtime<=:end");
    }

    const bool exact = RadioGroup2->ItemIndex() == 0;
    QString statement;
    if (filtered) {
        statement = history::fieldStatement(field, value, exact, flagNumber(value));
    } else if (!searchText.isEmpty()) {
        statement = history::searchStatement(searchText, exact, true);
        // The search text is used up by one run. Without the reset, the next press of the plain
        // query button would repeat the search and ignore the field filter.
        searchText = QString();
    }

    ADOQuery2->Close();
    ADOQuery2->SQL()->Clear();
    ADOQuery2->SQL()->Add(history::pageStatement(statement, timeCond));
    try {
        // Second 0 for the start and 59 for the end make both chosen minutes count in full: 17:00
        // to 23:59 covers 17:00:00 up to and including 23:59:59.
        ADOQuery2->Parameters()->ParamByName(QStringLiteral("star"))->SetValue(windowTime(DateTimePicker3, ComboBox11, ComboBox13, 0));
        ADOQuery2->Parameters()->ParamByName(QStringLiteral("end"))->SetValue(windowTime(DateTimePicker4, ComboBox14, ComboBox15, 59));
        ADOQuery2->Open();
        MemTableEh3->Close();
        MemTableEh3->Open();
    } catch (const Exception& e) {
        // An empty grid, not the rows of the previous query: they would pass for the answer.
        ADOQuery2->Close();
        MemTableEh3->Close();
        // The catch takes the common base class, so the cast picks out a busy database, which has
        // its own notice. Other failures show their message text.
        if (dynamic_cast<const DatabaseBusy*>(&e)) tellArchiveHeld();
        else ShowMessage(QStringLiteral("查询失败：") + e.Message());
    }
}

void TForm1::ComboBox18KeyDown(TObject*, WORD& Key, TShiftState)
{
    // 13 is the Enter key. Going through Click keeps the keyboard on the same path as the mouse.
    if (Key == 13) SpeedButton31->Click();
}

void TForm1::Edit23KeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == 13) SpeedButton68->Click();
}

void TForm1::SpeedButton68Click(TObject*)
{
    // The text must be set before the click, which reads it at once. An empty search box leaves
    // searchText empty, and the press then works as an ordinary filter query.
    searchText = Edit23->Text();
    SpeedButton31->Click();
}

// The list is rebuilt at each opening, so it follows the shops, templates and saved regions as
// they are now. ComboBox18CloseUp goes by position: index 1 for a number field and index 2 for the
// buyer message, so the order of the additions is fixed.
void TForm1::ComboBox18DropDown(TObject*)
{
    const QString field = ComboBox17->Text();
    TControlStrings* items = ComboBox18->Items();
    items->Clear();
    items->Add(all);
    if (field.contains(QStringLiteral("店铺"))) {
        // The loop walks ADOTable1 itself, so its current record is remembered and put back. An
        // empty table has no record to return to, hence the test for a positive number.
        const int at = ADOTable1->RecNo();
        for (ADOTable1->First(); !ADOTable1->Eof(); ADOTable1->Next())
            items->Add(ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString());
        if (at > 0) ADOTable1->SetRecNo(at);
    } else if (field.contains(QStringLiteral("快递类别"))) {
        addCarrierNames(items);
    } else if (field.contains(QStringLiteral("到达省份")) || field.contains(QStringLiteral("抵达区域"))) {
        TComboBox* saved = field.contains(QStringLiteral("到达省份")) ? ComboBox10 : ComboBox22;
        for (int i = 0; i < saved->Items()->Count(); ++i) items->Add(saved->Items()->Strings(i));
    } else if (field == QStringLiteral("旗帜")) {
        for (const char* flag : flags) items->Add(QString::fromUtf8(flag));
    } else if (search::isNumberField(field)) {
        items->Add(QStringLiteral("自定义"));
    } else if (field == QStringLiteral("买家留言")) {
        items->Add(QStringLiteral("非空"));
        items->Add(QStringLiteral("指定快递"));
    }
}

// The carriers of the common-template strip: a template's carrier name, or for a
// freight or parcel template its own name, with which an earlier template of the same
// carrier is named in full so that the carrier's name does not also match it.
void TForm1::addCarrierNames(TControlStrings* items)
{
    TMemTableEh* templates = Form2->MemTableEh1;
    for (int t = 0; t < TabControl1->Tabs()->Count(); ++t) {
        const QString tab = TabControl1->Tabs()->Strings(t);
        // A tab whose template is not found in the table is left out. Locate also moves Form2's
        // table to the found row, from which gname is read next.
        if (!templates->Locate(QStringLiteral("name"), templateName(tab), locateOpts)) continue;
        if (!tab.contains(QStringLiteral("快运")) && !tab.contains(QStringLiteral("包裹"))) {
            const QString carrier = templates->FieldByName(QStringLiteral("gname"))->AsString();
            // Several templates may share a carrier, which is listed once.
            if (items->IndexOf(carrier) < 0) items->Add(carrier);
            continue;
        }
        items->Add(tab);
        // A Chinese character takes two bytes in GBK, so four bytes are the first two characters.
        // With tab "甲乙快运" and an earlier tab "甲乙快递", both prefixes are "甲乙". A listed "甲乙" is
        // contained in the earlier name and is replaced by "甲乙快递", so it no longer matches both.
        const QByteArray prefix = toGbk(tab).left(4);
        for (int e = 0; e < t; ++e) {
            const QString earlier = TabControl1->Tabs()->Strings(e);
            if (toGbk(earlier).left(4) != prefix) continue;
            // Starting at 1 keeps the "全部" entry out of the replacement.
            for (int i = 1; i < items->Count(); ++i)
                if (earlier.contains(items->Strings(i))) items->SetStrings(i, earlier);
        }
    }
}

// Two list entries are not values but requests for a further choice: the custom range of a number
// field and the named carrier of a buyer message. Each opens its panel, whose handler writes the
// final text into the value box.
void TForm1::ComboBox18CloseUp(TObject*)
{
    const QString field = ComboBox17->Text();
    if (search::isNumberField(field) && ComboBox18->ItemIndex() == 1) {
        CheckBox82->SetChecked(false);
        Panel31->SetTop(gridTop);
        Panel31->Show();
        Panel31->BringToFront();
    } else if (field == QStringLiteral("买家留言") && ComboBox18->ItemIndex() == 2) {
        TADOQuery* q = ADOQuery3;
        q->Close();
        q->SQL()->Clear();
        q->SQL()->Add(QStringLiteral("select gname from report where index>-1"));
        q->Open();
        ListBox3->Items()->Clear();
        for (; !q->Eof(); q->Next()) {
            const QString carrier = q->FieldByName(QStringLiteral("gname"))->AsString();
            // The leading "含" is for display, and ListBox3Click cuts off that one character.
            // "含EMS/ems/特快专递" reaches the value box as "EMS/ems/特快专递", so an entry added here
            // needs the same prefix.
            if (carrier == QStringLiteral("EMS")) ListBox3->Items()->Add(QStringLiteral("含") + carrier + QStringLiteral("/ems/特快专递"));
            else if (carrier == QStringLiteral("邮政")) ListBox3->Items()->Add(QStringLiteral("含") + carrier + QStringLiteral("邮局"));
            else ListBox3->Items()->Add(QStringLiteral("含") + carrier);
        }
        q->Close();
        Panel32->SetTop(gridTop + 5);
        Panel32->Show();
        Panel32->BringToFront();
    }
}

void TForm1::ListBox3Click(TObject*)
{
    Panel32->Hide();
    const int index = ListBox3->ItemIndex();
    // A click that selects nothing gives index -1 and leaves the value box as it was.
    if (index >= 0) ComboBox18->SetText(ListBox3->Items()->Strings(index).mid(1));
}

void TForm1::CheckBox82Click(TObject*)
{
    const bool second = CheckBox82->Checked();
    if (!second) {
        // Clearing both controls keeps an earlier second condition from reappearing when the box
        // is ticked again.
        ComboBox21->SetText(QString());
        Edit17->SetText(QString());
    }
    ComboBox21->SetEnabled(second);
    Edit17->SetEnabled(second);
}

void TForm1::Button10Click(TObject*)
{
    const QString a = Edit16->Text(), b = Edit17->Text();
    if (!isWholeNumber(a)) ShowMessage(QStringLiteral("输入内容必须是数字！"));
    if (!CheckBox82->Checked()) {
        // Operator and number are joined into one text: ">" and "100" become ">100", which the
        // query button then reads as the filter value.
        ComboBox18->SetText(ComboBox20->Text() + a);
    } else {
        if (!isWholeNumber(b)) ShowMessage(QStringLiteral("输入内容必须是数字！"));
        const QString text = search::rangeText(ComboBox20->Text(), a, ComboBox21->Text(), b);
        // An empty result from rangeText leaves the value box unchanged.
        if (!text.isEmpty()) ComboBox18->SetText(text);
    }
    Panel31->Hide();
}

void TForm1::SpeedButton40Click(TObject*)
{
    // Picking the custom entry has put its own label into the value box. Closing without a range
    // must remove it, or the next query would take the label for a number.
    ComboBox18->SetText(all);
    Panel31->Hide();
}

void TForm1::CheckBox46Click(TObject*) { DBGridEh3->SetEvenRowColor(CheckBox46->Checked() ? stripeColour : rowColour); }

void TForm1::SpeedButton73Click(TObject*)
{
    if (Application->MessageBox(QStringLiteral("仅用于因非正常退出造成的查询异常时进行数据优化处理，是否继续？"), QStringLiteral("提示"),
                                MB_YESNO) != IDYES)
        return;
    // The height is 50 pixels at 96 dots per inch and grows with the screen's scale: at 144 it is
    // 75.
    Form30->SetHeight(Screen->PixelsPerInch() * 50 / 96);
    Form30->SetCaption(QStringLiteral("正在处理，请稍等..."));
    Form30->Show();
    ClosedDatabases closed;
    // The archive connection is closed before the file is replaced. The reopening stands after the
    // catch, so it happens after a success and after a reported failure alike.
    closed.close({ADOConnection1});
    try {
        // The archive is replaced only by a whole compacted copy; on any failure it
        // stays as it was.
        compactDatabase(exeDir + QStringLiteral("backup.dba"), exeDir + QStringLiteral("item.de"));
    } catch (const Exception&) {
        ShowMessage(QStringLiteral("未能成功，Windows系统缺少必要的文件！"));
    }
    closed.reopen();
    Form30->Hide();
}
