#include "TForm12.h"
#include "TForm1.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form12"));
    Label7 = new TLabel(this);
    Label7->SetParent(this);
    Label7->SetCaption(QStringLiteral("您还没有申请该快递电子面单，点此申请。"));
    Label7->Hide();
    SpeedButton5 = new TSpeedButton(this);
    SpeedButton5->SetParent(this);
    SpeedButton5->SetCaption(QStringLiteral("获取单号"));
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm12::FormCreate(TObject*) { shopRecNo = Form1->ADOTable1->RecNo(); }
