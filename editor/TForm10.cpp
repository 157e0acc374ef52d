/*
 * Builds the order editor in code and runs its frame: layout, unfolding of the item area, option
 * and help panels, order numbers, and the emptying of its fields and item rows. The constructor
 * makes the controls first and binds handlers after, then leaves the filling of lists and the
 * folded start layout to FormCreate; FormShow clears the state flags at each showing. Settings,
 * connections, the goods query and the tick pictures are borrowed from Form1, which must therefore
 * exist before this form is constructed. Whether the item area is unfolded is remembered in the
 * caption of SpeedButton12 and copied to Form1, so the next editor can start the same way.
 */
#include "TForm10.h"
#include "MakeControls.h"
#include "PrivateTable.h"
#include "TForm1.h"
#include "TimeBase.h"

TForm10* Form10 = nullptr;

namespace {
// Makes a named control at a fixed place. The component belongs to `owner`, which frees it, so the
// form's members are plain pointers that nothing here deletes; `parent` only decides where it is
// shown and what Left and Top count from, as with the controls on Panel2, Panel5 and Panel9.
template <class T>
T* place(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Only Left and Top are given, the size being left to the label. It also gets no name: the callers
// that keep the pointer name it themselves, the others drop the result and leave the label to its
// owner.
TLabel* caption(TComponent* owner, TWinControl* parent, const QString& text, int left, int top)
{
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetCaption(text);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

// Hands back the pointer with its own type, so that creating, captioning and assigning a control
// to its member fit in one expression.
template <class T>
T* titled(T* control, const QString& text)
{
    control->SetCaption(text);
    return control;
}

// These two captions are also the state of the item area: SpeedButton12Click compares the button's
// caption with moreCaption to decide whether to unfold. Other code that changed the caption would
// make the next click go the wrong way.
const QString moreCaption = QStringLiteral("更多︾");
const QString lessCaption = QStringLiteral("收起︽");
// Serves as a probe too: when it cannot be opened, createTables takes the editor tables for
// missing. A column added here must be added to the CREATE TABLE for sendn as well.
const QString senderSql = QStringLiteral("select sendname,sendphone from sendn");
const QString helpText = QStringLiteral(
    "自由订单使用说明\r\n"
    "1. 逐项填写收件人、省份、城市、具体地址、手机或固话和品名，点“增单”保存，可连续录入多个订单。\r\n"
    "2. 也可把买家的地址文字粘贴到“订单信息”框，点“识别”自动填写各项：\r\n"
    "   格式1：收件信息，顺序任意，有无分隔符均可；\r\n"
    "   格式2：第一行品名，换行后为收件信息；\r\n"
    "   格式3：收件信息，换行后为品名。\r\n"
    "3. 一个订单有多种商品时，点“更多”展开商品列表，填写品名规格后点“添加”。\r\n"
    "4. 点“确定”保存并关闭，点“取消”关闭。");
}

// The order of the steps matters: the members are unset pointers until createComponents has run,
// and each later step binds or extends controls made before it.
TForm10::TForm10(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form10"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetCaption(QStringLiteral("自由订单"));
    SetBounds(0, 0, 731, 529);
    createComponents();
    // Binding comes after creation so that the start values written there (100 for the discount, 1
    // for the quantity, 0 for the freight) reach no change handler while other controls are still
    // missing.
    bindHandlers();
    createSplitPanel();
    createProvincePicker();
    bindSenderHandlers();
    bindParseHandlers();
    // FormCreate moves, fills and ticks controls made or bound by all the steps above, so it is
    // only hooked up once they are done.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TForm10::createComponents()
{
    Image10 = place<TImage>(this, this, "Image10", 0, 0, 731, 27);
    Label10 = caption(this, this, QStringLiteral("自由订单"), 10, 6);
    Label10->SetName(QStringLiteral("Label10"));
    SpeedButton3 = titled(place<TSpeedButton>(this, this, "SpeedButton3", 703, 2, 24, 22), QStringLiteral("×"));
    // The strip ends at 731 - 28 = 703, the left edge of the close button, so the button stays
    // outside it. Its height of 35 stops just above the first row of fields, which starts at 36.
    SetCaptionStrip(QRect(0, 0, 731 - 28, 35));

    caption(this, this, QStringLiteral("订单编号："), 12, 40);
    Edit1 = place<TEdit>(this, this, "Edit1", 80, 36, 200, 24);
    // Disabled, as is Edit2 below: both are filled by newOrderNumber or by code that loads an
    // order, not by typing.
    Edit1->SetEnabled(false);
    SpeedButton9 = titled(place<TSpeedButton>(this, this, "SpeedButton9", 640, 36, 70, 24), QStringLiteral(" 帮 助"));
    caption(this, this, QStringLiteral("创建时间："), 12, 70);
    Edit2 = place<TEdit>(this, this, "Edit2", 80, 66, 200, 24);
    Edit2->SetEnabled(false);
    caption(this, this, QStringLiteral("买家ID："), 300, 70);
    Edit10 = place<TEdit>(this, this, "Edit10", 360, 66, 200, 24);

    caption(this, this, QStringLiteral("收件人："), 12, 100);
    Edit5 = place<TEdit>(this, this, "Edit5", 80, 96, 140, 24);
    caption(this, this, QStringLiteral("手机："), 236, 100);
    Edit13 = place<TEdit>(this, this, "Edit13", 280, 96, 160, 24);
    caption(this, this, QStringLiteral("固话："), 456, 100);
    Edit14 = place<TEdit>(this, this, "Edit14", 500, 96, 160, 24);

    caption(this, this, QStringLiteral("省份："), 12, 130);
    ComboBox1 = place<TComboBox>(this, this, "ComboBox1", 80, 126, 140, 24);
    caption(this, this, QStringLiteral("城市："), 236, 130);
    ComboBox2 = place<TComboBox>(this, this, "ComboBox2", 280, 126, 160, 24);
    caption(this, this, QStringLiteral("区县："), 456, 130);
    ComboBox3 = place<TComboBox>(this, this, "ComboBox3", 500, 126, 160, 24);

    caption(this, this, QStringLiteral("街道乡镇："), 12, 160);
    Edit11 = place<TEdit>(this, this, "Edit11", 80, 156, 140, 24);
    caption(this, this, QStringLiteral("具体地址："), 236, 160);
    Edit9 = place<TEdit>(this, this, "Edit9", 300, 156, 360, 24);

    caption(this, this, QStringLiteral("品名："), 12, 190);
    ComboBox5 = place<TComboBox>(this, this, "ComboBox5", 80, 186, 200, 24);
    caption(this, this, QStringLiteral("规格："), 296, 190);
    Edit15 = place<TEdit>(this, this, "Edit15", 340, 186, 120, 24);
    caption(this, this, QStringLiteral("单价："), 472, 190);
    Edit17 = place<TEdit>(this, this, "Edit17", 516, 186, 60, 24);
    caption(this, this, QStringLiteral("折扣："), 586, 190);
    Edit18 = place<TEdit>(this, this, "Edit18", 630, 186, 50, 24);
    Edit18->SetText(QStringLiteral("100"));
    caption(this, this, QStringLiteral("%"), 684, 190);

    caption(this, this, QStringLiteral("编码："), 12, 220);
    Edit6 = place<TEdit>(this, this, "Edit6", 80, 216, 120, 24);
    caption(this, this, QStringLiteral("数量："), 210, 220);
    Edit3 = place<TEdit>(this, this, "Edit3", 254, 216, 50, 24);
    Edit3->SetText(QStringLiteral("1"));
    caption(this, this, QStringLiteral("运费："), 314, 220);
    Edit16 = place<TEdit>(this, this, "Edit16", 358, 216, 50, 24);
    Edit16->SetText(QStringLiteral("0"));
    CheckBox4 = titled(place<TCheckBox>(this, this, "CheckBox4", 414, 218, 56, 20), QStringLiteral("到付"));
    Label8 = caption(this, this, QStringLiteral("保价："), 476, 220);
    Label8->SetName(QStringLiteral("Label8"));
    // The insured value is kept out of sight, but its box exists, holds 0 and has a change
    // handler, so code that reads Edit8 still finds a number.
    Label8->Hide();
    Edit8 = place<TEdit>(this, this, "Edit8", 476, 216, 50, 24);
    Edit8->SetText(QStringLiteral("0"));
    Edit8->Hide();
    caption(this, this, QStringLiteral("实收总额："), 540, 220);
    Edit4 = place<TEdit>(this, this, "Edit4", 610, 216, 70, 24);

    caption(this, this, QStringLiteral("备注："), 12, 250);
    Edit19 = place<TEdit>(this, this, "Edit19", 80, 246, 200, 24);
    caption(this, this, QStringLiteral("发件人："), 290, 250);
    ComboBox4 = place<TComboBox>(this, this, "ComboBox4", 346, 246, 100, 24);
    SpeedButton16 = titled(place<TSpeedButton>(this, this, "SpeedButton16", 448, 246, 20, 24), QStringLiteral("-"));
    SpeedButton16->SetHint(QStringLiteral("删除"));
    caption(this, this, QStringLiteral("发件人电话："), 474, 250);
    Edit7 = place<TEdit>(this, this, "Edit7", 556, 246, 120, 24);
    SpeedButton15 = titled(place<TSpeedButton>(this, this, "SpeedButton15", 678, 246, 20, 24), QStringLiteral("+"));
    SpeedButton15->SetHint(QStringLiteral("添加"));

    SpeedButton12 = titled(place<TSpeedButton>(this, this, "SpeedButton12", 12, 278, 70, 22), moreCaption);
    SpeedButton1 = titled(place<TSpeedButton>(this, this, "SpeedButton1", 90, 278, 50, 22), QStringLiteral("添加"));
    SpeedButton11 = titled(place<TSpeedButton>(this, this, "SpeedButton11", 144, 278, 50, 22), QStringLiteral("分单"));
    SpeedButton2 = titled(place<TSpeedButton>(this, this, "SpeedButton2", 198, 278, 50, 22), QStringLiteral("删除"));
    CheckBox1 = titled(place<TCheckBox>(this, this, "CheckBox1", 580, 280, 100, 20), QStringLiteral("代收货款"));

    // No connection is set here. clearItemTable connects and opens the table at its first use,
    // after the private copy of itemp has been arranged.
    ADOTable1 = makeData<TADOTable>(this, "ADOTable1");
    ADOTable1->SetTableName(QStringLiteral("itemp"));
    DataSetDriverEh1 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh1");
    DataSetDriverEh1->SetProviderDataSet(ADOTable1);
    MemTableEh1 = makeData<TMemTableEh>(this, "MemTableEh1");
    MemTableEh1->SetDataDriver(DataSetDriverEh1);
    MemTableEh1->SetCachedUpdates(true);
    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(MemTableEh1);
    ADOQuery2 = makeData<TADOQuery>(this, "ADOQuery2");

    DBGridEh1 = place<TDBGridEh>(this, this, "DBGridEh1", 12, 304, 705, 110);
    DBGridEh1->SetDataSource(DataSource1);
    // One entry per grid column, in display order. The first, gid, has no title and is only 17
    // wide because it shows a picture instead of its value.
    struct Col { const char* field; const char* title; int width; };
    for (const Col& c : {Col{"gid", "", 17}, Col{"品名", "品名", 228}, Col{"规格", "规格属性", 90},
                         Col{"编码", "商家编码", 77}, Col{"单价", "单价", 66}, Col{"数量", "数量", 59}}) {
        TColumnEh* column = DBGridEh1->Columns()->Add();
        column->SetFieldName(QString::fromUtf8(c.field));
        column->Title()->SetCaption(QString::fromUtf8(c.title));
        column->SetWidth(c.width);
    }
    // Relies on gid being the first entry of the list above: putting another column before it
    // would give that one the pictures.
    DBGridEh1->Columns()->Items(0)->SetImageList(Form1->ImageList1);  // the list's own tick pictures

    Label73 = caption(this, this, QStringLiteral("订单信息："), 12, 426);
    Label73->SetName(QStringLiteral("Label73"));
    Memo1 = place<TMemo>(this, this, "Memo1", 80, 419, 637, 45);

    // The format hint runs to two lines for formats 2 and 3: it has the column above
    // the paste buttons to itself, clear of the format choices beside it.
    Panel2 = place<TPanel>(this, this, "Panel2", 0, 469, 731, 60);
    Label13 = caption(this, Panel2, QStringLiteral("省市区县乡镇街道具体地址 姓名 电话"), 12, 0);
    Label13->SetName(QStringLiteral("Label13"));
    Label13->Font()->SetColor(clGray);
    SpeedButton4 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton4", 12, 37, 50, 22), QStringLiteral("识别"));
    SpeedButton5 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton5", 64, 37, 50, 22), QStringLiteral("粘贴"));
    SpeedButton6 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton6", 116, 37, 50, 22), QStringLiteral("增单"));
    SpeedButton7 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton7", 168, 37, 50, 22), QStringLiteral("清空"));
    SpeedButton13 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton13", 220, 37, 20, 22), QStringLiteral("…"));
    RadioButton1 = titled(place<TRadioButton>(this, Panel2, "RadioButton1", 250, 0, 330, 19),
                          QStringLiteral("格式1（收件信息，格式顺序任意，有无分隔符均可）"));
    RadioButton2 = titled(place<TRadioButton>(this, Panel2, "RadioButton2", 250, 20, 330, 19),
                          QStringLiteral("格式2（品名+换行+收件信息）"));
    RadioButton3 = titled(place<TRadioButton>(this, Panel2, "RadioButton3", 250, 40, 330, 19),
                          QStringLiteral("格式3（收件信息+换行+品名）"));
    // Format 1 is on before any handler is bound: choosing it again at start-up is no change.
    RadioButton1->SetChecked(true);
    SpeedButton8 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton8", 590, 16, 60, 28), QStringLiteral("确定"));
    SpeedButton10 = titled(place<TSpeedButton>(this, Panel2, "SpeedButton10", 656, 16, 60, 28), QStringLiteral("取消"));

    // This panel and the help panel after it lie over the title and the input rows, so both are
    // created hidden and shown only by their buttons.
    Panel9 = place<TPanel>(this, this, "Panel9", 265, 0, 240, 90);
    caption(this, Panel9, QStringLiteral("点增单或确定后自动清空："), 8, 8);
    CheckBox2 = titled(place<TCheckBox>(this, Panel9, "CheckBox2", 8, 32, 100, 20), QStringLiteral("品名规格"));
    CheckBox3 = titled(place<TCheckBox>(this, Panel9, "CheckBox3", 112, 32, 100, 20), QStringLiteral("识别信息"));
    Button3 = titled(place<TButton>(this, Panel9, "Button3", 80, 58, 70, 24), QStringLiteral("确定"));
    SpeedButton14 = titled(place<TSpeedButton>(this, Panel9, "SpeedButton14", 214, 4, 22, 22), QStringLiteral("×"));
    Panel9->Hide();

    Panel5 = place<TPanel>(this, this, "Panel5", 88, 8, 560, 300);
    Memo2 = place<TMemo>(this, Panel5, "Memo2", 8, 8, 544, 250);
    Memo2->SetText(helpText);
    Button1 = titled(place<TButton>(this, Panel5, "Button1", 240, 266, 80, 26), QStringLiteral("关闭"));
    Panel5->Hide();
}

// Binds the controls whose handlers need nothing beyond createComponents. 分单, the region boxes,
// the sender box with its two buttons, and the paste box with its format buttons are left to the
// later steps of the constructor. The handlers capture `this`, which is sound as long as the
// controls die with the form that owns them.
void TForm10::bindHandlers()
{
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton9->OnClick = [this](TObject* s) { SpeedButton9Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    SpeedButton12->OnClick = [this](TObject* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](TObject* s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](TObject* s) { SpeedButton14Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Edit2->OnChange = [this](TObject* s) { Edit2Change(s); };

    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
    SpeedButton10->OnClick = [this](TObject* s) { SpeedButton10Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };

    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    DBGridEh1->OnCellClick = [this](TColumnEh* c) { DBGridEh1CellClick(c); };
    DBGridEh1->OnColExit = [this](TObject* s) { DBGridEh1ColExit(s); };
    MemTableEh1->AfterInsert = [this](TDataSet* d) { MemTableEh1AfterInsert(d); };
    MemTableEh1->AfterEdit = [this](TDataSet* d) { MemTableEh1AfterEdit(d); };
    ComboBox5->OnChange = [this](TObject* s) { ComboBox5Change(s); };
    Edit6->OnChange = [this](TObject* s) { Edit6Change(s); };
    Edit15->OnChange = [this](TObject* s) { Edit15Change(s); };
    Edit3->OnChange = [this](TObject* s) { Edit3Change(s); };
    Edit17->OnChange = [this](TObject* s) { Edit17Change(s); };
    // Freight, discount, remark and insured value share one change handler; a step meant for just
    // one of them has to look at the sender.
    for (TEdit* e : {Edit16, Edit18, Edit19, Edit8}) e->OnChange = [this](TObject* s) { Edit16Change(s); };
    Edit17->OnKeyPress = [this](TObject* s, char16_t& k) { Edit17KeyPress(s, k); };
    Edit3->OnKeyPress = [this](TObject* s, char16_t& k) { Edit3KeyPress(s, k); };
    Edit16->OnKeyPress = [this](TObject* s, char16_t& k) { Edit16KeyPress(s, k); };
    Edit18->OnKeyPress = [this](TObject* s, char16_t& k) { Edit18KeyPress(s, k); };
    Edit5->OnChange = [this](TObject* s) { Edit5Change(s); };
    Edit13->OnChange = [this](TObject* s) { Edit13Change(s); };
    Edit14->OnChange = [this](TObject* s) { Edit14Change(s); };
    Edit9->OnChange = [this](TObject* s) { Edit9Change(s); };
    Edit11->OnChange = [this](TObject* s) { Edit11Change(s); };
    Edit10->OnChange = [this](TObject* s) { Edit10Change(s); };
    Edit4->OnChange = [this](TObject* s) { Edit4Change(s); };
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    // Deliberately the handler of CheckBox1: 到付 and 代收货款 go through the same code, told apart only
    // by the sender.
    CheckBox4->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    Edit7->OnChange = [this](TObject* s) { Edit7Change(s); };
}

// Adds one entry for each row of the goods query, duplicates and blank names included, so an entry
// is added in the position of its row. Skipping a row here would break that match. A closed query
// leaves the box empty.
void TForm10::fillGoodsNames()
{
    ComboBox5->Items()->Clear();
    if (TADOQuery* goods = Form1->ADOQuery4; goods->Active()) {
        // This walks Form1's own query, not a copy, and leaves it standing at its end; code that
        // needs a certain goods row afterwards has to move there itself.
        for (goods->First(); !goods->Eof(); goods->Next()) {
            const QString shortName = goods->FieldByName(QStringLiteral("简称"))->AsString();
            ComboBox5->Items()->Add(shortName.isEmpty() ? goods->FieldByName(QStringLiteral("品名"))->AsString()
                                                        : shortName);
        }
    }
    // With no goods there is no entry 0 to select, so the box is left without a selection.
    if (ComboBox5->Items()->Count() > 0) ComboBox5->SetItemIndex(0);
}

// Start-up work that needs finished controls. createTables must come before the sender loop, which
// reads the query it opens, and the folding must come before the optional unfolding at the end.
void TForm10::FormCreate(TObject*)
{
    fillGoodsNames();

    const int ppi = Screen->PixelsPerInch();
    // Centres a box of 800 by 516 units scaled from 96 dpi. On a screen 1920 wide, Left is (1920 -
    // 800) / 2 = 560 at 96 dpi and (1920 - 1200) / 2 = 360 at 144 dpi.
    SetLeft((Screen->Width() - 800 * ppi / 96) / 2);
    SetTop((Screen->Height() - 516 * ppi / 96) / 2);

    const int format = Form1->pasteFormat;
    // Stored values 1 to 3 all mean the first format and 4 the second; everything else, 0
    // included, selects the third.
    if (format >= 1 && format <= 3) RadioButton1->SetChecked(true);
    else if (format == 4) RadioButton2->SetChecked(true);
    else RadioButton3->SetChecked(true);

    createTables();
    ComboBox4->Items()->Clear();
    // One entry per sender row, in the order the query returns them; the query is left open
    // afterwards.
    for (ADOQuery2->First(); !ADOQuery2->Eof(); ADOQuery2->Next())
        ComboBox4->Items()->Add(ADOQuery2->FieldByName(QStringLiteral("sendname"))->AsString());

    // The controls are created in the unfolded layout and folded here. The paste box goes from 419
    // to the grid's top at 304, the bottom panel from 469 to 354, and the form's height from 529
    // to 529 - 110 = 419.
    placePasteBox(DBGridEh1->Top());
    SetHeight(Height() - DBGridEh1->Height());
    for (TControl* c : std::initializer_list<TControl*>{SpeedButton1, SpeedButton11, SpeedButton2, DBGridEh1}) c->Hide();
    // The caption is still moreCaption at this point, so the click unfolds. Done before the
    // folding above, it would add the grid's height to a window that already includes it.
    if (Form1->editorMore == 1) SpeedButton12Click(SpeedButton12);
}

// Leaves ADOQuery2 open on the sender list or raises. Any failure of the first opening leads to
// the table creation, not only a missing table, which is why the statements below may fail without
// harm and the last opening decides.
void TForm10::createTables()
{
    ADOQuery2->SetConnection(Form1->ADOConnection2);
    ADOQuery2->SQL()->Clear();
    ADOQuery2->SQL()->Add(senderSql);
    try {
        ADOQuery2->Open();
        return;
    } catch (const Exception&) {
    }
    // The sender list is missing: a fresh order database lacks both editor tables.
    for (const char* ddl :
         {"CREATE TABLE sendn (id autoincrement(1,1) primary key,sendname varchar(50),sendphone varchar(50))",
          "CREATE UNIQUE INDEX index_sendn ON sendn (sendphone)",
          "CREATE TABLE itemp (编号 autoincrement(1,1) primary key,gid TinyInt default 0,订单号 varchar(50),"
          "creatime varchar(20),paytime varchar(20),channel varchar(20),编码 varchar(20),品名 varchar(50),"
          "规格 varchar(50),单价 float default 0,数量 int default 1,金额 float default 0,id varchar(50))"}) {
        // Each statement has its own try, so a table or index that already exists does not keep
        // the following ones from being created.
        try {
            // Form1's query is borrowed for the statements: a result it held is closed here and
            // not reopened.
            Form1->ADOQuery3->Close();
            Form1->ADOQuery3->SQL()->Clear();
            Form1->ADOQuery3->SQL()->Add(QString::fromUtf8(ddl));
            Form1->ADOQuery3->ExecSQL();
        } catch (const Exception&) {
        }
    }
    // Outside any try on purpose: if the list still cannot be opened, the exception reaches
    // FormCreate, which could not fill the sender box without it.
    ADOQuery2->Open();
}

// Runs at each showing, since closing only hides the form and the flags of the last order would
// otherwise live on. Changes made to the fields before showing therefore do not count as edits,
// while those made after it do.
void TForm10::FormShow(TObject*)
{
    editDirty = 0;
    splitDone = 0;
    orderAdded = 0;
    saveOnClose = 0;
    Form1->mergePending = 0;
}

// Folds or unfolds the item area, also when FormCreate calls it. The height changes by the grid's
// 110 each way, so folding and unfolding must alternate; two steps in the same direction would
// leave the window too tall or too short.
void TForm10::SpeedButton12Click(TObject*)
{
    const bool expand = SpeedButton12->Caption() == moreCaption;
    Form1->editorMore = expand ? 1 : 0;
    SpeedButton12->SetCaption(expand ? lessCaption : moreCaption);
    for (TControl* c : std::initializer_list<TControl*>{SpeedButton1, SpeedButton11, SpeedButton2, DBGridEh1})
        c->SetVisible(expand);
    // Unfolded, the paste box goes 5 below the grid: 304 + 110 + 5 = 419, the place it was created
    // at. Folded, it takes the grid's own top.
    placePasteBox(expand ? DBGridEh1->Top() + DBGridEh1->Height() + 5 : DBGridEh1->Top());
    SetHeight(Height() + (expand ? DBGridEh1->Height() : -DBGridEh1->Height()));
}

// Keeps the distances used at creation: with top 419 the label stands at 426 and the bottom panel
// at 419 + 45 + 5 = 469. The form's height is left to the caller.
void TForm10::placePasteBox(int top)
{
    Memo1->SetTop(top);
    Label73->SetTop(top + 7);
    Panel2->SetTop(top + Memo1->Height() + 5);
}

void TForm10::SpeedButton13Click(TObject*)
{
    // The ticks are loaded from Form1 at each opening, so ticks changed and then left with × do
    // not come back.
    CheckBox2->SetChecked(Form1->clearItemAfterAdd == 1);
    CheckBox3->SetChecked(Form1->clearPasteAfterAdd == 1);
    Panel9->SetLeft(265);
    Panel9->SetTop(0);
    Panel9->Show();
}

void TForm10::SpeedButton14Click(TObject*) { Panel9->Hide(); }

// The one place here where the two choices are written back to Form1; × hides the panel without
// doing so.
void TForm10::Button3Click(TObject*)
{
    Form1->clearItemAfterAdd = CheckBox2->Checked() ? 1 : 0;
    Form1->clearPasteAfterAdd = CheckBox3->Checked() ? 1 : 0;
    Panel9->Hide();
}

void TForm10::SpeedButton9Click(TObject*)
{
    Panel5->SetLeft(88);
    Panel5->SetTop(8);
    Panel5->Show();
}

void TForm10::Button1Click(TObject*) { Panel5->Hide(); }

// With an item deleted or an order added, closing goes through the handler of 确定, which then also
// decides about hiding. Otherwise the window is just hidden, and the form with its contents stays
// in memory.
void TForm10::SpeedButton3Click(TObject*)
{
    if (itemDeleted == 1 || orderAdded == 1) {
        // 确定 keeps the window open when the order it saves is refused.
        SpeedButton8Click(SpeedButton8);
        return;
    }
    Hide();
}

// Edit2 is disabled, so this change comes from code: drawing a new order number marks the order as
// edited.
void TForm10::Edit2Change(TObject*) { editDirty = 1; }

// Now is the time base plus the seconds the computer has been running. `extraSeconds` shifts both
// the creation time and the leading part of the number, so a caller drawing several numbers in
// quick succession can keep them apart.
void TForm10::newOrderNumber(int extraSeconds)
{
    // The whole tick count, as the time base was taken with it: a 32-bit count would
    // put the time weeks back once the computer has run for 49 days.
    const qint64 now = Form1->serverTimeBase + qint64(tickCount64() / 1000) + extraSeconds;
    // 25569 is the TDateTime day number of 1 January 1970, and 86400 the seconds of a day: now =
    // 129600 gives 25570.5, noon of the following day. No time zone is applied, so the text is in
    // whatever zone the time base carries.
    Edit2->SetText(FormatDateTime(QStringLiteral("yyyy-MM-dd HH:mm:ss"), TDateTime(25569.0 + double(now) / 86400)));
    // The number is the seconds followed by the last five digits of the millisecond count: seconds
    // 1700000000 and ticks 123456789 give 170000000056789. The tick digits repeat every 100
    // seconds, by which time the leading part has moved on.
    const QString ticks = QString::number(tickCount64());
    Edit1->SetText(QString::number(now) + ticks.right(5));
}

// Leaves itemp empty and open but MemTableEh1 closed; the caller opens that again once it has put
// rows into the table.
void TForm10::clearItemTable()
{
    if (!ADOTable1->Active()) {
        // The order database may be shared on the LAN: each PC works on item rows of its own.
        usePrivateTable(Form1->ADOConnection2, QStringLiteral("itemp"));
        // Connected and opened only after usePrivateTable, so that the rows deleted below are
        // those of this PC and not of another one sharing the database.
        ADOTable1->SetConnection(Form1->ADOConnection2);
        ADOTable1->Open();
    }
    // Closed before the deletion so that it does not go on showing rows whose source is gone.
    MemTableEh1->Close();
    while (!ADOTable1->IsEmpty()) {
        // Going back to the first row each time makes the loop independent of where Delete leaves
        // the cursor; it ends when the table is empty, or by the exception of a failed deletion.
        ADOTable1->First();
        ADOTable1->Delete();
    }
}

// Empties the buyer ID and the remark along with name, phones and address. The goods, amount and
// sender fields keep their contents for the next order.
void TForm10::clearRecipient()
{
    for (TEdit* e : {Edit10, Edit5, Edit13, Edit11, Edit14, Edit9, Edit19}) e->Clear();
    // Only the texts are emptied; the lists of the three region boxes are not touched here.
    for (TComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->SetText(QString());
}
