#include "TForm3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form3"));
    SetCaption(QStringLiteral("数据已更改，正在保存..."));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetColor(14929343);
    SetClientWidth(275);
    SetClientHeight(39);
    SetPosition(poScreenCenter);

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetBounds(100, 8, 75, 24);
    Button1->Hide();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
}

void TForm3::FormCreate(TObject*) {}

void TForm3::Button1Click(TObject*)
{
    Close();
    Button1->Hide();
}

void TForm3::showBusy(const QString& text)
{
    SetCaption(text);
    Show();
    Repaint();
}

void TForm3::showNotice(const QString& text)
{
    SetCaption(text);
    Button1->Show();
    Show();
}
