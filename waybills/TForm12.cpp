#include "TForm12.h"
#include "MakeControls.h"
#include "TForm1.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form12"));
    SetCaption(QStringLiteral("获取单号"));
    SetBorderStyle(bsDialog);
    SetPosition(poDesktopCenter);
    SetClientWidth(398);
    SetClientHeight(256);
    Label1 = makeLabel(this, this, "Label1", QStringLiteral("已选快递："), 24, 24);
    Label4 = makeLabel(this, this, "Label4", QString(), 104, 24);
    Label4->Widget()->setStyleSheet(QStringLiteral("color: red"));
    Label2 = makeLabel(this, this, "Label2", QStringLiteral("网点名称："), 24, 64);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 104, 60, 270, 24);
    ComboBox1->SetStyle(csDropDownList);
    Label3 = makeLabel(this, this, "Label3", QStringLiteral("可用数量："), 24, 104);
    Label6 = makeLabel(this, this, "Label6", QString(), 104, 104);
    Label7 = makeLabel(this, this, "Label7", QStringLiteral("您还没有申请该快递电子面单，点此申请。"), 24, 144);
    Label7->SetVisible(false);
    SpeedButton12 = makeControl<TSpeedButton>(this, this, "SpeedButton12", 330, 140, 44, 24);
    SpeedButton12->SetCaption(QStringLiteral("复制"));
    SpeedButton12->SetHint(QStringLiteral("复制链接地址"));
    SpeedButton12->SetVisible(false);
    SpeedButton5 = makeControl<TSpeedButton>(this, this, "SpeedButton5", 204, 208, 80, 28);
    SpeedButton5->SetCaption(QStringLiteral("获取单号"));
    SpeedButton1 = makeControl<TSpeedButton>(this, this, "SpeedButton1", 294, 208, 80, 28);
    SpeedButton1->SetCaption(QStringLiteral("关闭"));
    SpeedButton1->OnClick = [this](TObject*) { Hide(); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm12::FormCreate(TObject*) { shopRecNo = Form1->ADOTable1->RecNo(); }
