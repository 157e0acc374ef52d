#include "TForm16.h"
#include "TForm1.h"
#include "TForm15.h"

TForm16* Form16 = nullptr;

TForm16::TForm16(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form16"));
    SetCaption(QStringLiteral("权限设置"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(715);
    SetClientHeight(482);
    SetPosition(poScreenCenter);

    ADOQuery1 = new TADOQuery(this);
    ADOQuery1->SetName(QStringLiteral("ADOQuery1"));
    ADOQuery1->SetConnection(Form1->ADOConnection2);
    ADOQuery1->SQL()->Add(
        QStringLiteral("select user,pass,odedit,mbedit,sysedit,useredit,bz,index,email,sess,resess from userid order by index"));

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm16::FormCreate(TObject*)
{
    Form1->SetWindowState(wsMaximized);
    ADOQuery1->Open();
    Form15->ShowModal();
}
