#include "TForm19.h"
#include "MakeControls.h"
#include "TWebBrowser.h"

TForm19* Form19 = nullptr;

TForm19::TForm19(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form19"));
    SetCaption(QStringLiteral("订单下载"));
    SetClientWidth(900);
    SetClientHeight(600);
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 900, 36);
    SpeedButton1 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton1", 8, 4, 80, 28);
    SpeedButton2 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton2", 96, 4, 80, 28);
    Label3 = makeLabel(this, this, "Label3", QString(), 8, 44);
    Label4 = makeLabel(this, this, "Label4", QStringLiteral("下载IE浏览器"), 200, 44);
    Label4->Hide();
    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, 68, 450, 532);
    CppWebBrowser2 = makeControl<TWebBrowser>(this, this, "CppWebBrowser2", 450, 68, 450, 532);
}
