// Shops and the sender record: the shop switch behind both shop choosers, the
// sender edits of the settings page and their save.
#include "Dialogs.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm22.h"
#include "TForm31.h"
#include <utility>
#include <vector>

namespace {
// Keeps the sender edits in step with the chosen shop's row in ADOTable1. Either shop chooser ends
// in the same switch, which fills the edits from the table's current row, remembers that row's
// number and sets the shop's session and waybill channel. The save goes back to the remembered row
// before it writes, because the table may have moved since. Loading and saving walk one list of
// edits and columns, so both directions agree. The controls must be created and the table opened
// before the first switch.
QString text(TADOTable* shops, const char* column) { return shops->FieldByName(QString::fromUtf8(column))->AsString(); }

// The sender edits and their tuser columns, in the order the switch fills them.
std::vector<std::pair<TEdit*, const char*>> senderColumns(TForm1* f)
{
    // Built anew at each call, since the edit pointers are set only by createSenderControls. A
    // pair added here is both loaded and saved, so its column must exist in the table. Edit19 is
    // not in the list and is neither filled nor saved with the others.
    return {{f->Edit1, "姓名"},  {f->Edit11, "始发地"}, {f->Edit2, "单位名称"}, {f->Edit3, "地址"},
            {f->Edit26, "prov"}, {f->Edit27, "city"},   {f->Edit28, "area"},     {f->Edit29, "town"},
            {f->Edit4, "固话"},  {f->Edit10, "手机"},   {f->Edit5, "邮编"},      {f->Edit6, "签名"},
            {f->Edit7, "网址"},  {f->Edit8, "自定义1"}, {f->Edit9, "自定义2"},   {f->Edit12, "备注"}};
}
}

void TForm1::createSenderControls()
{
    // Ends at x = 380, which leaves 10 pixels before the users button that createUsersButton
    // places at 390 on the same page.
    SpeedButton32 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton32", 290, 16, 90, 24);
    SpeedButton32->SetCaption(QStringLiteral("多店铺管理"));

    auto* group = new TGroupBox(this);
    group->SetParent(TabSheet2);
    group->SetCaption(QStringLiteral("寄件信息"));
    group->SetBounds(16, 270, 1040, 290);

    // Two columns of labelled edits; a row is 28 pixels.
    const auto edit = [&](const char* name, const char* caption, int column, int row, const char* note = nullptr) {
        const int x = column == 0 ? 10 : 480;
        // Row 8 starts at 24 + 8 * 28 = 248 and ends at 272, inside the group's height of 290. A
        // row 9 would end at 300, so one more row needs a taller group.
        const int y = 24 + row * 28;
        makeLabel(this, group, QString::fromUtf8(caption), x, y + 4);
        TEdit* e = makeControl<TEdit>(this, group, name, x + 180, y, 200, 24);
        // The note starts 5 pixels after the edit: 180 for the caption, 200 for the edit, then the
        // gap. In the right column that is 480 + 385 = 865.
        if (note) makeLabel(this, group, QString::fromUtf8(note), x + 385, y + 4);
        return e;
    };
    Edit1 = edit("Edit1", "寄件人：", 0, 0, "(必填)");
    Edit11 = edit("Edit11", "始发地：", 1, 0);
    Edit2 = edit("Edit2", "网店/公司名称：", 0, 1);
    Edit3 = edit("Edit3", "具体地址：", 1, 1, "(必填)");
    Edit26 = edit("Edit26", "省份：", 0, 2, "(必填)");
    Edit27 = edit("Edit27", "城市：", 1, 2);
    Edit28 = edit("Edit28", "区县：", 0, 3);
    Edit29 = edit("Edit29", "街道乡镇：", 1, 3);
    Edit4 = edit("Edit4", "固定电话：", 0, 4);
    Edit10 = edit("Edit10", "手机：", 1, 4, "(手机和固话至少填一项)");
    Edit5 = edit("Edit5", "邮编：", 0, 5);
    Edit6 = edit("Edit6", "签名：", 1, 5);
    Edit7 = edit("Edit7", "店铺/公司网址：", 0, 6);
    Edit8 = edit("Edit8", "自定义内容1（用于快递单）：", 0, 7);
    Edit9 = edit("Edit9", "自定义内容2（用于快递单）：", 1, 7);
    Edit12 = edit("Edit12", "自定义内容3（用于发货单）：", 0, 8);

    TLabel* logoLabel = makeLabel(this, group, QStringLiteral("店标："), 490, 24 + 6 * 28 + 4);
    logoLabel->Hide();
    Edit19 = makeControl<TEdit>(this, group, "Edit19", 670, 24 + 6 * 28, 200, 24);
    Edit19->Hide();

    SpeedButton19 = makeControl<TSpeedButton>(this, group, "SpeedButton19", 395, 24 + 6 * 28, 80, 24);
    SpeedButton19->SetCaption(QStringLiteral("生成二维码"));
    auto* browseButton = new TSpeedButton(this);
    browseButton->SetParent(group);
    // Same place as SpeedButton19 and the same click handler, so only one of the two may be
    // visible at a time.
    browseButton->SetBounds(395, 24 + 6 * 28, 80, 24);
    browseButton->SetCaption(QStringLiteral("浏览"));
    browseButton->Hide();

    SpeedButton9 = makeControl<TSpeedButton>(this, group, "SpeedButton9", 670, 24 + 8 * 28, 80, 24);
    SpeedButton9->SetCaption(QStringLiteral("保存"));

    CheckBox83 = makeControl<TCheckBox>(this, group, "CheckBox83", 760, 24 + 8 * 28, 120, 24);
    CheckBox83->SetCaption(QStringLiteral("已申请电子面单"));
    CheckBox83->Hide();

    // The two shop choosers are not made here, so they must exist before this method runs.
    DBLookupComboBox1->OnCloseUp = [this](TObject* s) { DBLookupComboBox1CloseUp(s); };
    DBLookupComboboxEh1->OnCloseUp = [this](TObject* s, bool& accept) { DBLookupComboboxEh1CloseUp(s, accept); };
    SpeedButton9->OnClick = [this](TObject* s) { SpeedButton9Click(s); };
    SpeedButton32->OnClick = [this](TObject* s) { SpeedButton32Click(s); };
    SpeedButton19->OnClick = [this](TObject* s) { SpeedButton19Click(s); };
    browseButton->OnClick = [this](TObject* s) { SpeedButton19Click(s); };
    CheckBox83->OnClick = [this](TObject* s) { CheckBox83Click(s); };
    // The inner lambda copies the handler pointer, because it outlives this method. Several edits
    // share a handler, such as Edit1 and Edit26, which works because the handlers only set
    // senderChanged.
    const auto bind = [this](TEdit* e, void (TForm1::*handler)(TObject*, char16_t&)) {
        e->OnKeyPress = [this, handler](TObject* s, char16_t& key) { (this->*handler)(s, key); };
    };
    bind(Edit1, &TForm1::Edit1KeyPress);
    bind(Edit26, &TForm1::Edit1KeyPress);
    bind(Edit11, &TForm1::Edit11KeyPress);
    bind(Edit27, &TForm1::Edit11KeyPress);
    bind(Edit28, &TForm1::Edit11KeyPress);
    bind(Edit29, &TForm1::Edit11KeyPress);
    bind(Edit2, &TForm1::Edit2KeyPress);
    bind(Edit3, &TForm1::Edit3KeyPress);
    bind(Edit4, &TForm1::Edit4KeyPress);
    bind(Edit10, &TForm1::Edit10KeyPress);
    bind(Edit5, &TForm1::Edit5KeyPress);
    bind(Edit7, &TForm1::Edit7KeyPress);
    bind(Edit6, &TForm1::Edit6KeyPress);
    bind(Edit8, &TForm1::Edit8KeyPress);
    bind(Edit9, &TForm1::Edit9KeyPress);
    bind(Edit12, &TForm1::Edit12KeyPress);
    bind(Edit19, &TForm1::Edit19KeyPress);
}

// Takes the shop from the table's current row and not from the chooser, so the table must be open
// and already stand on the wanted row. FormCreate calls it directly once the tables are open, to
// load the first shop.
void TForm1::DBLookupComboBox1CloseUp(TObject*)
{
    // During start-up the waybill-number window takes the row itself.
    if (Form22->loginShown == 1) Form12->shopRecNo = ADOTable1->RecNo();
    for (const auto& [edit, column] : senderColumns(this)) edit->SetText(text(ADOTable1, column));
    // Must be set together with the edits: SpeedButton9Click relies on it to know which row they
    // were loaded from.
    senderRecNo = ADOTable1->RecNo();
    shopSess = text(ADOTable1, "sess");
    // Only the exact text OTHERS gives channel 2; any other type, an empty one included, gives 1.
    // FormCreate uses the same rule.
    waybillChannel = text(ADOTable1, "type") == QStringLiteral("OTHERS") ? 2 : 1;
    CheckBox83->SetChecked(text(ADOTable1, "密码") == QStringLiteral("1"));
    const QString shop = text(ADOTable1, "用户名");
    // Both choosers get the same key, so the one that was not used follows the other.
    DBLookupComboBox1->SetKeyValue(shop);
    DBLookupComboboxEh1->SetKeyValue(shop);
}

// Does the same switch, then moves the focus to the order grid, which the other chooser does not
// do. The accept flag is left as it came.
void TForm1::DBLookupComboboxEh1CloseUp(TObject* Sender, bool&)
{
    DBLookupComboBox1CloseUp(Sender);
    DBGridEh1->SetFocus();
}

void TForm1::SpeedButton9Click(TObject*)
{
    senderChanged = 0;
    // A click in the shop window's grid moves the table without the switch: the edits
    // still hold the shop they were loaded from, and only that row may take them.
    if (ADOTable1->RecNo() != senderRecNo) ADOTable1->SetRecNo(senderRecNo);
    // The row has to be in edit mode before its fields are set, and Post stores all the changes
    // together.
    ADOTable1->Edit();
    for (const auto& [edit, column] : senderColumns(this))
        ADOTable1->FieldByName(QString::fromUtf8(column))->SetAsString(edit->Text());
    // This column joins the landline and the mobile number. Trim drops the joining space when one
    // is empty: "" and "138" give "138", while "010" and "138" give "010 138".
    ADOTable1->FieldByName(QStringLiteral("电话"))->SetAsString(Trim(Edit4->Text() + ' ' + Edit10->Text()));
    ADOTable1->Post();
}

void TForm1::SpeedButton32Click(TObject*) { Form31->Show(); }

void TForm1::CheckBox83Click(TObject*)
{
    // While appliedSyncing is 1 the tick is being set by code and not by the user, so nothing is
    // written to the table.
    if (appliedSyncing == 1) return;
    ADOTable1->Edit();
    // Despite its name, this column holds the tick as "1" or "0"; the shop switch reads it back
    // and takes anything but "1" as not ticked.
    ADOTable1->FieldByName(QStringLiteral("密码"))->SetAsString(CheckBox83->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
    ADOTable1->Post();
}

// The key handlers only mark that the user has typed in a sender edit; the key itself passes
// through unchanged. Saving sets the mark back to 0.
void TForm1::Edit1KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit11KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit2KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit3KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit4KeyPress(TObject*, char16_t&) { senderChanged = 1; }
// The mobile edit marks with 2 where the others use 1. The last key typed decides: a key in
// another edit afterwards sets the mark back to 1.
void TForm1::Edit10KeyPress(TObject*, char16_t&) { senderChanged = 2; }
void TForm1::Edit5KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit7KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit6KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit8KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit9KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit12KeyPress(TObject*, char16_t&) { senderChanged = 1; }
void TForm1::Edit19KeyPress(TObject*, char16_t&) { senderChanged = 1; }
