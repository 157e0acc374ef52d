#include "TForm18.h"
#include "TForm1.h"

TForm18* Form18 = nullptr;

TForm18::TForm18(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form18"));
    const char* kinds[] = {"淘宝订单", "普通订单", "加密订单（仅用于快递网点导入客户订单）", "京东订单"};
    TRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4};
    for (int i = 0; i < 4; ++i) {
        auto* button = new TRadioButton(this);
        button->SetParent(this);
        button->SetBounds(16, 16 + 26 * i, 320, 22);
        button->SetCaption(QString::fromUtf8(kinds[i]));
        *buttons[i] = button;
    }
    RadioButton1->SetChecked(true);
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm18::FormCreate(TObject*)
{
    if (Form1->importKind > 0) RadioButton2->SetChecked(true);
    if (Form1->importKind == 3) RadioButton3->SetChecked(true);
    if (Form1->importKind == 4) RadioButton4->SetChecked(true);
}
