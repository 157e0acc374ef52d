/*
 * Builds the authorisation window control by control and keeps it consistent while the seller
 * works in it. The interface kind decides whether the steps panel covers the sender panel, and the
 * chosen carrier decides which account boxes stand in the sender panel. The kind handler puts the
 * carrier selection back after its own work, so that the carrier handler can settle the rest.
 * Codes typed under one kind are kept in kindCodes and come back with that kind. The address boxes
 * work from province down to district: lastProvince tells a real change from a repeated choice,
 * and an emptied list is the sign that the next drop-down has to query again.
 */
#include "TForm6.h"
#include "WebPages.h"
#include "CarrierAccounts.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "GrantPages.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "Registry.h"
#include "ScrollingSurface.h"
#include "WindowGlyphs.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm9.h"
#include "TWebBrowser.h"
#include <QComboBox>
#include <QTimer>

TForm6* Form6 = nullptr;

namespace {
// Read by bytes this is blue 0x9C, green 0x5A and red 0x1E, so the usual red-green-blue notation
// would be 30, 90, 156.
constexpr TColor titleColour = 0x9C5A1E;  // blue, in the framework's blue-green-red order
// Equal to 0xA2A2A2, a grey that reads the same in either byte order. It is also a state:
// showsPlaceholder recognises a hint by this colour alone, so text the seller typed must not be
// given it.
constexpr TColor placeholderColour = 10658466;
// Narrow and low enough for an 800 x 600 screen: a wider window put 确定 and the close
// button beyond the screen's right edge, where the seller never looked for them.
constexpr int windowWidth = 790;
// Where the steps and the sender panel stand below the code row, whichever kind is chosen.
constexpr int stepsTop = 56;

// Callers pass design units and the scaling happens here, once. A value that has already been
// through scaled() would be enlarged twice.
template <class T>
T* place(TForm6* form, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    return makeControl<T>(form, parent, name, scaled(left), scaled(top), scaled(width), scaled(height));
}

TLabel* caption(TForm6* form, TWinControl* parent, const char* name, const QString& text, int left, int top)
{
    return makeLabel(form, parent, name, text, scaled(left), scaled(top));
}

// A caption at `left` and its edit at `editLeft`.
TEdit* labelledEdit(TForm6* form, TWinControl* parent, const char* name, const QString& label, int left, int editLeft,
                    int top, int width)
{
    // The 4 units bring the label level with the text of its 24-unit edit: Edit10 at top 8 gets
    // its label at 12, the height of the captions beside the combo boxes in that row.
    makeLabel(form, parent, label, scaled(left), scaled(top + 4));
    return place<TEdit>(form, parent, name, editLeft, top, width, 24);
}

// Items are appended in the given order, and that order is a contract: handlers compare ItemIndex
// with fixed numbers, so moving an item changes what a choice does.
void addItems(TRadioGroup* group, const QStringList& items)
{
    for (const QString& item : items) group->Items()->Add(item);
}

// Province panel rows: initials, then (caption, text put into the province box, municipality).
struct ProvinceLabel {
    const char* caption;
    // This spelling goes into the province box and from there into the query on 省份, so it has to
    // match the text in the code table, not the short caption.
    const char* text;
    // Marks a province that is its own city: a click fills the city box with the same text and
    // loads the districts at once.
    bool municipality;
};
// The layout gives a row 32 units and a label 80, starting at 90. Six rows end with a top of 172
// in a panel 214 high, and a sixth label starts at 490 of 600, so there is little room for longer
// rows. The table is built at program start and has to exist before the window is constructed.
const std::vector<std::pair<const char*, std::vector<ProvinceLabel>>> provinceRows = {
    {"A B C F", {{"安徽", "安徽省", false}, {"北京", "北京市", true}, {"重庆", "重庆市", true}, {"福建", "福建省", false}}},
    {"G", {{"广东", "广东省", false}, {"广西", "广西壮族自治区", false}, {"贵州", "贵州省", false}}},
    {"H",
     {{"黑龙江", "黑龙江省", false}, {"河北", "河北省", false}, {"河南", "河南省", false}, {"湖北", "湖北省", false},
      {"湖南", "湖南省", false}, {"海南", "海南省", false}}},
    {"J L N",
     {{"吉林", "吉林省", false}, {"江苏", "江苏省", false}, {"江西", "江西省", false}, {"辽宁", "辽宁省", false},
      {"内蒙古", "内蒙古自治区", false}, {"宁夏", "宁夏回族自治区", false}}},
    {"S Q",
     {{"上海", "上海市", true}, {"山东", "山东省", false}, {"山西", "山西省", false}, {"陕西", "陕西省", false},
      {"四川", "四川省", false}, {"青海", "青海省", false}}},
    {"T X Y Z",
     {{"天津", "天津市", true}, {"新疆", "新疆维吾尔自治区", false}, {"西藏", "西藏自治区", false},
      {"云南", "云南省", false}, {"浙江", "浙江省", false}}},
};

const char* const helpText =
    "淘宝天猫接口：淘宝、天猫店铺使用，授权后可下载订单、获取电子面单号和发货。\r\n\r\n"
    "非淘菜鸟接口：非淘宝天猫店铺（线下、其它平台）使用菜鸟账号获取电子面单号，先注册菜鸟账号，"
    "再获取授权码，最后在菜鸟后台申请开通电子面单。\r\n\r\n"
    "快递自有接口：使用快递公司自己的电子面单账号，填写寄件信息后点在线申请，再填写客户编码和密码点确定。";

QString text(TDataSet* row, const char* column) { return row->FieldByName(QString::fromUtf8(column))->AsString(); }

// Fills a list from the first column of a statement on the main window's scratch query.
void fillList(TComboBox* box, const QString& sql)
{
    // The query is shared with the main window. Closing it discards whatever result it held, so a
    // list must not be filled while a caller is still walking through ADOQuery3.
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(sql);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        // Blank values are dropped, duplicates are not: a statement that can return the same value
        // twice has to group it. Values are added to what the box already holds, so callers start
        // from an empty list.
        const QString value = q->Fields(0)->AsString();
        if (!value.isEmpty()) box->Items()->Add(value);
    }
    q->Close();
}
}  // namespace

// The order is controls, first selections, handlers, then one explicit run of the kind handler.
// Handlers touch controls from several panels, so attaching them before those exist would let an
// early selection reach an unset pointer.
TForm6::TForm6(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form6"));
    SetCaption(QStringLiteral("应用授权"));
    SetBorderStyle(bsNone);
    SetPosition(poDesktopCenter);
    SetBounds(0, 0, scaled(windowWidth), scaled(574));
    // ClientWidget returns this surface once it is set, so it has to be made before the first
    // control is placed on the form.
    surface_ = makeScrollingSurface(Widget());
    // The surface keeps the full design size even when FormShow makes the window smaller; the
    // difference is what can be scrolled.
    surface_->setMinimumSize(Width(), Height());

    Panel2 = place<TPanel>(this, this, "Panel2", 0, 0, windowWidth, 36);
    Panel2->SetColor(titleColour);
    Label1 = makeControl<TLabel>(this, Panel2, "Label1", scaled(14), scaled(8), 0, 0);
    Label1->Font()->SetColor(clWhite);
    Label1->Font()->SetSize(11);
    Label1->SetCaption(QStringLiteral("应用授权"));
    SpeedButton5 = place<TSpeedButton>(this, Panel2, "SpeedButton5", windowWidth - 40, 4, 32, 28);
    SpeedButton5->SetCaption(QStringLiteral("×"));
    SpeedButton5->Font()->SetColor(clWhite);
    SpeedButton5->Font()->SetSize(14);

    RadioGroup2 = place<TRadioGroup>(this, this, "RadioGroup2", 20, 44, 380, 58);
    RadioGroup2->SetCaption(QStringLiteral("接口类型"));
    RadioGroup2->SetColumns(3);
    // The positions are the kind numbers 0, 1 and 2 tested in the handlers, and they index
    // kindCodes as well.
    addItems(RadioGroup2, {QStringLiteral("淘宝天猫接口"), QStringLiteral("非淘菜鸟接口"), QStringLiteral("快递自有接口")});
    SpeedButton9 = place<TSpeedButton>(this, this, "SpeedButton9", 408, 66, 56, 28);
    SpeedButton9->SetCaption(QStringLiteral(" 帮 助"));
    RadioGroup1 = place<TRadioGroup>(this, this, "RadioGroup1", 472, 44, 298, 58);
    RadioGroup1->SetCaption(QStringLiteral("授权方式"));
    RadioGroup1->SetColumns(2);
    addItems(RadioGroup1, {QStringLiteral("通过本系统直接授权"), QStringLiteral("通过默认浏览器授权")});

    RadioGroup3 = place<TRadioGroup>(this, this, "RadioGroup3", 20, 108, 750, 128);
    RadioGroup3->SetCaption(QStringLiteral("选择快递（授权开通电子面单）"));
    RadioGroup3->SetColumns(6);
    // The list is filled straight from carrierTable, which lets the handlers use ItemIndex as the
    // index into that table. Sorting or filtering the list would pair carriers with the wrong
    // fields.
    for (const CarrierFields& c : carrierTable()) RadioGroup3->Items()->Add(c.name);
    RadioGroup4 = place<TRadioGroup>(this, this, "RadioGroup4", 20, 242, 750, 58);
    RadioGroup4->SetCaption(QStringLiteral("免审直接使用电子面单"));
    RadioGroup4->SetColumns(4);
    addItems(RadioGroup4, {QStringLiteral("顺丰"), QStringLiteral("快捷"), QStringLiteral("邮政"), QStringLiteral("邮政包裹")});

    // Top 304 plus height 270 gives 574, the height of the window; a taller panel needs a taller
    // form.
    Panel5 = place<TPanel>(this, this, "Panel5", 0, 304, windowWidth, 270);
    caption(this, Panel5, nullptr, QStringLiteral("授权码："), 20, 22);
    Edit2 = place<TEdit>(this, Panel5, "Edit2", 84, 18, 480, 26);
    SpeedButton2 = place<TSpeedButton>(this, Panel5, "SpeedButton2", 574, 18, 70, 26);
    SpeedButton2->SetCaption(QStringLiteral("粘贴"));
    SpeedButton4 = place<TSpeedButton>(this, Panel5, "SpeedButton4", 654, 18, 90, 26);
    SpeedButton4->SetCaption(QStringLiteral("确定"));
    SpeedButton4->Font()->SetStyle(fsBold);
    Edit1 = place<TEdit>(this, Panel5, "Edit1", 0, 0, 10, 10);
    Edit1->Hide();
    CheckBox1 = place<TCheckBox>(this, Panel5, "CheckBox1", 924, 22, 90, 20);
    CheckBox1->SetCaption(QStringLiteral("使用新接口"));
    CheckBox1->SetChecked(true);
    CheckBox1->Hide();

    // The sender panel first: the steps panel lies over it.
    Panel9 = place<TPanel>(this, Panel5, "Panel9", 10, stepsTop, 770, 206);
    caption(this, Panel9, nullptr, QStringLiteral("省份："), 10, 12);
    ComboBox1 = place<TComboBox>(this, Panel9, "ComboBox1", 56, 8, 120, 24);
    caption(this, Panel9, nullptr, QStringLiteral("城市："), 190, 12);
    ComboBox2 = place<TComboBox>(this, Panel9, "ComboBox2", 236, 8, 120, 24);
    caption(this, Panel9, nullptr, QStringLiteral("区县："), 370, 12);
    ComboBox3 = place<TComboBox>(this, Panel9, "ComboBox3", 416, 8, 120, 24);
    for (TComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) box->SetDropDownCount(20);
    Edit10 = labelledEdit(this, Panel9, "Edit10", QStringLiteral("乡镇："), 550, 596, 8, 150);
    Edit3 = labelledEdit(this, Panel9, "Edit3", QStringLiteral("具体地址："), 10, 84, 40, 600);
    Edit4 = labelledEdit(this, Panel9, "Edit4", QStringLiteral("寄件人："), 10, 84, 72, 150);
    Edit5 = labelledEdit(this, Panel9, "Edit5", QStringLiteral("手机："), 250, 296, 72, 150);
    Edit6 = labelledEdit(this, Panel9, "Edit6", QStringLiteral("固话："), 460, 506, 72, 150);
    Label52 = caption(this, Panel9, "Label52", QStringLiteral("客户编码："), 10, 108);
    Edit7 = place<TEdit>(this, Panel9, "Edit7", 84, 104, 150, 24);
    Label53 = caption(this, Panel9, "Label53", QStringLiteral("密码："), 248, 108);
    Edit8 = place<TEdit>(this, Panel9, "Edit8", 294, 104, 150, 24);
    Label54 = caption(this, Panel9, "Label54", QStringLiteral("快递网点："), 458, 108);
    Edit9 = place<TEdit>(this, Panel9, "Edit9", 532, 104, 150, 24);
    Label56 = caption(this, Panel9, "Label56", QStringLiteral("快递网点系统内显示的正式名称或编号"), 532, 136);
    Label56->Font()->SetColor(clGray);
    Label55 = caption(this, Panel9, "Label55", QStringLiteral("点此查看获取客户编码和密码流程"), 84, 136);
    Label55->Font()->SetColor(clBlue);
    Label55->Font()->SetStyle(fsUnderline);
    SpeedButton1 = place<TSpeedButton>(this, Panel9, "SpeedButton1", 84, 166, 120, 30);
    SpeedButton1->SetCaption(QStringLiteral("在线申请"));
    SpeedButton1->Font()->SetStyle(fsBold);
    // The account boxes stay hidden until a carrier with a customer code is chosen under kind 2.
    setAccountFields(false);

    // Opaque, so that the sender panel beneath it does not show through.
    Panel11 = place<TPanel>(this, Panel5, "Panel11", 10, stepsTop, 770, 206);
    Panel11->SetColor(clBtnFace);
    // One row describes one step. The double pointers are the addresses of the form's members, so
    // the loop below can store each control it creates in the member the handlers use.
    struct Row {
        TLabel** label;
        const char* labelName;
        const char* labelText;
        TPanel** panel;
        const char* panelName;
        TSpeedButton** step;
        const char* stepName;
        TSpeedButton** copy;
        const char* copyName;
        TLabel** hint;
        const char* hintName;
        const char* hintText;
    };
    const Row rows[3] = {
        {&Label59, "Label59", "第一步：", &Panel12, "Panel12", &SpeedButton6, "SpeedButton6", &SpeedButton12,
         "SpeedButton12", &Label48, "Label48",
         "如已有菜鸟账号可跳过此步，如有淘宝买家账号仍需重新注册，全部用菜鸟账号登录。"},
        {&Label60, "Label60", "第二步：", &Panel13, "Panel13", &SpeedButton7, "SpeedButton7", &SpeedButton13,
         "SpeedButton13", &Label50, "Label50",
         "免费获取菜鸟官方授权码后粘贴到下面进入第3步,如未成功再次获取即可，如反应慢请静等片刻"},
        {&Label61, "Label61", "第三步：", &Panel14, "Panel14", &SpeedButton8, "SpeedButton8", &SpeedButton11,
         "SpeedButton11", &Label49, "Label49", "如已开通，此步骤可省略，快递费用与网点协商"},
    };
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        // The steps start at 12, 88 and 164; the last, 32 high, ends at 196 inside the panel's
        // 206.
        const int top = 12 + i * 76;
        *r.label = caption(this, Panel11, r.labelName, QString::fromUtf8(r.labelText), 10, top + 8);
        *r.panel = place<TPanel>(this, Panel11, r.panelName, 80, top, 139, 32);
        *r.step = place<TSpeedButton>(this, *r.panel, r.stepName, 0, 0, 112, 32);
        (*r.step)->Font()->SetColor(titleColour);
        (*r.step)->Font()->SetStyle(fsBold | fsUnderline);
        *r.copy = place<TSpeedButton>(this, *r.panel, r.copyName, 114, 0, 24, 32);
        // The glyph is drawn at the scaled size of the button, since a bitmap does not follow the
        // layout units by itself.
        paintCopyGlyph((*r.copy)->Glyph(), scaled(24), scaled(32));
        (*r.copy)->SetHint(QStringLiteral("复制链接地址"));
        *r.hint = caption(this, Panel11, r.hintName, QString::fromUtf8(r.hintText), 236, top + 8);
        (*r.hint)->Font()->SetColor(clGray);
    }
    // Step 3 is called the same under kinds 0 and 1, so its caption is set once; those of the
    // other two steps come from RadioGroup2Click.
    SpeedButton8->SetCaption(QStringLiteral("申请开通电子面单"));

    Panel8 = place<TPanel>(this, this, "Panel8", 199, 136, 600, 214);
    Panel8->SetColor(clWhite);
    for (size_t row = 0; row < provinceRows.size(); ++row) {
        const int top = 12 + int(row) * 32;
        TLabel* initials = caption(this, Panel8, nullptr, QString(), 12, top);
        initials->Font()->SetStyle(fsBold);
        initials->SetCaption(QString::fromUtf8(provinceRows[row].first));
        int left = 90;
        for (const ProvinceLabel& p : provinceRows[row].second) {
            TLabel* label = caption(this, Panel8, nullptr, QString::fromUtf8(p.caption), left, top);
            label->Font()->SetColor(titleColour);
            // Hint and Tag carry the data of the label to provinceClick, which reads the province
            // text and the municipality mark back from them. Neither is free for another use.
            label->SetHint(QString::fromUtf8(p.text));
            label->SetTag(p.municipality ? 1 : 0);
            // The label pointer is captured by value, because the loop variable is gone by the
            // time a click arrives.
            label->OnClick = [this, label](TObject*) { provinceClick(label); };
            provinceLabels.push_back(label);
            left += 80;
        }
    }
    SpeedButton25 = place<TSpeedButton>(this, Panel8, "SpeedButton25", 600 - 28, 2, 24, 24);
    SpeedButton25->SetCaption(QStringLiteral("×"));
    Panel8->Hide();

    Panel6 = place<TPanel>(this, this, "Panel6", 251, 89, 520, 330);
    Panel6->SetColor(clWhite);
    Memo1 = place<TMemo>(this, Panel6, "Memo1", 12, 12, 496, 220);
    Memo1->SetText(QString::fromUtf8(helpText));
    Memo1->SetReadOnly(true);
    Label57 = caption(this, Panel6, "Label57", QStringLiteral("1、点击查看淘宝天猫接口演示教程"), 12, 244);
    Label58 = caption(this, Panel6, "Label58", QStringLiteral("2、点击查看非淘菜鸟接口演示教程"), 12, 268);
    for (TLabel* link : {Label57, Label58}) {
        link->Font()->SetColor(clBlue);
        link->Font()->SetStyle(fsUnderline);
    }
    Button1 = place<TButton>(this, Panel6, "Button1", 520 - 92, 292, 80, 28);
    Button1->SetCaption(QStringLiteral("关闭"));
    Panel6->Hide();

    Panel1 = place<TPanel>(this, this, "Panel1", 0, 0, 10, 10);
    SpeedButton3 = place<TSpeedButton>(this, Panel1, "SpeedButton3", 0, 0, 10, 10);
    SpeedButton3->SetCaption(QStringLiteral("返回"));
    Panel1->Hide();
    CppWebBrowser1 = place<TWebBrowser>(this, this, "CppWebBrowser1", 0, 0, 0, 0);

    // Selected before any handler is attached, so these two lines run none; the call at the end of
    // the constructor does that work once everything is wired.
    RadioGroup2->SetItemIndex(0);
    RadioGroup3->SetItemIndex(0);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    Panel2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Panel2MouseDown(s, b, sh, x, y); };
    // The title text covers part of the bar and would swallow the press, so it shares the bar's
    // handler. This copies the handler, so it has to follow the assignment above.
    Label1->OnMouseDown = Panel2->OnMouseDown;
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
    RadioGroup2->OnClick = [this](TObject* s) { RadioGroup2Click(s); };
    RadioGroup3->OnClick = [this](TObject* s) { RadioGroup3Click(s); };
    RadioGroup4->OnClick = [this](TObject* s) { RadioGroup4Click(s); };
    Edit2->OnChange = [this](TObject* s) { Edit2Change(s); };
    Edit7->OnEnter = [this](TObject* s) { Edit7Enter(s); };
    Edit9->OnEnter = [this](TObject* s) { Edit9Enter(s); };
    SpeedButton9->OnClick = [this](TObject* s) { SpeedButton9Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Label57->OnClick = [this](TObject* s) { Label57Click(s); };
    Label58->OnClick = [this](TObject* s) { Label58Click(s); };
    Label55->OnClick = [this](TObject* s) { Label55Click(s); };
    ComboBox1->OnEnter = [this](TObject* s) { ComboBox1Enter(s); };
    ComboBox1->OnDropDown = [this](TObject* s) { ComboBox1DropDown(s); };
    ComboBox1->OnCloseUp = [this](TObject* s) { ComboBox1CloseUp(s); };
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    SpeedButton25->OnClick = [this](TObject* s) { SpeedButton25Click(s); };
    ComboBox2->OnDropDown = [this](TObject* s) { ComboBox2DropDown(s); };
    ComboBox2->OnChange = [this](TObject* s) { ComboBox2Change(s); };
    ComboBox2->OnCloseUp = [this](TObject* s) { ComboBox2CloseUp(s); };
    ComboBox3->OnDropDown = [this](TObject* s) { ComboBox3DropDown(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
    SpeedButton12->OnClick = [this](TObject* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](TObject* s) { SpeedButton13Click(s); };
    SpeedButton11->OnClick = [this](TObject* s) { SpeedButton11Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    CppWebBrowser1->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser1DocumentComplete(s, url); };
    // The steps as kind 0 shows them, the kind the window starts with.
    RadioGroup2Click(RadioGroup2);
}

// ---- Preparing and showing

bool TForm6::kindRowHidden() const
{
    TADOTable* shop = Form1->ADOTable1;
    // Without a current shop row there is nothing to restrict, and the kind row stays visible.
    if (!shop->Active() || shop->RecordCount() == 0) return false;
    const QString type = text(shop, "type");
    // Either condition is enough: ver 1 hides the row for any shop type, while a TB or TM shop
    // with another ver hides it as long as sesst is empty. A TB shop with ver 2 and a filled sesst
    // keeps the row.
    return shop->FieldByName(QStringLiteral("ver"))->AsInteger() == 1 ||
           ((type == QStringLiteral("TB") || type == QStringLiteral("TM")) && text(shop, "sesst").isEmpty());
}

void TForm6::fillSender()
{
    TADOTable* shop = Form1->ADOTable1;
    // With no shop row the boxes keep what they hold. Otherwise all eight are overwritten, which
    // is why the main window calls this only while the address box is empty.
    if (!shop->Active() || shop->RecordCount() == 0) return;
    Edit4->SetText(text(shop, "姓名"));
    Edit3->SetText(text(shop, "地址"));
    Edit6->SetText(text(shop, "固话"));
    Edit5->SetText(text(shop, "手机"));
    // Province, city and district are set from the top down, because the change handlers of the
    // upper boxes empty the lower ones. Only texts are set here; the lists are queried when they
    // are dropped down.
    ComboBox1->SetText(text(shop, "prov"));
    ComboBox2->SetText(text(shop, "city"));
    ComboBox3->SetText(text(shop, "area"));
    Edit10->SetText(text(shop, "town"));
}

void TForm6::FormCreate(TObject*)
{
    // The carrier handler, which the constructor's selections can run, moves this panel by one
    // unit; here it returns to its design position.
    Panel11->SetBounds(scaled(10), scaled(stepsTop), Panel11->Width(), Panel11->Height());
    fillSender();
    if (kindRowHidden()) {
        RadioGroup2->Hide();
        SpeedButton9->Hide();
    }
    if (Form1->Label61->Caption() == Form1->Label65->Caption()) CheckBox1->SetChecked(true);
}

void TForm6::FormShow(TObject*)
{
    // On a small screen the window takes the work area and its controls scroll.
    const QRect area = Screen->WorkArea();
    // A window that fits keeps its centred place. When one side is too long, only that side is
    // cut, since the other takes the smaller of the two values. An empty work area is ignored, as
    // it would shrink the window to nothing.
    if (!area.isEmpty() && (Width() > area.width() || Height() > area.height()))
        SetBounds(area.left(), area.top(), std::min(Width(), area.width()), std::min(Height(), area.height()));
    const QString version = browserVersion();
    // A missing key or a version without a number before its point offers the
    // default browser only.
    bool number = false;
    // The part before the first point is compared as a number, so 10 passes and 9 does not,
    // although as text "10" would sort before "9".
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&number);
    if (number && major > 9) {
        setStepWidths(115);
        // Each showing resets the way pages are opened, whatever was chosen the last time.
        RadioGroup1->SetItemIndex(0);
        RadioGroup1->Show();
    } else {
        setStepWidths(139);
        RadioGroup1->SetItemIndex(1);
        RadioGroup1->Hide();
    }
}

void TForm6::setStepWidths(int width)
{
    // The copy button starts at 114 inside its panel and is 24 wide. A width of 139 holds it
    // whole, 115 clips it to a sliver of one unit.
    for (TPanel* p : {Panel12, Panel13, Panel14}) p->SetWidth(scaled(width));
}

// The window object is reused, so what is hidden here stays hidden for the next showing. The main
// window's SpeedButton7Click shows these controls again before its own use; a control added to
// this list belongs in that one too.
void TForm6::prepareShopOnly()
{
    Panel11->SetBounds(scaled(1), scaled(stepsTop + 1), Panel11->Width(), Panel11->Height());
    RadioGroup2->SetItemIndex(0);
    RadioGroup2->Hide();
    RadioGroup3->Hide();
    RadioGroup4->Hide();
    Label61->Hide();
    Panel14->Hide();
    Label49->Hide();
}

void TForm6::SpeedButton5Click(TObject*)
{
    // The question is asked only when there is a code. Yes runs the same handler as 确定, and the
    // window closes afterwards whichever answer was given.
    if (!Edit2->Text().isEmpty() &&
        Application->MessageBox(QStringLiteral("授权码已获取，是否授权？"), QStringLiteral("提示"), MB_YESNO) == IDYES)
        SpeedButton4Click(SpeedButton4);
    Close();
}

void TForm6::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    // A borderless window has no system title bar to be dragged by, so the press is turned into a
    // window move; other buttons do nothing.
    if (Button == mbLeft) startDrag(this);
}

// ---- Interface kind and carriers

void TForm6::RadioGroup1Click(TObject*)
{
    // The copy buttons disappear only when both choices are 0, that is, the shop platform's pages
    // in the program's own browser window. Kind 1 with the same browser choice gives 139.
    setStepWidths(RadioGroup1->ItemIndex() == 0 && RadioGroup2->ItemIndex() == 0 ? 115 : 139);
}

void TForm6::setAccountFields(bool visible)
{
    // This switches the whole group. RadioGroup3Click calls it first and then hides the single
    // boxes a carrier does not need.
    for (TControl* c : std::initializer_list<TControl*>{Label52, Edit7, Label53, Edit8, Label54, Edit9, Label56, Label55})
        c->SetVisible(visible);
}

void TForm6::RadioGroup2Click(TObject*)
{
    for (TControl* c : std::initializer_list<TControl*>{Label52, Edit7, Label53, Edit8, Label55}) c->Hide();
    // The carrier is remembered, cleared and put back at the end. Putting it back counts as a new
    // selection, so the carrier handler can lay out the panels for the new kind; assigning an
    // unchanged index would be no change.
    const int carrier = RadioGroup3->ItemIndex();
    RadioGroup3->SetItemIndex(-1);
    const int kind = RadioGroup2->ItemIndex();
    // The shop platform needs no account registration, so the first step goes together with the
    // hints of steps 1 and 2, while the buttons of steps 2 and 3 remain.
    if (kind == 0) {
        Label59->Hide();
        Panel12->Hide();
        SpeedButton7->SetCaption(QStringLiteral("获取接口授权码"));
        Label48->Hide();
        Label50->Hide();
    } else if (kind == 1) {
        Label59->Show();
        Panel12->Show();
        SpeedButton6->SetCaption(QStringLiteral("申请淘外菜鸟账号"));
        SpeedButton7->SetCaption(QStringLiteral("获取淘外菜鸟授权"));
        Label48->Show();
        Label50->Show();
    } else {
        Panel11->Hide();
    }
    // The box gets the code last held under this kind. Edit2Change then writes the same text into
    // the same slot, because ItemIndex already has the new kind. Without the check, -1 would turn
    // into a huge index.
    if (kind >= 0) Edit2->SetText(kindCodes[size_t(kind)]);
    RadioGroup3->SetItemIndex(carrier);
}

void TForm6::RadioGroup3Click(TObject*)
{
    // The two carrier lists act as one choice: a selection here clears the other, and
    // RadioGroup4Click does the reverse.
    RadioGroup4->SetItemIndex(-1);
    // Kinds 0 and 1 work through the steps, so their panel covers the sender panel. For kind 2 it
    // is hidden, which uncovers the address and account boxes.
    if (RadioGroup2->ItemIndex() != 2) {
        Panel11->SetBounds(scaled(1), scaled(stepsTop + 1), Panel11->Width(), Panel11->Height());
        Panel11->Show();
        return;
    }
    Panel11->Hide();
    const int index = RadioGroup3->ItemIndex();
    if (index < 0) return;
    const CarrierFields& c = carrierTable()[size_t(index)];
    // A carrier without a customer code has no use for the password and branch boxes either, so
    // the whole group goes and its other fields are not consulted.
    if (!c.customerCode) {
        setAccountFields(false);
        return;
    }
    // Emptied first, so that the account of the previous carrier cannot stay behind under the new
    // one, even where the new carrier has no hint to overwrite it.
    Edit7->Clear();
    Edit8->Clear();
    Edit9->Clear();
    setAccountFields(true);
    // The hint colour is set whether or not the carrier has a hint, so an untouched empty box
    // counts as a placeholder too. Code that puts real text into these boxes has to change the
    // colour as well.
    Edit7->Font()->SetColor(placeholderColour);
    Edit9->Font()->SetColor(placeholderColour);
    if (c.customerHint) Edit7->SetText(QString::fromUtf8(c.customerHint));
    if (c.branchHint) Edit9->SetText(QString::fromUtf8(c.branchHint));
    // These follow setAccountFields(true), which has just shown everything; in the opposite order
    // the unneeded boxes would reappear.
    Label53->SetVisible(c.password);
    Edit8->SetVisible(c.password);
    Label54->SetVisible(c.branch);
    Edit9->SetVisible(c.branch);
    Label56->SetVisible(c.branch);
}

// Carriers used directly need the sender address but no account boxes, so the steps panel is taken
// away and the account group is hidden.
void TForm6::RadioGroup4Click(TObject*)
{
    setAccountFields(false);
    RadioGroup3->SetItemIndex(-1);
    Panel11->Hide();
}

void TForm6::Edit2Change(TObject*)
{
    const int kind = RadioGroup2->ItemIndex();
    // Saved at each change rather than when the kind is switched, because by the time
    // RadioGroup2Click runs, ItemIndex already names the new kind.
    if (kind >= 0) kindCodes[size_t(kind)] = Edit2->Text();
}

// The text is not compared, so a seller who enters the box and types exactly the words of the hint
// has still entered real text.
bool TForm6::showsPlaceholder(TEdit* edit) { return edit->Font()->Color() == placeholderColour; }

void TForm6::Edit7Enter(TObject*)
{
    // Works once per carrier choice: the first entry removes the hint and the colour, and later
    // entries leave the typed text alone. The hint returns when a carrier is chosen again, not
    // when the box is left empty.
    if (!showsPlaceholder(Edit7)) return;
    Edit7->Clear();
    Edit7->Font()->SetColor(clWindowText);
}

void TForm6::Edit9Enter(TObject*)
{
    if (!showsPlaceholder(Edit9)) return;
    Edit9->Clear();
    Edit9->Font()->SetColor(clWindowText);
}

// ---- Help

void TForm6::SpeedButton9Click(TObject*)
{
    Panel6->SetBounds(scaled(251), scaled(89), Panel6->Width(), Panel6->Height());
    Panel6->Show();
    Panel6->BringToFront();
}

void TForm6::Button1Click(TObject*) { Panel6->Hide(); }

namespace {
void showHelpPage(const QString& page)
{
    // The page name is appended directly, so exeDir has to end with a separator. When the page is
    // not ready, the shared help window is left as it was.
    if (!helpPageReady(Form1->exeDir + page)) return;
    Form9->CppWebBrowser1->Navigate(Form1->exeDir + page);
    Form9->fillFirstBrowser(true);
    Form9->Show();
}
}

void TForm6::Label57Click(TObject*) { showHelpPage(QStringLiteral("help/demo.html")); }

void TForm6::Label58Click(TObject*) { showHelpPage(QStringLiteral("help/demo5.html")); }

void TForm6::Label55Click(TObject*)
{
    const int index = RadioGroup3->ItemIndex();
    if (index < 0) return;
    const CarrierFields& c = carrierTable()[size_t(index)];
    // A page takes precedence over a message: a carrier that has both shows the page only.
    if (c.helpPage) {
        openWebPage(grantpages::landingPage(QString::fromUtf8(c.helpPage)));
        return;
    }
    QString message = QString::fromUtf8(c.helpMessage);
    // The phone number is tied to a position, the eleventh entry of carrierTable. Inserting a
    // carrier before it would attach the number to another one.
    if (index == 10) message += grantpages::applicationPhone();
    ShowMessage(message);
}

// ---- Province, city and district

void TForm6::ComboBox1Enter(TObject*) { lastProvince = ComboBox1->Text(); }

void TForm6::ComboBox1DropDown(TObject*)
{
    lastProvince = ComboBox1->Text();
    // The panel stands in for the list: the list closes as soon as it opens.
    auto* combo = static_cast<QComboBox*>(ComboBox1->Widget());
    // The popup is still being opened while this handler runs, so the closing waits for the next
    // turn of the event loop. Passing the combo box as context drops the call if the box is
    // destroyed first. The closing then leads to ComboBox1CloseUp, which shows the panel.
    QTimer::singleShot(0, combo, [combo] { combo->hidePopup(); });
}

void TForm6::ComboBox1CloseUp(TObject*)
{
    Panel8->SetBounds(scaled(199), scaled(136), Panel8->Width(), Panel8->Height());
    Panel8->Show();
    Panel8->BringToFront();
    // Focus leaves the province box, so coming back to it runs ComboBox1Enter again and renews
    // lastProvince.
    Panel8->SetFocus();
}

void TForm6::ComboBox1Change(TObject*)
{
    // Text equal to that at the last entry or drop-down keeps the city and district; any other
    // text makes them invalid. The lists are cleared along with the texts, since the drop-down
    // handlers query only when a list is empty.
    if (ComboBox1->Text() == lastProvince) return;
    ComboBox2->SetText(QString());
    ComboBox2->Clear();
    ComboBox3->SetText(QString());
    ComboBox3->Clear();
}

void TForm6::provinceClick(TLabel* label)
{
    ComboBox1->SetText(label->Hint());
    // 北京 puts 北京市 into both boxes and area() loads its districts. 广东 puts in 广东省 and city() leaves
    // the city to the seller.
    if (label->Tag() == 1) {
        ComboBox2->SetText(label->Hint());
        area();
    } else {
        city();
    }
}

void TForm6::city()
{
    // lastProvince still holds the text from before the panel opened, so picking the same province
    // again keeps the city and district already entered.
    if (ComboBox1->Text() != lastProvince) {
        ComboBox2->SetText(QString());
        ComboBox2->Clear();
        ComboBox3->SetText(QString());
        ComboBox3->Clear();
    }
    Panel8->Hide();
}

void TForm6::area()
{
    ComboBox3->Clear();
    // The city can be free text, so it is quoted as a literal; an apostrophe in it would otherwise
    // end the string inside the statement.
    fillList(ComboBox3, QStringLiteral("select 地区 from code where 城市=") + jet::quoteLiteral(ComboBox2->Text()));
    // The first district is preselected; for a city the table does not know, the list stays empty
    // and there is no index to select.
    if (ComboBox3->Items()->Count() > 0) ComboBox3->SetItemIndex(0);
    Panel8->Hide();
}

void TForm6::SpeedButton25Click(TObject*) { Panel8->Hide(); }

void TForm6::ComboBox2DropDown(TObject*)
{
    // Taken before the early return, so that later province changes are measured against the
    // province in force when the cities were last opened.
    lastProvince = ComboBox1->Text();
    if (ComboBox2->Items()->Count() > 0) return;
    // The code table holds districts with their city, so a city occurs in several rows; the
    // grouping lists it once.
    fillList(ComboBox2,
             QStringLiteral("select 城市 from code where 省份=") + jet::quoteLiteral(ComboBox1->Text()) + QStringLiteral(" group by 城市"));
}

void TForm6::ComboBox2Change(TObject*)
{
    // The old districts belong to another city; emptying the list makes the next drop-down query
    // for the new one.
    ComboBox3->SetText(QString());
    ComboBox3->Clear();
}

void TForm6::ComboBox2CloseUp(TObject*)
{
    const int index = ComboBox2->ItemIndex();
    // The text is written back from the selected entry, so the box shows a name from the list;
    // with no entry selected, the index is -1 and the box becomes empty.
    ComboBox2->SetText(index >= 0 ? ComboBox2->Items()->Strings(index) : QString());
}

void TForm6::ComboBox3DropDown(TObject*)
{
    // A list already filled by area() or an earlier drop-down is reused. Unlike area(), this
    // selects no district, so the text in the box is left to the seller.
    if (ComboBox3->Items()->Count() > 0) return;
    fillList(ComboBox3, QStringLiteral("select 地区 from code where 城市=") + jet::quoteLiteral(ComboBox2->Text()));
}
