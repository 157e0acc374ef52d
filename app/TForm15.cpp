#include "TForm15.h"
#include "TForm22.h"

TForm15* Form15 = nullptr;

TForm15::TForm15(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form15"));
    SetCaption(QStringLiteral("登录"));
    SetBorderStyle(bsNone);
    SetColor(9652480);
    SetClientWidth(401);
    SetClientHeight(233);
    SetPosition(poDesktopCenter);

    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption(QStringLiteral("密码："));
    label->SetBounds(80, 84, 50, 20);
    Edit2 = new TEdit(this);
    Edit2->SetParent(this);
    Edit2->SetBounds(130, 80, 180, 24);
    Edit2->SetPasswordChar(u'*');
    Edit2->SetCharCase(ecUpperCase);
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetParent(this);
    CheckBox1->SetBounds(130, 116, 90, 20);
    CheckBox1->SetCaption(QStringLiteral("记住密码"));
    CheckBox2 = new TCheckBox(this);
    CheckBox2->SetParent(this);
    CheckBox2->SetBounds(230, 116, 90, 20);
    CheckBox2->SetCaption(QStringLiteral("自动登录"));
    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->SetParent(this);
    SpeedButton1->SetBounds(130, 160, 180, 32);
    SpeedButton1->SetCaption(QStringLiteral("登录"));

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TForm15::FormCreate(TObject*)
{
    // Shown at width 0, the window stays out of sight until the splash gives it its width back.
    designWidth = Width();
    SetWidth(0);
}

void TForm15::FormShow(TObject*) { Form22->loginShown = 1; }

void TForm15::SpeedButton1Click(TObject*) { SetModalResult(mrOk); }
