#include "TForm20.h"
#include "TForm1.h"

TForm20* Form20 = nullptr;

TForm20::TForm20(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form20"));
    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetParent(this);
    RadioGroup1->SetBounds(16, 16, 300, 50);
    RadioGroup1->SetCaption(QStringLiteral("保存格式"));
    RadioGroup1->SetColumns(3);
    for (const char* format : {"标准xls", "独立xls", "csv"}) RadioGroup1->Items()->Add(QString::fromUtf8(format));
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm20::FormCreate(TObject*) { RadioGroup1->SetItemIndex(Form1->exportFormat); }
