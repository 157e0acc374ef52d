#include "TForm29.h"
#include "TForm1.h"

TForm29* Form29 = nullptr;

TForm29::TForm29(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form29"));
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetParent(this);
    CheckBox1->SetBounds(16, 80, 360, 20);
    CheckBox1->SetCaption(QStringLiteral("以后不再提示（可在基础设置中设置是否再次显示）"));
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm29::FormCreate(TObject*)
{
    // The main window's box mirrors this one only once it is linked.
    Form1->form29Linked = 0;
    CheckBox1->SetChecked(Form1->shipPromptOff == 1);
    Form1->form29Linked = 1;
}
