/*
 * Lets the seller keep the list of express label templates: which are on the strip of favourites,
 * which print path a template takes, and its editing, preview, restoring and updating. MemTableEh1
 * holds a cached copy of the rows ADOQuery1 reads from report; list edits stay in that copy until
 * applyStrip writes them, while the print path and the custom-area ids go to the database at once.
 * A row's index field is its place in TabControl1, so a change of the strip has to reach the rows
 * too. FormCreate also fills controls of the main window. OK and cancel only hide the window;
 * FormShow starts the next round with listModified at 0.
 */
#include "TForm2.h"
#include "WebPages.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Gbk.h"
#include "MakeControls.h"
#include "OrderHeadRow.h"
#include "PrinterSettings.h"
#include "ProgramDir.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TemplateFiles.h"
#include <QUrl>
#include <QFile>
#include <QRegularExpression>

TForm2* Form2 = nullptr;

namespace {
// The code fetches these columns by name, so a column dropped here breaks the method that asks for
// it. The order counts as well: syncQuery pairs the rows of ADOQuery1 and MemTableEh1 by record
// number alone.
const char ListSql[] =
    "select name,group,id,index,code,sort,gname,numbo,logo,typ,typtext1,typtext2,typtext3,cid,did,visible,cmid,zjid "
    "from report where (group='多打' or group='热敏') and visible>-2  order by sort";
const int TitleHeight = 30;
// Form14 is shared, so its caption is put back to this text after a template download has shown
// its own.
const QString IdleTitle = QStringLiteral("正在处理中，请稍等...");
// The program's app key at the shop platform, in the cloud template editor's addresses.
const QString AppKey = QStringLiteral("61894027");

// The caption arrives as a narrow literal and is decoded as UTF-8: the source has to stay in UTF-8
// for the Chinese captions to come out right. The caller attaches the click handler.
TSpeedButton* makeButton(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top,
                         int width = 64)
{
    auto* b = makeControl<TSpeedButton>(form, parent, name, left, top, width, 26);
    b->SetCaption(QString::fromUtf8(caption));
    return b;
}

// The pairs of the custom-area answer: a flat object of quoted standard template ids
// and unquoted custom-area ids ({"101":2001,"102":2002}). Anything else (an error
// page, an empty or refused answer) is no answer: nothing.
std::optional<QList<QPair<QString, QString>>> customAreas(const QString& answer)
{
    // The dot has to match line breaks too, or an object spread over several lines would count as
    // no answer.
    static const QRegularExpression object(QStringLiteral("^\\{\\s*(.*?)\\s*\\}$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("^\\s*\"([^\"]*)\"\\s*:\\s*([A-Za-z0-9_.-]+)\\s*$"));
    const auto whole = object.match(answer);
    if (!whole.hasMatch()) return std::nullopt;
    QList<QPair<QString, QString>> pairs;
    // An empty object is a valid answer, unlike nullopt: "{}" gives an empty list, and mystd then
    // clears every cmid and sets none.
    if (whole.captured(1).isEmpty()) return pairs;
    for (const QString& item : whole.captured(1).split(u',')) {
        const auto m = pair.match(item);
        // One bad item refuses the whole answer, so a half-read list never reaches the database.
        // {"101":2001,} splits into a good pair and an empty item, and the empty item makes the
        // result nullopt.
        if (!m.hasMatch()) return std::nullopt;
        pairs.append({m.captured(1), m.captured(2)});
    }
    return pairs;
}
}

// Form1 and its ADOConnection2 must exist before this runs, as the queries are tied to that
// connection here. Only the controls and handlers are set up; opening the data and reading the
// settings waits for FormCreate.
TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("快递模版"));
    SetBorderStyle(bsNone);
    SetClientWidth(716);
    SetClientHeight(467);
    SetPosition(poScreenCenter);

    // Borderless: the title strip carries the caption and drags the window.
    auto* titleStrip = new TPanel(this);
    titleStrip->SetParent(this);
    titleStrip->SetBounds(0, 0, 716, TitleHeight);
    titleStrip->SetColor(TColor(0x9c5a1e));
    TLabel* title = makeLabel(this, titleStrip, QStringLiteral("快递模版"), 10, 7);
    title->Font()->SetColor(clWhite);
    // The drag area ends at 680, short of the close button at 684, so that a press on the button
    // is a click and not the start of a drag.
    SetCaptionStrip(QRect(0, 0, 680, TitleHeight));
    SpeedButton11 = makeButton(this, titleStrip, "SpeedButton11", "×", 684, 3, 28);

    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    ADOQuery1->SetConnection(Form1->ADOConnection2);
    ADOQuery1->SQL()->Add(QString::fromUtf8(ListSql));
    ADOQuery2 = makeData<TADOQuery>(this, "ADOQuery2");
    ADOQuery2->SetConnection(Form1->ADOConnection2);
    ADOQuery2->SQL()->Add(QStringLiteral("select id,gram from cngra"));
    DataSetDriverEh1 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh1");
    DataSetDriverEh1->SetProviderDataSet(ADOQuery1);
    MemTableEh1 = makeData<TMemTableEh>(this, "MemTableEh1");
    MemTableEh1->SetDataDriver(DataSetDriverEh1);
    // With cached updates a Post changes only the memory table. That is what lets the cancel
    // button drop the edits by closing and reopening it, and why applyStrip has to call
    // ApplyUpdates.
    MemTableEh1->SetCachedUpdates(true);
    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(MemTableEh1);
    IdHTTP1 = makeData<TIdHTTP>(this, "IdHTTP1");

    // Left: the search and the list.
    Edit2 = makeControl<TEdit>(this, this, "Edit2", 10, 40, 180, 26);
    SpeedButton22 = makeButton(this, this, "SpeedButton22", "查找", 196, 40, 54);
    SpeedButton22->SetHint(QStringLiteral("查找筛选"));
    DBGridEh1 = makeControl<TDBGridEh>(this, this, "DBGridEh1", 10, 72, 240, 385);
    TColumnEh* column = DBGridEh1->Columns()->Add();
    column->SetFieldName(QStringLiteral("name"));
    column->Title()->SetCaption(QStringLiteral("快递模板名称"));
    column->SetWidth(200);
    DBGridEh1->SetReadOnly(true);
    DBGridEh1->SetDataSource(DataSource1);

    // Right: the current template, the strip, the print path and the file commands.
    makeLabel(this, this, QStringLiteral("快递模版名称："), 266, 46);
    Edit1 = makeControl<TEdit>(this, this, "Edit1", 366, 42, 240, 26);
    SpeedButton9 = makeButton(this, this, "SpeedButton9", "更改", 614, 42, 90);

    makeLabel(this, this, QStringLiteral("常用模版："), 266, 84);
    TabControl1 = makeControl<TTabControl>(this, this, "TabControl1", 266, 104, 438, 150);
    SpeedButton1 = makeButton(this, this, "SpeedButton1", "添加", 266, 262);
    SpeedButton2 = makeButton(this, this, "SpeedButton2", "插入", 338, 262);
    SpeedButton3 = makeButton(this, this, "SpeedButton3", "移出", 410, 262);

    makeLabel(this, this, QStringLiteral("打印方式："), 266, 310);
    RadioButton1 = makeControl<TRadioButton>(this, this, "RadioButton1", 346, 306, 120, 24);
    RadioButton1->SetCaption(QStringLiteral("使用菜鸟组件"));
    RadioButton2 = makeControl<TRadioButton>(this, this, "RadioButton2", 476, 306, 120, 24);
    RadioButton2->SetCaption(QStringLiteral("使用自有组件"));

    SpeedButton6 = makeButton(this, this, "SpeedButton6", "编辑", 266, 350);
    SpeedButton7 = makeButton(this, this, "SpeedButton7", "预览", 338, 350);
    SpeedButton8 = makeButton(this, this, "SpeedButton8", "恢复", 410, 350);
    SpeedButton10 = makeButton(this, this, "SpeedButton10", "更新", 482, 350);
    SpeedButton12 = makeButton(this, this, "SpeedButton12", " 帮 助", 554, 350);

    SpeedButton4 = makeButton(this, this, "SpeedButton4", "确定", 530, 424, 80);
    SpeedButton5 = makeButton(this, this, "SpeedButton5", "取消", 620, 424, 80);

    // Kept for the settings they hold; the window does not show them.
    CheckBox1 = makeControl<TCheckBox>(this, this, "CheckBox1", 266, 400, 150, 20);
    CheckBox1->SetCaption(QStringLiteral("显示大字目的地"));
    CheckBox2 = makeControl<TCheckBox>(this, this, "CheckBox2", 266, 420, 200, 20);
    CheckBox2->SetCaption(QStringLiteral("电子面单预览时自动获取单号"));
    // Checked before OnClick is attached further down, so this start value does not write
    // Form1->previewFetchNumber.
    CheckBox2->SetChecked(true);
    Label5 = makeLabel(this, this, QStringLiteral("水印深度："), 266, 440);
    Edit3 = makeControl<TEdit>(this, this, "Edit3", 330, 438, 30, 22);
    UpDown1 = makeControl<TUpDown>(this, this, "UpDown1", 360, 438, 18, 22);
    UpDown1->SetMin(0);
    UpDown1->SetMax(9);
    for (TControl* c : std::initializer_list<TControl*>{CheckBox1, CheckBox2, Label5, Edit3, UpDown1}) c->Hide();

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 520, 330);
    Panel1->SetColor(TColor(0xF8F4F0));   // opaque: it lies over the window's controls
    auto* helpText = makeLabel(this, Panel1,
        QStringLiteral("菜鸟模板已包含商品信息、买家留言、卖家备注、买家ID和基础设置中的自定义内容，"
                       "需要更多内容可点“编辑”添加或要求定制；“恢复”或在编辑页面删除模板即回到平台的标准模板；"
                       "编辑后请在屏幕右下角菜鸟打印组件图标的工具菜单中清除缓存。自有模板直接编辑保存即可。"),
        12, 12);
    helpText->SetWordWrap(true);
    helpText->SetBounds(12, 12, 496, 90);
    Label9 = makeLabel(this, Panel1, "Label9", QStringLiteral("1、自有打印模板编辑演示教程"), 12, 112);
    Label10 = makeLabel(this, Panel1, "Label10", QStringLiteral("2、菜鸟打印模板增加自定义内容演示教程"), 12, 142);
    Label6 = makeLabel(this, Panel1, "Label6", QStringLiteral("3、菜鸟打印模板编辑演示教程"), 12, 172);
    Label7 = makeLabel(this, Panel1, "Label7", QStringLiteral("4、菜鸟打印模板三段码水印浓度及其它打印问题"), 12, 202);
    Label8 = makeLabel(this, Panel1, "Label8", QStringLiteral("5、菜鸟打印模板更多常见问题解决方法"), 12, 232);
    for (TLabel* link : {Label9, Label10, Label6, Label7, Label8}) link->Font()->SetColor(clBlue);
    Button1 = makeControl<TButton>(this, Panel1, "Button1", 420, 290, 88, 28);
    Button1->SetCaption(QStringLiteral("关闭"));
    Panel1->Hide();

    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton9->OnClick = [this](TObject* s) { SpeedButton9Click(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
    SpeedButton10->OnClick = [this](TObject* s) { SpeedButton10Click(s); };
    SpeedButton22->OnClick = [this](TObject* s) { SpeedButton22Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    // The × in the title strip takes the same road as the cancel button, with its question about
    // unsaved changes.
    SpeedButton11->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton12->OnClick = [this](TObject* s) { SpeedButton12Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Edit2->OnChange = [this](TObject* s) { Edit2Change(s); };
    RadioButton1->OnEnter = [this](TObject* s) { RadioButton1Enter(s); };
    RadioButton2->OnEnter = [this](TObject* s) { RadioButton2Enter(s); };
    DBGridEh1->OnCellClick = [this](TColumnEh* c) { DBGridEh1CellClick(c); };
    DBGridEh1->OnColExit = [this](TObject* s) { DBGridEh1ColExit(s); };
    TabControl1->OnChange = [this](TObject* s) { TabControl1Change(s); };
    // Counts as a change as soon as a row goes into edit, before a Post; even an Edit that alters
    // no value makes the cancel button ask.
    MemTableEh1->AfterEdit = [this](TDataSet*) { listModified = 1; };
    MemTableEh1->AfterPost = [this](TDataSet* d) { MemTableEh1AfterPost(d); };
    CheckBox2->OnClick = [this](TObject* s) { CheckBox2Click(s); };
    Label9->OnClick = [this](TObject*) { openLink(QStringLiteral("help/demo3.html")); };
    Label10->OnClick = [this](TObject*) { openLink(QStringLiteral("help/demo8.html")); };
    Label6->OnClick = [this](TObject*) { openLink(QStringLiteral("help/demo6.html")); };
    Label7->OnClick = [this](TObject*) { openLink(QStringLiteral("help/demo7.html")); };
    Label8->OnClick = [this](TObject*) { openLink(QString()); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

QString TForm2::field(const char* name) const { return MemTableEh1->FieldByName(QString::fromLatin1(name))->AsString(); }

QString TForm2::currentId() const { return field("id"); }

bool TForm2::currentIsComponent() const
{
    return isComponentTemplate(field("id"), field("group"), MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger());
}

// True for the templates whose cmid is worth asking for again. OT and KT print through the
// component too, but SpeedButton6Click offers no editing for them, so they have no custom area to
// follow.
bool TForm2::takesCustomArea() const
{
    const QString numbo = field("numbo");
    return currentIsComponent() && numbo != QStringLiteral("OT") && numbo != QStringLiteral("KT");
}

// Puts ADOQuery1 on the row the list stands on, by record number and not by id. It holds only
// while both sets have the same rows in the same order: a sort or filter on just one of them would
// send the direct writes of setPrintPath and SpeedButton8Click to another template.
void TForm2::syncQuery() { ADOQuery1->SetRecNo(MemTableEh1->RecNo()); }

// Makes the named template the current row and shows its name. When no row has the name, it
// returns false and leaves Edit1 as it was. The name goes through templateName first, so a tab
// text and a stored name are compared in one form.
bool TForm2::takeTemplate(const QString& name)
{
    if (!MemTableEh1->Locate(QStringLiteral("name"), templateName(name), {})) return false;
    Edit1->SetText(templateName(name));
    return true;
}

// A gate for commands that must not run over pending edits: true lets the caller go on, false
// means the seller has already been told why not, so the caller needs no message of its own.
bool TForm2::settledOrTold()
{
    if (!holdsUnconfirmedChange()) return true;
    ShowMessage(QStringLiteral("快递模版窗口中有尚未确定的更改，请先在该窗口点确定或取消！"));
    return false;
}

void TForm2::FormCreate(TObject*)
{
    // Done before the list opens, so that the rows read below already carry the names this leaves.
    trimTemplateNames(Form1->ADOQuery3);
    try {
        ADOQuery1->Open();
    } catch (const Exception&) {
        // A failed open is taken as a report table without some of the listed columns: they are
        // added and the open is tried once more. A second failure is not caught here and goes up
        // to the caller.
        addTemplateColumns(Form1->ADOQuery3);
        ADOQuery1->Open();
    }
    ADOQuery2->Open();
    MemTableEh1->Open();
    MemTableEh1->Last();

    TIniFile settings(settingsFilePath());
    const QString secna = QStringLiteral("secna");
    readSettingsList(settings, QStringLiteral("secm"), Form1->ComboBox10->Items());
    readSettingsList(settings, QStringLiteral("secms"), Form1->ComboBox22->Items());
    readSettingsList(settings, QStringLiteral("secl2"), Form1->ListBox2->Items());
    UpDown1->SetPosition(settings.ReadInteger(QStringLiteral("pacid"), QStringLiteral("upd"), 5));
    // The stored mode is the index plus 1; a stored 2 (普通接口) shows as 极速接口.
    int mode = settings.ReadInteger(secna, QStringLiteral("radiog"), 1) - 1;
    // A stored 1 gives index 0 and a stored 3 gives 2; a stored 2 is moved from 1 to 2 as well, so
    // 2 and 3 show the same choice. A missing key counts as 1.
    if (mode == 1) mode = 2;
    Form1->RadioGroup1->SetItemIndex(mode);
    // Only the text "1" sets a box; another stored value clears it. The second argument counts
    // only when the key is missing.
    auto flag = [&](const char* key, const char* byDefault) {
        return settings.ReadString(secna, QString::fromLatin1(key), QString::fromLatin1(byDefault)) == QStringLiteral("1");
    };
    Form1->CheckBox40->SetChecked(flag("item1", "1"));
    Form1->CheckBox41->SetChecked(flag("item2", "1"));
    Form1->CheckBox42->SetChecked(flag("item3", "0"));
    Form1->CheckBox43->SetChecked(flag("item4", "1"));
    Form1->CheckBox44->SetChecked(flag("item5", "0"));
    Form1->CheckBox45->SetChecked(flag("item6", "1"));
    Form1->ComboBox12->SetItemIndex(settings.ReadInteger(secna, QStringLiteral("item7"), 0));
    Form1->CheckBox84->SetChecked(flag("item8", "0"));
    readSettingsList(settings, QStringLiteral("sec"), TabControl1->Tabs());
    // Both strips of the main window start as copies of the list read here. The first of them is
    // also what SpeedButton5Click goes back to when changes are dropped, so it must not take edits
    // before applyStrip.
    Form1->TabControl1->Tabs()->Assign(TabControl1->Tabs());
    Form1->TabControl1->SetTabIndex(0);
    Form1->TabControl3->Tabs()->Assign(TabControl1->Tabs());
    Form1->TabControl3->SetTabIndex(0);
    sizeStrip();
    // The first favourite becomes the current template. If the strip is empty or its first name is
    // not in the list, the cursor stays on the last row, where Last() put it.
    if (Form1->TabControl1->Tabs()->Count() > 0 && takeTemplate(Form1->TabControl1->Tabs()->Strings(0))) syncQuery();
    // Only a mark: a settings file that cannot be written (full disk, locked or
    // read-only) must not keep the program from starting.
    try {
        settings.WriteString(QStringLiteral("sec"), QStringLiteral("reg"), QStringLiteral("1"));
        settings.UpdateFile();
    } catch (const Exception&) {
    }
    writeDesignerPreferences(Screen->Width());
}

// Fits the three strips to their rows of tabs. Before scaling, six rows here need 138 and get the
// minimum of 150, while seven get 161; the strips of the main window have no minimum but 30 on
// top, so one row gives 53. Call it after the tabs change, since RowCount depends on them.
void TForm2::sizeStrip()
{
    const int height = TabControl1->RowCount() * scaled(23);
    TabControl1->SetHeight(std::max(height, scaled(150)));
    Form1->TabControl1->SetHeight(Form1->TabControl1->RowCount() * scaled(23) + scaled(30));
    Form1->TabControl3->SetHeight(Form1->TabControl3->RowCount() * scaled(23) + scaled(30));
}

void TForm2::FormShow(TObject*)
{
    listModified = 0;
    Edit1->SetText(field("name"));
}

// Shows the row's print path without storing anything: the buttons write from OnEnter, which comes
// with the focus, not from being checked. An id with "cn" in it shows the component even when zjid
// is 0.
void TForm2::setRadios()
{
    if (field("id").contains(QStringLiteral("cn")) || MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger() >= 1)
        RadioButton1->SetChecked(true);
    else
        RadioButton2->SetChecked(true);
}

void TForm2::DBGridEh1CellClick(TColumnEh*)
{
    Edit1->SetText(field("name"));
    setRadios();
}

void TForm2::TabControl1Change(TObject*)
{
    if (TabControl1->TabIndex() >= 0) takeTemplate(TabControl1->Tabs()->Strings(TabControl1->TabIndex()));
}

void TForm2::Edit2Change(TObject*)
{
    // The first 10 bytes in the program's code page (five Chinese characters), compared
    // as bytes, so that a character cut at the tenth byte still matches its lead byte.
    const QByteArray wanted = toGbk(Edit2->Text()).left(10);
    if (wanted.isEmpty()) return;
    const int start = MemTableEh1->RecNo();
    // The search walks the real cursor through the list, so the grid is held still meanwhile. Both
    // ways out have to call EnableControls, or the grid would stay frozen.
    MemTableEh1->DisableControls();
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next())
        if (toGbk(field("name")).left(wanted.size()).compare(wanted, Qt::CaseInsensitive) == 0) {
            MemTableEh1->EnableControls();
            return;
        }
    // Nothing matched and the cursor has run to the end: back to the row the seller was on.
    MemTableEh1->SetRecNo(start);
    MemTableEh1->EnableControls();
}

// Searches from the top again, so a second click lands on the same first match and not on the next
// one. The focus then goes to the list.
void TForm2::SpeedButton22Click(TObject* Sender)
{
    Edit2Change(Sender);
    DBGridEh1->SetFocus();
}

// Appends the current template to the strip. The new tab is the last one, so the other places stay
// valid and a single row needs its index written: with three tabs the new one gets 3. The tab has
// to be added and selected before the Post, because the index is taken from it.
void TForm2::SpeedButton1Click(TObject*)
{
    const QString name = field("name");
    if (TabControl1->Tabs()->IndexOf(name) >= 0) {
        ShowMessage(QStringLiteral("请在所有模板中选一个常用模板中没有的名称！"));
        return;
    }
    listModified = 1;
    TabControl1->Tabs()->Add(name);
    TabControl1->SetTabIndex(TabControl1->Tabs()->Count() - 1);
    MemTableEh1->Edit();
    MemTableEh1->FieldByName(QStringLiteral("index"))->SetAsInteger(TabControl1->TabIndex());
    MemTableEh1->Post();
    sizeStrip();
}

// Puts the current template before the selected tab, or appends it when no tab is selected. The
// tabs behind it move up by one, so the rows are renumbered: X inserted at B in A, B, C gives A,
// X, B, C, and B goes from 1 to 2, C from 2 to 3.
void TForm2::SpeedButton2Click(TObject* Sender)
{
    if (TabControl1->Tabs()->Count() == 0 || TabControl1->TabIndex() < 0) {
        SpeedButton1Click(Sender);
        return;
    }
    const QString name = field("name");
    if (TabControl1->Tabs()->IndexOf(name) >= 0) {
        ShowMessage(QStringLiteral("请在所有模板中选一个常用模板中没有的名称！"));
        return;
    }
    listModified = 1;
    TabControl1->Tabs()->Insert(TabControl1->TabIndex(), name);
    sizeStrip();
    renumber();
}

// Takes the selected tab off the strip; the template itself stays in the list, and renumber gives
// its row index -1. The last tab cannot go, as OK refuses an empty strip.
void TForm2::SpeedButton3Click(TObject*)
{
    if (TabControl1->TabIndex() < 0) {
        ShowMessage(QStringLiteral("    请选择一个常用模版！   "));
        return;
    }
    if (TabControl1->Tabs()->Count() == 1) {
        ShowMessage(QStringLiteral("    请至少保留一个常用模版！   "));
        return;
    }
    listModified = 1;
    TabControl1->Tabs()->Delete(TabControl1->TabIndex());
    sizeStrip();
    renumber();
}

// Writes to each row the place of its name in the strip, -1 for a name not on it. The tabs must be
// changed before the call. Each Post runs MemTableEh1AfterPost, which here only puts the same name
// back on its own tab. The grid is hidden so that it does not follow the cursor through the list,
// and the cursor returns to its row at the end.
void TForm2::renumber()
{
    const int position = MemTableEh1->RecNo();
    DBGridEh1->Hide();
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next()) {
        MemTableEh1->Edit();
        MemTableEh1->FieldByName(QStringLiteral("index"))->SetAsInteger(TabControl1->Tabs()->IndexOf(field("name")));
        MemTableEh1->Post();
    }
    MemTableEh1->SetRecNo(position);
    DBGridEh1->Show();
}

void TForm2::MemTableEh1AfterPost(TDataSet*)
{
    listModified = 1;
    // The strip shows the row's name at the row's place in it.
    const int index = MemTableEh1->FieldByName(QStringLiteral("index"))->AsInteger();
    // The range check passes over rows off the strip, whose index is -1, and places beyond the
    // last tab. This is how a renamed template gets its new name on its tab.
    if (index >= 0 && index < TabControl1->Tabs()->Count()) TabControl1->Tabs()->SetStrings(index, field("name"));
}

void TForm2::SpeedButton9Click(TObject*)
{
    // Stored as the tabs match them: a blank at either end would leave a strip tab
    // that names no template on another road.
    const QString name = templateName(Edit1->Text());
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("请输入快递模版名称！"));
        return;
    }
    // Locate moves the cursor to the row it finds, so the row to rename is noted first. Example:
    // row 3 is to be called A while row 7 already is. Row 7 becomes Ar, the cursor goes back to 3,
    // and row 3 becomes A. Each Post carries the new name to that row's tab. If Locate finds row 3
    // itself, no other row is touched.
    const int position = MemTableEh1->RecNo();
    // Names stay unique: a template already called so gives its name up.
    if (MemTableEh1->Locate(QStringLiteral("name"), name, {}) && MemTableEh1->RecNo() != position) {
        MemTableEh1->Edit();
        MemTableEh1->FieldByName(QStringLiteral("name"))->SetAsString(name + QStringLiteral("r"));
        MemTableEh1->Post();
    }
    MemTableEh1->SetRecNo(position);
    listModified = 1;
    MemTableEh1->Edit();
    MemTableEh1->FieldByName(QStringLiteral("name"))->SetAsString(name);
    MemTableEh1->Post();
}

void TForm2::DBGridEh1ColExit(TObject*)
{
    if (listModified != 1) return;
    if (field("name") != ADOQuery1->FieldByName(QStringLiteral("name"))->AsString()) {
        // An Edit and Post without a new value still runs MemTableEh1AfterPost, and that brings
        // the row's name to its tab.
        MemTableEh1->Edit();
        MemTableEh1->Post();
    }
}

// Stores the print path twice: in the memory table for the window, and through ADOQuery1 in the
// database. Answering no to saving on cancel therefore does not undo it, since the reload reads
// the stored zjid back.
void TForm2::setPrintPath(int zjid)
{
    MemTableEh1->Edit();
    MemTableEh1->FieldByName(QStringLiteral("zjid"))->SetAsInteger(zjid);
    MemTableEh1->Post();
    // The print path reaches the database at once, whatever happens to the list's
    // other pending changes.
    syncQuery();
    ADOQuery1->Edit();
    ADOQuery1->FieldByName(QStringLiteral("zjid"))->SetAsInteger(zjid);
    ADOQuery1->Post();
}

// Entering the button is the choice itself, as there is no separate save. Only a zjid of 0 is
// written over, so a template at 2, which RadioButton2Enter keeps on the component, does not fall
// to 1.
void TForm2::RadioButton1Enter(TObject*)
{
    if (field("group") != QStringLiteral("热敏")) {
        ShowMessage(QStringLiteral("普通面单请使用自有打印组件！"));
        setRadios();
        return;
    }
    if (MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger() == 0) setPrintPath(1);
}

void TForm2::RadioButton2Enter(TObject*)
{
    if (MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger() == 2) {
        ShowMessage(QStringLiteral("淘宝和非淘菜鸟接口已无法使用自有打印组件！"));
        // Moving the focus runs RadioButton1Enter. For a 热敏 template it writes nothing, as zjid is
        // 2 and not 0.
        RadioButton1->SetFocus();
        RadioButton1->SetChecked(true);
        return;
    }
    setPrintPath(0);
}

void TForm2::SpeedButton6Click(TObject*)
{
    const QString id = currentId();
    Form1->templateFile = templateSection(id);
    if (currentIsComponent()) {
        const QString numbo = field("numbo");
        if (numbo == QStringLiteral("OT") || numbo == QStringLiteral("KT")) {
            ShowMessage(QStringLiteral("非淘菜鸟打印组件暂未提供模板编辑功能！默认模板自定义区已包含商品信息、买家留言、卖家备注和买家ID及基础设置中的自定义内容，如不能满足要求可使用自有打印组件或淘宝接口，也可以要求定制。"));
            return;
        }
        if (Application->MessageBox(QStringLiteral("现有模板已经具备商品信息、买家留言、卖家备注、买家ID和基础设置中的自定义内容，是否继续？"),
                                    QStringLiteral("提示"), MB_YESNO) != IDYES)
            return;
        // Fetches the ids anew before the page address is built from cmid, and stops here when
        // there is no session or no usable answer; mystd has then told the seller.
        if (!mystd(1)) return;
        ShowMessage(QStringLiteral("确定后将进入菜鸟模板编辑页面，修改后请点击保存和发布按钮，然后点击屏幕右下角菜鸟打印组件在工具菜单中清除缓存！"));
        // From here on the custom area may change in the browser, which this program does not see.
        // The flag makes the next preview or OK ask for the ids again.
        customAreaEdited = 1;
        listModified = 1;
        // Read only after mystd, which has reloaded the rows. With an id the editor opens on that
        // custom area; without one the template page opens, where the seller picks a template.
        const QString cmid = field("cmid");
        const QString pages = ServiceAddress(QStringLiteral("cloudprint")) + QStringLiteral("cloudprint/");
        openWebPage(cmid.isEmpty() ? pages + QStringLiteral("templates.htm?identity=seller&appKey=") + AppKey
                                    : pages + QStringLiteral("editor.htm?identity=seller&appKey=") + AppKey +
                                          QStringLiteral("&id=") + QString::fromLatin1(QUrl::toPercentEncoding(cmid)) +
                                          QStringLiteral("&resource_type=2"));
        return;
    }
    if (QFile::exists(templatePath(id))) {
        // The copy is made before the editor is called, so it is taken from the file as it stood
        // before this round of editing.
        makePristineCopy(id);
    } else {
        // No template file yet: it has to be downloaded before it can be copied. A failed download
        // throws, so neither the copy nor the editor runs on a missing file.
        fetchOnFirstUse(id, IdleTitle);
        makePristineCopy(id);
    }
    if (Form1->taskKeysFn)
        Form1->taskKeys(21, MemTableEh1->RecNo(), currentOrderHeadId(), QString(), Form1->ADOTable1->RecNo(), Form1->dpiClass, 0);
}

// Shows Form14 while the template comes down. Hiding it and restoring its caption is done on both
// ways out; the exception then goes on, so that the caller does not continue without the file.
void TForm2::fetchOnFirstUse(const QString& id, const QString& idleTitle)
{
    Form14->SetCaption(QStringLiteral("首次打开模板下载中..."));
    Form14->Show();
    try {
        downloadTemplate(*IdHTTP1, id);
    } catch (...) {
        Form14->Hide();
        Form14->SetCaption(idleTitle);
        throw;
    }
    Form14->Hide();
    Form14->SetCaption(idleTitle);
}

QString TForm2::currentOrderHeadId() const
{
    // The template is shown over the first line of the current order.
    return moveToOrderHead();
}

// Brings the cmid of the templates in line with the platform and returns true only when the new
// ids are stored and the list is reloaded. With requireSession 1 a missing session ends it with a
// message; with 0 the request goes out with whatever session there is. Callers that only refresh
// ignore the result.
bool TForm2::mystd(int requireSession)
{
    TADOTable* shops = Form1->ADOTable1;
    // The session comes from the shop whose 密码 field is "1", which may not be the current one. The
    // main window's shop cursor is only borrowed and goes back to its row before the request.
    const int noted = shops->RecNo();
    if (shops->FieldByName(QStringLiteral("密码"))->AsString() != QStringLiteral("1"))
        shops->Locate(QStringLiteral("密码"), QStringLiteral("1"), {});
    const QString sess = shops->FieldByName(QStringLiteral("sess"))->AsString();
    shops->SetRecNo(noted);
    if (requireSession == 1 && sess.isEmpty()) {
        customAreaEdited = 0;
        ShowMessage(QStringLiteral("菜鸟电子面单模板需要在基础设置中获取授权后才能编辑！"));
        return false;
    }
    // Only a well-formed answer touches the custom areas: an error page, an empty or
    // a refused answer must not wipe the custom areas of every template.
    std::optional<QList<QPair<QString, QString>>> pairs;
    const QString url = Form1->Label65->Caption() + QStringLiteral("mystd.jsp");
    try {
        const QByteArray answer = Form1->IdHTTP1->Post(url, relayForm({{"sess", sess}}));
        pairs = customAreas(fromGbk(answer).trimmed());
    } catch (const Exception&) {
    }
    if (!pairs) {
        Application->MessageBox(requestFailureMessage(url, QStringLiteral("数据获取失败！请检查网络是否已连接？")),
                                QStringLiteral("提示信息"), MB_OK);
        return false;
    }
    TADOConnection* db = Form1->ADOConnection2;
    TADOQuery* q = Form1->ADOQuery3;
    // Clearing and setting belong together. The ids are emptied first because a template absent
    // from the answer has no custom area any more; a failure halfway rolls back, so the old ids
    // stay instead of a table left half empty.
    db->BeginTrans();
    try {
        q->Close();
        q->SQL()->Clear();
        q->SQL()->Add(QStringLiteral("update report set cmid=''"));
        q->ExecSQL();
        q->SQL()->Clear();
        q->SQL()->Add(QStringLiteral("update report set cmid=:cmid where did=:did"));
        // For a did that comes twice the later pair wins, and a did no template has changes no
        // row.
        for (const auto& [did, cmid] : *pairs) {
            q->Parameters()->ParamByName(QStringLiteral("cmid"))->SetValue(cmid);
            q->Parameters()->ParamByName(QStringLiteral("did"))->SetValue(did);
            q->ExecSQL();
        }
        db->CommitTrans();
    } catch (...) {
        db->RollbackTrans();
        throw;
    }
    // The updates went past ADOQuery1 and MemTableEh1, so both still hold the old ids until they
    // are read again.
    reloadKeepingRow();
    return true;
}

// Reads the list from the database again and returns to the same record number, which is the same
// template as long as the number and order of rows have not changed. syncQuery comes last, as it
// needs the row to be set.
void TForm2::reloadKeepingRow()
{
    const int position = MemTableEh1->RecNo();
    MemTableEh1->Close();
    ADOQuery1->Close();
    MemTableEh1->Open();
    MemTableEh1->SetRecNo(position);
    syncQuery();
}

void TForm2::SpeedButton7Click(TObject*)
{
    Form1->previewFromList = 1;
    // A refresh that fails has shown its message and does not stop the preview, which goes on with
    // the ids already stored.
    if (takesCustomArea() && customAreaEdited == 1) mystd(0);
    // The main window's preview command previews this list's current template, through
    // the print library or the print component alike, and clears the flag.
    Form1->SpeedButton8Click(SpeedButton7);
}

void TForm2::SpeedButton8Click(TObject*)
{
    const QString name = field("name");
    if (Application->MessageBox(QStringLiteral("模板-") + name + QStringLiteral("将被恢复到初始状态，是否继续？"), QString(),
                                MB_YESNO) != IDYES)
        return;
    if (!currentIsComponent()) {
        // The program's own template is restored as a file; nothing in the list changes.
        restoreTemplate(currentId());
        return;
    }
    const QString numbo = field("numbo");
    if (numbo == QStringLiteral("OT") || numbo == QStringLiteral("KT")) return;
    // The pending refresh has to be cancelled: otherwise the next preview or OK would fetch the
    // custom-area id from the platform and undo the restoring.
    customAreaEdited = 0;
    MemTableEh1->Edit();
    MemTableEh1->FieldByName(QStringLiteral("cmid"))->SetAsString(QString());
    MemTableEh1->Post();
    // As with the print path, the empty cmid goes straight to the database too, so it holds even
    // if the other changes are dropped on cancel.
    syncQuery();
    ADOQuery1->Edit();
    ADOQuery1->FieldByName(QStringLiteral("cmid"))->SetAsString(QString());
    ADOQuery1->Post();
}

void TForm2::SpeedButton10Click(TObject*)
{
    const QString name = field("name");
    if (Application->MessageBox(QStringLiteral("模板-") + name +
                                    QStringLiteral("将从网上下载更新为最新版，如有自行添加内容需要重新编辑，是否继续？"),
                                QString(), MB_YESNO) != IDYES)
        return;
    Form14->SetCaption(QStringLiteral("模板下载中..."));
    Form14->Show();
    QString failure;
    try {
        updateTemplate(*IdHTTP1, currentId());
    } catch (const Exception& e) {
        // The failure is only noted here, so that Form14 is hidden and has its caption back before
        // the message box opens.
        failure = e.Message();
    }
    Form14->Hide();
    Form14->SetCaption(IdleTitle);
    // A failed download is a failure, never "already the latest": the old file stays.
    if (!failure.isEmpty())
        Application->MessageBox(QStringLiteral("模板更新失败，原模板未改变！\n") + failure, QStringLiteral("提示信息"), MB_OK);
}

// Makes the edited strip and list the valid ones. historyToo is true from OK; the save offered on
// cancel leaves TabControl3 as it is, and the next start fills it from the settings file.
void TForm2::applyStrip(bool historyToo)
{
    Form1->TabControl1->Tabs()->Assign(TabControl1->Tabs());
    Form1->TabControl1->SetHeight(Form1->TabControl1->RowCount() * scaled(23) + scaled(30));
    if (historyToo) {
        Form1->TabControl3->Tabs()->Assign(TabControl1->Tabs());
        Form1->TabControl3->SetHeight(Form1->TabControl1->Height());
    }
    // The database comes before the settings file: if ApplyUpdates throws, the file is not given a
    // strip whose places the rows do not have.
    MemTableEh1->ApplyUpdates();
    storeStripNames();
}

void TForm2::storeStripNames()
{
    // The next start builds the strip from the settings file and the lookups from the
    // list's places: written now, a program that ends without its close finds the two
    // agreeing. A file that cannot be written now gets the strip at the program's end.
    try {
        TIniFile settings(settingsFilePath());
        writeSettingsList(settings, QStringLiteral("sec"), TabControl1->Tabs());
        settings.UpdateFile();
    } catch (const Exception&) {
    }
}

void TForm2::SpeedButton4Click(TObject*)
{
    if (TabControl1->Tabs()->Count() == 0) {
        ShowMessage(QStringLiteral("    请最少添加一个常用模版！   "));
        return;
    }
    if (takesCustomArea() && customAreaEdited == 1) mystd(0);
    if (listModified == 1) applyStrip(true);
    Hide();
}

void TForm2::SpeedButton5Click(TObject*)
{
    if (listModified == 1) {
        if (Application->MessageBox(QStringLiteral("已经有更改，是否保存？"), QStringLiteral("提示"), MB_YESNO) == IDYES) {
            if (takesCustomArea() && customAreaEdited == 1) mystd(0);
            applyStrip(false);
        } else {
            // Dropping the changes takes the strip back from the main window, which only
            // applyStrip updates, and the rows back from the database: closing the memory table
            // discards its cached edits. The current template is then chosen again from the
            // selected tab, if there is one.
            TabControl1->Tabs()->Assign(Form1->TabControl1->Tabs());
            MemTableEh1->Close();
            ADOQuery1->Close();
            MemTableEh1->Open();
            MemTableEh1->Last();
            if (TabControl1->TabIndex() >= 0) takeTemplate(TabControl1->Tabs()->Strings(TabControl1->TabIndex()));
            DBGridEh1->SetFocus();
        }
    }
    Hide();
}

void TForm2::FormCloseQuery(TObject*, bool& CanClose) { CanClose = true; }

void TForm2::CheckBox2Click(TObject*) { Form1->previewFetchNumber = CheckBox2->Checked() ? 1 : 0; }

void TForm2::SpeedButton12Click(TObject*)
{
    // Centred at each opening, from the window's present size, and brought to the front because it
    // lies over the other controls.
    Panel1->SetLeft((ClientWidth() - Panel1->Width()) / 2);
    Panel1->SetTop((ClientHeight() - Panel1->Height()) / 2);
    Panel1->Show();
    Panel1->BringToFront();
}

void TForm2::Button1Click(TObject*) { Panel1->Hide(); }

// page is a path below the program's directory. An empty one stands for the entry that has no
// local page and opens the platform's online document instead. When helpPageReady says no, nothing
// is opened here.
void TForm2::openLink(const QString& page)
{
    // The help pages open in the desktop's browser, which shows every one of them.
    if (page.isEmpty()) {
        openWebPage(ServiceAddress(QStringLiteral("openplatform")) + QStringLiteral("doc.htm?docId=108078&docType=1"));
        return;
    }
    if (helpPageReady(exeDir() + page)) openWebPage(QStringLiteral("file://") + exeDir() + page);
}
