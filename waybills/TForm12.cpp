#include "TForm12.h"
#include "TForm1.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form12"));
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm12::FormCreate(TObject*) { shopRecNo = Form1->ADOTable1->RecNo(); }
