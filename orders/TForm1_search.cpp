// The search bar of the orders page: 查询 turns the time-window, status and search
// controls into the list condition and reopens the list; the value lists; the
// all-field search.
#include "Dialogs.h"
#include "JetSql.h"
#include "ListCondition.h"
#include "MakeControls.h"
#include "SearchStatement.h"
#include "TForm1.h"
#include <iterator>

namespace {
const QString all = QStringLiteral("全部");
const QString searchHint = QStringLiteral("综合搜索买家ID、收件人、电话、快递单号、品名");
constexpr WORD enterKey = 13;
}

// ComboBox7 gets only a text here; its items are filled at each drop-down. createValuePanels later
// adds the close-up handler to it, so this must run first.
void TForm1::createSearchBar()
{
    ComboBox6 = makeControl<TComboBox>(this, TabSheet1, "ComboBox6", 600, 76, 84, 24);
    ComboBox6->SetStyle(csDropDownList);
    // These captions are also keys: the drop-down, the close-up and the statement builder receive
    // or compare them as text. Renaming one here means renaming it there.
    for (const char* field : {"买家ID", "收件人", "手机号", "电话", "订单号", "快递单号", "到达省份", "抵达区域", "快递类别",
                              "买家留言", "卖家备注", "商品信息", "商家编码", "商品总数", "商品总额", "运费险", "旗帜",
                              "总重", "店铺", "综合查询"})
        ComboBox6->Items()->Add(QString::fromUtf8(field));
    // Follows the filling, since a csDropDownList box can only show a text that is among its
    // items.
    ComboBox6->SetText(QStringLiteral("到达省份"));
    ComboBox7 = makeControl<TComboBox>(this, TabSheet1, "ComboBox7", 688, 76, 160, 24);
    ComboBox7->SetText(all);
    SpeedButton22 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton22", 852, 76, 56, 24);
    SpeedButton22->SetCaption(QStringLiteral("查询"));
    SpeedButton22->SetHint(QStringLiteral("查找筛选"));

    auto* label = new TLabel(this);
    label->SetParent(TabSheet1);
    label->SetCaption(QStringLiteral("综合查询："));
    label->SetLeft(920);
    label->SetTop(80);
    label->SetHint(searchHint);
    Edit22 = makeControl<TEdit>(this, TabSheet1, "Edit22", 990, 76, 140, 24);
    Edit22->SetHint(searchHint);
    SpeedButton67 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton67", 1132, 76, 28, 24);
    SpeedButton67->SetCaption(QStringLiteral("搜"));
    SpeedButton67->SetHint(searchHint);

    SpeedButton22->OnClick = [this](TObject* s) { SpeedButton22Click(s); };
    ComboBox7->OnDropDown = [this](TObject* s) { ComboBox7DropDown(s); };
    ComboBox7->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ComboBox7KeyDown(s, key, shift); };
    SpeedButton67->OnClick = [this](TObject* s) { SpeedButton67Click(s); };
    Edit22->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { Edit22KeyDown(s, key, shift); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

// Runs the search for 查询, for Enter in the value box and for the all-field search. It checks the
// value, stores the grid's pending edit, then lets searchList rebuild the conditions, ready to put
// everything back if that throws.
void TForm1::SpeedButton22Click(TObject*)
{
    listStale = 0;
    const QString value = Trim(ComboBox7->Text());
    ComboBox7->SetText(value);
    const QString field = ComboBox6->Text();
    // A waiting searchText means an all-field search, which ignores the value box, so its content
    // is not checked then. 全部 is no number but passes as no condition.
    if (searchText.isEmpty() && value != all && search::isNumberField(field) && !search::isNumberValue(value)) {
        ShowMessage(QStringLiteral("此项必须输入有效的数字！"));
        return;
    }

    // Stores what was typed in the current row before searchList closes the tables. Edit comes
    // first so that Post finds the row in edit state; an empty table is skipped, as Edit there
    // would begin a new row.
    if (MemTableEh1->Active() && !MemTableEh1->IsEmpty()) {
        MemTableEh1->Edit();
        MemTableEh1->Post();
    }

    // A statement the database refuses leaves the list as it stood, open, so that the
    // grid and the list query agree; the refusal still reaches the exception dialog.
    const QString previous[] = {listTimeCond, listStatusCond, listSearchCond, listPrefix, listSql, listTabCond};
    const int previousTab = TabControl2->TabIndex();
    // Taken from the query, not from listSql: after an all-field search the open statement differs
    // from the plain list in listSql, and the order clause is kept outside it.
    const QString previousStatement = ADOQuery1->SQL()->Text();
    try {
        searchList(field, value);
    } catch (...) {
        // Same order as the array previous above; a condition added to one must be added to the
        // other at the same place.
        QString* members[] = {&listTimeCond, &listStatusCond, &listSearchCond, &listPrefix, &listSql, &listTabCond};
        for (size_t i = 0; i < std::size(members); ++i) *members[i] = previous[i];
        TabControl2->SetTabIndex(previousTab);
        // searchList may have thrown before clearing it; left set, the next 查询 would run the
        // all-field search again.
        searchText.clear();
        // A failure while reopening is held here so that it does not replace the first error; the
        // grid's table is then left closed.
        try {
            ADOQuery1->Close();
            ADOQuery1->SQL()->SetText(previousStatement);
            ADOQuery1->Open();
            MemTableEh1->Close();
            MemTableEh1->Open();
        } catch (const std::exception&) {
            MemTableEh1->Close();
        }
        // Rethrows the exception of searchList, not one caught in the inner block.
        throw;
    }
}

// Turns the controls into one of three statements: field search, all-field search or plain list.
// It overwrites the stored conditions before the database has accepted anything, and relies on
// SpeedButton22Click to restore them.
void TForm1::searchList(const QString& field, const QString& value)
{
    // The first entry of ComboBox5 works on payment time, the others on creation time. The grid
    // column and the SQL window must follow the same choice; note that the grid's field is paytime
    // and the SQL column pay_time.
    const bool byPayTime = ComboBox5->ItemIndex() == 0;
    if (DBGridEh1->Columns()->Count() > 3) {
        TColumnEh* timeColumn = DBGridEh1->Columns()->Items(3);
        timeColumn->SetFieldName(byPayTime ? QStringLiteral("paytime") : QStringLiteral("creatime"));
        timeColumn->Title()->SetCaption(byPayTime ? QStringLiteral("时间") : QStringLiteral("创建时间"));
    }
    // The conditions are joined directly after one another, so whatever follows the time window
    // has to bring its own leading " and " or be empty.
    listStatusCond = listcond::statusCond(ComboBox5->Text());
    listTimeCond = listcond::timeWindowCond(byPayTime ? QStringLiteral("pay_time") : QStringLiteral("creatime"),
                                            DateToStr(DateTimePicker1->Date()), ComboBox1->Text(), ComboBox2->Text(),
                                            DateToStr(DateTimePicker2->Date()), ComboBox3->Text(), ComboBox4->Text());

    // The position in the drop-down goes along with the value, and is -1 for a typed text that is
    // not in the list.
    const QString statement = value != all && searchText.isEmpty()
        ? search::statementFor(field, value, ComboBox7->Items()->IndexOf(value))
        : QString();
    ADOQuery1->Close();
    ADOQuery1->SQL()->Clear();
    if (!statement.isEmpty()) {
        // Cuts out what follows the first "where" and its space, which the statement must contain.
        // In "select * from shou where a=1" it is found at 19, position is 20, and the copy from
        // 25 gives a=1.
        const int position = statement.indexOf(QLatin1String("where")) + 1;
        const bool merged = listcond::isMerged(statement);
        // A merged statement ends in a closing parenthesis. It is left off here and put back after
        // the tab condition, so that this condition too falls inside it.
        const int end = merged ? statement.size() - 1 : statement.size();
        listSearchCond = QStringLiteral(" and ") + statement.mid(position + 5, end - (position + 5));
        listPrefix = (merged ? listcond::mergedHead : listcond::plainHead) + listTimeCond + listStatusCond;
        listSql = listPrefix + listSearchCond + listTabCond + (merged ? QStringLiteral(")") : QString());
        ADOQuery1->SQL()->Add(listSql + listOrderBy);
    } else {
        if (!searchText.isEmpty()) {
            ADOQuery3->Close();
            ADOQuery3->SQL()->Clear();
            // Unticks orders in the new window before they are listed; rows with gid of 2 or more
            // are left alone. It uses the time and status conditions set above.
            ADOQuery3->SQL()->Add(QStringLiteral("update shou set gid=0 where gid<2 and ") + listTimeCond + listStatusCond);
            ADOQuery3->ExecSQL();
            ComboBox7->SetText(all);
            // The result is listed once; the stored condition below is the plain list.
            ADOQuery1->SQL()->Add(listcond::mergedHead + listTimeCond + listStatusCond + QStringLiteral(" and ")
                                  + search::anyFieldCond(searchText) + QStringLiteral(")") + listOrderBy);
            // The result covers the orders of every tab, so the first tab is shown and the tab
            // condition emptied, before listSql is built from it.
            TabControl2->SetTabIndex(0);
            listTabCond.clear();
        }
        listSearchCond.clear();
        listPrefix = listcond::plainHead + listTimeCond + listStatusCond;
        listSql = listPrefix + listTabCond;
        // The all-field statement is already in the query, and a second select must not be added
        // to it. The test has to precede the clearing of searchText.
        if (searchText.isEmpty()) ADOQuery1->SQL()->Add(listSql + listOrderBy);
        searchText.clear();
    }
    // A refused statement throws here. The grid's table is reopened only after the query, so that
    // it takes the new rows.
    ADOQuery1->Open();
    MemTableEh1->Close();
    MemTableEh1->Open();
}

// Rebuilds the list for the field now chosen. ComboBox7CloseUp depends on the positions: 全部 first,
// 自定义 last for provinces and districts and second for number fields, 指定快递 third. Fields without a
// branch offer only 全部 and take typed text.
void TForm1::ComboBox7DropDown(TObject*)
{
    const QString field = ComboBox6->Text();
    TControlStrings* items = ComboBox7->Items();
    items->Clear();
    items->Add(all);
    auto addAll = [items](std::initializer_list<const char*> entries) {
        for (const char* entry : entries) items->Add(QString::fromUtf8(entry));
    };
    if (field.contains(QStringLiteral("快递单号"))) {
        addAll({"空", "非空"});
    } else if (field.contains(QStringLiteral("店铺"))) {
        const int current = ADOTable1->RecNo();
        for (ADOTable1->First(); !ADOTable1->Eof(); ADOTable1->Next())
            items->Add(ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString());
        // Walking the shops moves the table's current record, so it is put back; 0 or less means
        // there was none to return to.
        if (current > 0) ADOTable1->SetRecNo(current);
    } else if (field.contains(QStringLiteral("快递类别"))) {
        addCarrierValues(items);
    } else if (field.contains(QStringLiteral("到达省份"))) {
        for (int i = 0; i < ComboBox10->Items()->Count(); ++i) items->Add(ComboBox10->Items()->Strings(i));
        items->Add(QStringLiteral("自定义"));
    } else if (field.contains(QStringLiteral("抵达区域"))) {
        for (int i = 0; i < ComboBox22->Items()->Count(); ++i) items->Add(ComboBox22->Items()->Strings(i));
        items->Add(QStringLiteral("自定义"));
    } else if (field == QStringLiteral("旗帜")) {
        addAll({"红旗", "黄旗", "绿旗", "蓝旗", "紫旗"});
    } else if (search::isNumberField(field)) {
        addAll({"自定义"});
    } else if (field == QStringLiteral("买家留言")) {
        addAll({"非空", "指定快递"});
    }
}

// A tab whose name has 快运 or 包裹 is listed by its own name, others by their carrier, once each. If
// tab 甲乙标准 has carrier 甲乙 and 甲乙快运 follows, the entry 甲乙 is replaced by 甲乙标准, leaving two distinct
// entries.
void TForm1::addCarrierValues(TControlStrings* items)
{
    // The carrier of a template, read from the template table without moving the
    // template in use.
    auto carrierOf = [this](const QString& name) {
        ADOQuery3->Close();
        ADOQuery3->SQL()->Clear();
        ADOQuery3->SQL()->Add(QStringLiteral("select gname from report where name=") + jet::quoteLiteral(name));
        ADOQuery3->Open();
        const QString carrier = ADOQuery3->IsEmpty() ? QString() : ADOQuery3->FieldByName(QStringLiteral("gname"))->AsString();
        ADOQuery3->Close();
        return carrier;
    };
    TControlStrings* tabs = TabControl1->Tabs();
    for (int t = 0; t < tabs->Count(); ++t) {
        const QString tab = tabs->Strings(t);
        if (!tab.contains(QStringLiteral("快运")) && !tab.contains(QStringLiteral("包裹"))) {
            const QString carrier = carrierOf(tab);
            // Empty carriers must stay out: every text contains the empty string, so the loop
            // below would rename such an entry.
            if (!carrier.isEmpty() && items->IndexOf(carrier) < 0) items->Add(carrier);
            continue;
        }
        items->Add(tab);
        for (int earlier = 0; earlier < t; ++earlier) {
            const QString earlierTab = tabs->Strings(earlier);
            // Tabs belong together when they share their first two characters; only tabs before
            // this one are looked at.
            if (!earlierTab.startsWith(tab.left(2))) continue;
            for (int i = 0; i < items->Count(); ++i)
                if (earlierTab.contains(items->Strings(i))) items->SetStrings(i, earlierTab);
        }
    }
}

void TForm1::ComboBox7KeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == enterKey) SpeedButton22Click(SpeedButton22);
}

// A text in searchText makes searchList take its all-field branch, which clears it again, so it
// counts for one search. With Edit22 empty this acts like 查询.
void TForm1::SpeedButton67Click(TObject*)
{
    searchText = Edit22->Text();
    SpeedButton22Click(SpeedButton22);
}

void TForm1::Edit22KeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == enterKey) SpeedButton67Click(SpeedButton67);
}

// Focus passes through the boxes and ends on the grid; the last call decides where keys go.
void TForm1::FormShow(TObject*)
{
    for (TWinControl* control : std::initializer_list<TWinControl*>{ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox16})
        control->SetFocus();
    DBGridEh1->SetFocus();
}
