// The small panels that compose the search bar's value: the province panel (到达省份,
// 抵达区域), the number panel (商品总数, 商品总额, 运费险, 总重) and the carrier list
// (买家留言). Each writes a selection text into the value box; 查询 turns it into SQL.
#include "Dialogs.h"
#include "Dpi.h"
#include "ListCondition.h"
#include "MakeControls.h"
#include "SearchStatement.h"
#include "TForm1.h"
#include <QFrame>

namespace {
// The search code compares the value box with its own constant of the same text; change both
// together, or a reset box would be searched for as a value.
const QString all = QStringLiteral("全部");
const QString custom = QStringLiteral("自定义");
const QString comma = QStringLiteral("，");

// The answer is whether StrToInt throws, so the accepted range and notation are those of StrToInt.
// The number itself is dropped; callers go on with the text.
bool isWholeNumber(const QString& text)
{
    try {
        StrToInt(text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// A panel that opens over the page: framed, and not showing the page through.
TPanel* overPage(TPanel* panel)
{
    // The cast is unchecked: it holds only while a TPanel's widget is a QFrame.
    auto* frame = static_cast<QFrame*>(panel->Widget());
    frame->setFrameShape(QFrame::StyledPanel);
    // A Qt child widget does not fill its background by default, so the page's controls would show
    // between those of the panel.
    frame->setAutoFillBackground(true);
    panel->Hide();
    return panel;
}

// Tests for contained text, not equality, so a field caption with something around 抵达区域 still
// counts.
bool isDistrictField(const QString& field) { return field.contains(QStringLiteral("抵达区域")); }
}

// Expects TabSheet1, ComboBox7, ComboBox10 and ComboBox22 to exist, as it uses them without making
// them. createSearchBar makes ComboBox7 and so has to run earlier. The three panels start hidden;
// ComboBox7CloseUp opens them.
void TForm1::createValuePanels()
{
    Panel16 = makeControl<TPanel>(this, TabSheet1, "Panel16", 0, 0, 580, 200);
    RadioGroup3 = makeControl<TRadioGroup>(this, Panel16, "RadioGroup3", 8, 4, 150, 44);
    RadioGroup3->SetColumns(2);
    RadioGroup3->Items()->Add(QStringLiteral("包含"));
    RadioGroup3->Items()->Add(QStringLiteral("不含"));
    // BitBtn1Click reads index 0 as 包含 and anything else as 不含, so the two items above must keep
    // their order.
    RadioGroup3->SetItemIndex(0);
    // Runs parallel to the boxes array below: entry i is the caption of box i. Insert or move an
    // entry in both, or a tick will select another province.
    const char* provinces[34] = {"北京", "天津", "河北", "山西", "内蒙古", "黑龙江", "吉林", "辽宁", "宁夏",
                                 "陕西", "甘肃", "新疆", "青海", "河南", "湖北", "湖南", "江西", "山东",
                                 "江苏", "上海", "安徽", "浙江", "福建", "广东", "广西", "海南", "四川",
                                 "重庆", "云南", "贵州", "西藏", "台湾", "香港", "澳门"};
    TCheckBox** boxes[34] = {&CheckBox5,  &CheckBox6,  &CheckBox7,  &CheckBox8,  &CheckBox9,  &CheckBox10, &CheckBox11,
                             &CheckBox12, &CheckBox13, &CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17, &CheckBox18,
                             &CheckBox19, &CheckBox20, &CheckBox21, &CheckBox22, &CheckBox23, &CheckBox24, &CheckBox25,
                             &CheckBox26, &CheckBox27, &CheckBox28, &CheckBox29, &CheckBox30, &CheckBox31, &CheckBox32,
                             &CheckBox33, &CheckBox34, &CheckBox35, &CheckBox36, &CheckBox37, &CheckBox38};
    // Seven boxes to a row, 80 apart, rows 22 apart. For i = 9 the column is 2 and the row 1,
    // giving left 168 and top 76; the last, i = 33, has top 142 and ends just above the 其它 row.
    for (int i = 0; i < 34; ++i) {
        // The numbering starts at CheckBox5, hence i + 5. The name is kept in a variable because
        // constData() points into it and must stay valid during the call.
        const QByteArray name = "CheckBox" + QByteArray::number(i + 5);
        *boxes[i] = makeControl<TCheckBox>(this, Panel16, name.constData(), 8 + i % 7 * 80, 54 + i / 7 * 22, 76, 20);
        (*boxes[i])->SetCaption(QString::fromUtf8(provinces[i]));
    }
    CheckBox50 = makeControl<TCheckBox>(this, Panel16, "CheckBox50", 8, 168, 60, 20);
    CheckBox50->SetCaption(QStringLiteral("其它"));
    Edit24 = makeControl<TEdit>(this, Panel16, "Edit24", 70, 166, 140, 24);
    GroupBox3 = makeControl<TGroupBox>(this, Panel16, "GroupBox3", 170, 0, 330, 50);
    GroupBox3->SetCaption(QStringLiteral("已添加选项"));
    // Both lists, one for provinces and one for districts, lie at the same place in the group, so
    // only one can be of use at a time.
    for (TComboBox* saved : {ComboBox10, ComboBox22}) {
        saved->SetParent(GroupBox3);
        saved->SetBounds(8, 20, 240, 24);
        saved->SetStyle(csDropDownList);
        // Sorting means an entry's position here can differ from its position in the value list;
        // the two lists must be matched by text, not by index.
        saved->SetSorted(true);
    }
    ComboBox22->Hide();  // shown for the district field only
    BitBtn2 = makeControl<TBitBtn>(this, GroupBox3, "BitBtn2", 254, 20, 64, 24);
    BitBtn2->SetCaption(QStringLiteral("删除"));
    BitBtn1 = makeControl<TBitBtn>(this, Panel16, "BitBtn1", 440, 166, 70, 26);
    BitBtn1->SetCaption(QStringLiteral("确定"));
    SpeedButton24 = makeControl<TSpeedButton>(this, Panel16, "SpeedButton24", 554, 2, 22, 22);
    SpeedButton24->SetCaption(QStringLiteral("×"));
    overPage(Panel16);

    Panel17 = makeControl<TPanel>(this, TabSheet1, "Panel17", 600, 0, 340, 72);
    const QStringList operators = {QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">="),
                                   QStringLiteral("<=")};
    ComboBox8 = makeControl<TComboBox>(this, Panel17, "ComboBox8", 8, 8, 52, 24);
    Edit13 = makeControl<TEdit>(this, Panel17, "Edit13", 62, 8, 64, 24);
    CheckBox39 = makeControl<TCheckBox>(this, Panel17, "CheckBox39", 132, 8, 20, 24);
    ComboBox9 = makeControl<TComboBox>(this, Panel17, "ComboBox9", 156, 8, 52, 24);
    Edit14 = makeControl<TEdit>(this, Panel17, "Edit14", 210, 8, 64, 24);
    // The operator is joined to the number as plain text by Button4Click, so these items must stay
    // operators that the search statement can take.
    for (TComboBox* op : {ComboBox8, ComboBox9}) {
        for (const QString& o : operators) op->Items()->Add(o);
        op->SetText(QStringLiteral(">"));
    }
    // Matches the unticked CheckBox39; from here on CheckBox39Click keeps the second limit in step
    // with the box.
    ComboBox9->SetEnabled(false);
    Edit14->SetEnabled(false);
    Button4 = makeControl<TButton>(this, Panel17, "Button4", 130, 40, 70, 26);
    Button4->SetCaption(QStringLiteral("确定"));
    SpeedButton25 = makeControl<TSpeedButton>(this, Panel17, "SpeedButton25", 314, 2, 22, 22);
    SpeedButton25->SetCaption(QStringLiteral("×"));
    overPage(Panel17);

    Panel20 = makeControl<TPanel>(this, TabSheet1, "Panel20", 688, 5, 180, 220);
    ListBox1 = makeControl<TListBox>(this, Panel20, "ListBox1", 0, 24, 180, 196);
    SpeedButton41 = makeControl<TSpeedButton>(this, Panel20, "SpeedButton41", 156, 1, 22, 22);
    SpeedButton41->SetCaption(QStringLiteral("×"));
    overPage(Panel20);

    ComboBox7->OnCloseUp = [this](TObject* s) { ComboBox7CloseUp(s); };
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    SpeedButton24->OnClick = [this](TObject* s) { SpeedButton24Click(s); };
    CheckBox39->OnClick = [this](TObject* s) { CheckBox39Click(s); };
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    SpeedButton25->OnClick = [this](TObject* s) { SpeedButton25Click(s); };
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
}

// The order here is the order in which BitBtn1Click writes the names. CheckBox39 and CheckBox50
// are left out on purpose of their roles: one switches the second number limit, the other adds
// free text. The pointers are set by createValuePanels.
std::vector<TCheckBox*> TForm1::provinceBoxes() const
{
    return {CheckBox5,  CheckBox6,  CheckBox7,  CheckBox8,  CheckBox9,  CheckBox10, CheckBox11,
            CheckBox12, CheckBox13, CheckBox14, CheckBox15, CheckBox16, CheckBox17, CheckBox18,
            CheckBox19, CheckBox20, CheckBox21, CheckBox22, CheckBox23, CheckBox24, CheckBox25,
            CheckBox26, CheckBox27, CheckBox28, CheckBox29, CheckBox30, CheckBox31, CheckBox32,
            CheckBox33, CheckBox34, CheckBox35, CheckBox36, CheckBox37, CheckBox38};
}

// Opens a panel when the entry picked for the current field needs further input; other picks just
// stay in the box. The picks are recognised by position, so the tests depend on the order in which
// ComboBox7DropDown fills the list.
void TForm1::ComboBox7CloseUp(TObject*)
{
    const QString field = ComboBox6->Text();
    const int chosen = ComboBox7->ItemIndex();
    const int last = ComboBox7->Items()->Count() - 1;
    // 自定义 is the last entry, after however many saved selections: with two saved it is index 3 of
    // 4. The test chosen >= 0 matters for an empty list, where last is -1 and would equal the
    // index of no choice.
    if ((field.contains(QStringLiteral("到达省份")) || isDistrictField(field)) && chosen >= 0 && chosen == last) {
        Panel16->SetLeft(0);
        Panel16->SetTop(0);
        const bool district = isDistrictField(field);
        // ComboBox22 being visible is also what tells BitBtn1Click and BitBtn2Click which saved
        // list to work on.
        CheckBox50->SetVisible(district);
        Edit24->SetVisible(district);
        ComboBox22->SetVisible(district);
        for (TCheckBox* box : provinceBoxes()) box->SetChecked(false);
        ComboBox10->SetItemIndex(0);
        ComboBox22->SetItemIndex(0);
        Panel16->Show();
        Panel16->BringToFront();
    } else if ((field == QStringLiteral("商品总数") || field == QStringLiteral("商品总额") ||
                field == QStringLiteral("运费险") || field == QStringLiteral("总重")) &&
               chosen == 1) {
        CheckBox39->SetChecked(false);
        Panel17->SetTop(0);
        Panel17->Show();
        Panel17->BringToFront();
    } else if (field == QStringLiteral("买家留言") && chosen == 2) {
        // ADOQuery3 is shared by many actions, so it is closed before its statement changes and
        // again once the names are copied.
        ADOQuery3->Close();
        ADOQuery3->SQL()->Clear();
        ADOQuery3->SQL()->Add(QStringLiteral("select gname from report where index>-1"));
        ADOQuery3->Open();
        ListBox1->Items()->Clear();
        for (ADOQuery3->First(); !ADOQuery3->Eof(); ADOQuery3->Next()) {
            const QString carrier = ADOQuery3->FieldByName(QStringLiteral("gname"))->AsString();
            // The leading 含 is for display only; ListBox1Click cuts it off again. EMS becomes
            // 含EMS/ems/特快专递, which puts EMS/ems/特快专递 into the value box.
            QString entry = QStringLiteral("含") + carrier;
            if (carrier == QStringLiteral("EMS")) entry += QStringLiteral("/ems/特快专递");
            else if (carrier == QStringLiteral("邮政")) entry += QStringLiteral("邮局");
            ListBox1->Items()->Add(entry);
        }
        ADOQuery3->Close();
        Panel20->SetTop(scaled(5));
        Panel20->Show();
        Panel20->BringToFront();
    }
}

// Composes the selection and stores it for reuse. With 包含, 北京 and 上海 ticked, names is ，北京，上海 and
// the result is 包含-北京，上海.
void TForm1::BitBtn1Click(TObject*)
{
    QString selection = RadioGroup3->ItemIndex() == 0 ? QStringLiteral("包含-") : QStringLiteral("不含-");
    QString names;
    for (TCheckBox* box : provinceBoxes())
        if (box->Checked()) names += comma + box->Caption();
    if (CheckBox50->Checked() && !Edit24->Text().isEmpty()) names += comma + Edit24->Text();
    selection += names.mid(comma.size());  // the prefix, the first name, then "，" before every further one
    ComboBox7->SetText(selection);
    Panel16->Hide();

    // The value list holds 全部, the saved selections and 自定义; the new text joins them.
    TComboBox* saved = ComboBox22->Visible() ? ComboBox22 : ComboBox10;
    TControlStrings* values = ComboBox7->Items();
    saved->Items()->Clear();
    // Skips 全部 at index 0 and 自定义 at the end: in a list of three, only index 1 is copied. This
    // must happen before the value list is cleared below.
    for (int i = 1; i < values->Count() - 1; ++i) saved->Items()->Add(values->Strings(i));
    saved->Items()->Add(selection);
    values->Clear();
    values->Add(all);
    // Read back from the saved list rather than appended, so the value list takes on its sorted
    // order.
    for (int i = 0; i < saved->Items()->Count(); ++i) values->Add(saved->Items()->Strings(i));
    values->Add(custom);
    // Set once more, because clearing and refilling the items of a combo box can change its text.
    ComboBox7->SetText(selection);
}

// Removes the selected entry from the saved list and from the value list, so that it is neither
// offered now nor brought back by the next drop-down.
void TForm1::BitBtn2Click(TObject*)
{
    TComboBox* saved = ComboBox22->Visible() ? ComboBox22 : ComboBox10;
    const int index = saved->ItemIndex();
    if (index < 0) return;
    // Copied before the deletion, since the text is needed to find the entry in the value list.
    const QString entry = saved->Items()->Strings(index);
    saved->Items()->Delete(index);
    // Found by its text: the value list may have been rebuilt for another field since.
    TControlStrings* values = ComboBox7->Items();
    // Starts at 1 to leave 全部 alone, and stops after one deletion, so each list loses one entry
    // even if the same text occurs twice.
    for (int i = 1; i < values->Count(); ++i) {
        if (values->Strings(i) == entry) {
            values->Delete(i);
            break;
        }
    }
    saved->SetItemIndex(0);
}

// Drops the search condition but keeps the time window, status and tab. It only rebuilds the
// stored texts; no query is opened here, so the listed rows stay until the list is next opened.
void TForm1::resetSearch()
{
    ComboBox7->SetText(all);
    // listPrefix comes first because listSql is built from it.
    listPrefix = listcond::plainHead + listTimeCond + listStatusCond;
    listSearchCond.clear();
    listSql = listPrefix + listTabCond;
}

// Closing with × gives up the search condition, unlike 确定, which writes one.
void TForm1::SpeedButton24Click(TObject*)
{
    resetSearch();
    Panel16->Hide();
}

void TForm1::SpeedButton25Click(TObject*)
{
    resetSearch();
    Panel17->Hide();
}

// Unticking blanks the second operator and number as well as disabling them, so ticking again
// starts with both empty.
void TForm1::CheckBox39Click(TObject*)
{
    const bool second = CheckBox39->Checked();
    if (!second) {
        ComboBox9->SetText(QString());
        Edit14->SetText(QString());
    }
    ComboBox9->SetEnabled(second);
    Edit14->SetEnabled(second);
}

// Writes the limits as text: > and 100 become >100. With CheckBox39 ticked, search::rangeText
// joins both limits.
void TForm1::Button4Click(TObject*)
{
    const QString a = Edit13->Text(), b = Edit14->Text();
    const QString o1 = ComboBox8->Text(), o2 = ComboBox9->Text();
    if (!isWholeNumber(a)) ShowMessage(QStringLiteral("输入内容必须是数字！"));
    if (!CheckBox39->Checked()) {
        ComboBox7->SetText(o1 + a);
    } else {
        if (!isWholeNumber(b)) ShowMessage(QStringLiteral("输入内容必须是数字！"));
        const QString text = search::rangeText(o1, a, o2, b);
        // An empty range text leaves the value box as it was.
        if (!text.isEmpty()) ComboBox7->SetText(text);
    }
    Panel17->Hide();
}

// A click may leave nothing selected, index -1; the panel then closes and the value box keeps its
// text.
void TForm1::ListBox1Click(TObject*)
{
    Panel20->Hide();
    const int index = ListBox1->ItemIndex();
    if (index >= 0) ComboBox7->SetText(ListBox1->Items()->Strings(index).mid(1));
}
