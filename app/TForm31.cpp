#include "TForm31.h"
#include "Dialogs.h"
#include "MakeControls.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm6.h"

TForm31* Form31 = nullptr;

namespace {
void addColumn(TDBGridEh* grid, const char* field, const char* title, int width, bool readOnly)
{
    TColumnEh* column = grid->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(field));
    column->Title()->SetCaption(QString::fromUtf8(title));
    column->SetWidth(width);
    column->SetReadOnly(readOnly);
}

const int titleHeight = 30;
}

TForm31::TForm31(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form31"));
    SetCaption(QStringLiteral("店铺管理"));
    SetBorderStyle(bsNone);
    SetClientWidth(560);
    SetClientHeight(400);
    SetPosition(poScreenCenter);

    // The window has no border: its title strip carries the caption and drags the window.
    auto* titleStrip = new TPanel(this);
    titleStrip->SetParent(this);
    titleStrip->SetBounds(0, 0, 560, titleHeight);
    titleStrip->SetColor(TColor(0x9c5a1e));
    TLabel* title = makeLabel(this, titleStrip, QStringLiteral("店铺管理"), 10, 7);
    title->Font()->SetColor(clWhite);
    SetCaptionStrip(QRect(0, 0, 520, titleHeight));
    SpeedButton3 = makeControl<TSpeedButton>(this, titleStrip, "SpeedButton3", 526, 3, 28, 24);
    SpeedButton3->SetCaption(QStringLiteral("×"));

    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(Form1->ADOTable1);
    DBGridEh1 = makeControl<TDBGridEh>(this, this, "DBGridEh1", 0, titleHeight, 560, 290);
    addColumn(DBGridEh1, "lb", "类别", 80, true);
    addColumn(DBGridEh1, "用户名", "店铺账号", 160, true);
    addColumn(DBGridEh1, "shop", "店铺名称", 160, false);
    addColumn(DBGridEh1, "cp", "已开通电子面单", 110, false);
    DBGridEh1->SetDataSource(DataSource1);

    SpeedButton1 = makeControl<TSpeedButton>(this, this, "SpeedButton1", 10, 336, 80, 26);
    SpeedButton1->SetCaption(QStringLiteral("添加店铺"));
    SpeedButton2 = makeControl<TSpeedButton>(this, this, "SpeedButton2", 100, 336, 60, 26);
    SpeedButton2->SetCaption(QStringLiteral("删除"));

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 170, 326, 385, 68);
    ComboBox1 = makeControl<TComboBox>(this, Panel1, "ComboBox1", 8, 6, 100, 24);
    for (const char* category : {"淘宝", "天猫", "拼多多", "阿里巴巴", "京东", "微店", "唯品会", "有赞"})
        ComboBox1->Items()->Add(QString::fromUtf8(category));
    ComboBox1->SetText(QStringLiteral("淘宝"));
    makeLabel(this, Panel1, QStringLiteral("店铺名称："), 116, 10);
    Edit1 = makeControl<TEdit>(this, Panel1, "Edit1", 186, 6, 120, 24);
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton4", 312, 6, 40, 24);
    SpeedButton4->SetCaption(QStringLiteral("确定"));
    SpeedButton25 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton25", 356, 6, 24, 24);
    SpeedButton25->SetCaption(QStringLiteral("×"));
    Panel1->Hide();

    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton25->OnClick = [this](TObject* s) { SpeedButton25Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    DBGridEh1->OnCellClick = [this](TColumnEh* c) { DBGridEh1CellClick(c); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

void TForm31::SpeedButton1Click(TObject*) { Panel1->Show(); }

void TForm31::SpeedButton25Click(TObject*) { Panel1->Hide(); }

void TForm31::SpeedButton4Click(TObject*)
{
    // Only the shop platform's own shops can be authorised; a category typed without
    // choosing an item counts as one of them.
    if (ComboBox1->ItemIndex() >= 2) {
        ShowMessage(QStringLiteral("暂未提供，敬请期待！"));
        return;
    }
    Panel1->Hide();
    // The authorisation window stores the shop and takes Edit1 as its name.
    Form6->prepareShopOnly();
    Form6->ShowModal();
}

void TForm31::SpeedButton2Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    TADOTable* shops = Form1->ADOTable1;
    if (shops->RecordCount() == 1) {
        Application->MessageBox(QStringLiteral("只有一个店铺无法删除！"), QStringLiteral("提示信息"), MB_OK);
        return;
    }
    if (Application->MessageBox(QStringLiteral("确定要删除该店铺吗？"), QStringLiteral("提示信息"), MB_YESNO) != IDYES)
        return;
    shops->Delete();
    Form1->DBLookupComboBox1->SetListFieldIndex(0);
    Form1->DBLookupComboBox1->SetKeyValue(shops->FieldByName(QStringLiteral("用户名"))->AsString());
    Form1->DBLookupComboBox1CloseUp(Form1->DBLookupComboBox1);
}

void TForm31::DBGridEh1CellClick(TColumnEh* Column)
{
    if (Column->Index() != 3) return;
    // Runs before the grid flips the tick: `cp` still holds the value from before the
    // click, and 密码 gets the value the tick is about to take.
    TADOTable* shops = Form1->ADOTable1;
    const QString account = QStringLiteral("密码");
    try {
        const bool opened = shops->FieldByName(QStringLiteral("cp"))->AsBoolean();
        shops->Edit();
        shops->FieldByName(account)->SetAsString(opened ? QStringLiteral("0") : QStringLiteral("1"));
        shops->Post();
    } catch (const Exception&) {
        const int recNo = shops->RecNo();
        shops->Edit();
        shops->FieldByName(account)->SetAsString(QStringLiteral("1"));
        shops->Post();
        shops->Close();
        shops->Open();
        // The tick that follows belongs to the clicked shop, not to the first one.
        shops->SetRecNo(recNo);
    }
}

void TForm31::FormCloseQuery(TObject*, bool&)
{
    // Stores a pending edit of the shop name or the tick.
    TADOTable* shops = Form1->ADOTable1;
    shops->Edit();
    shops->Post();
    // A click in the grid may have made another row current without the switch. The
    // shop the settings page shows becomes current again: switching would reload the
    // sender edits and lose what the seller typed there and has not saved yet.
    shops->SetRecNo(Form1->senderRecNo);
}

void TForm31::SpeedButton3Click(TObject*) { Close(); }
