#include "TForm4.h"
#include "MakeControls.h"
#include "TForm1.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form4"));
    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    ADOQuery1->SetConnection(Form1->ADOConnection2);
    ADOQuery1->SQL()->Add(QStringLiteral("select * from report where [group]='发货单' order by sort"));
}
