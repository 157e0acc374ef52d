#include "TFormqr.h"
#include "MakeControls.h"
#include "ProgramDir.h"
#include "SysUtils.h"

TFormqr* Formqr = nullptr;

TFormqr::TFormqr(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Formqr"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(192);
    SetClientHeight(196);
    SetPosition(poDesktopCenter);
    SetColor(clWindow);

    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, 0, 192, 156);
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 156, 192, 40);
    SpeedButton1 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton1", 41, 8, 121, 25);
    SpeedButton1->SetCaption(QStringLiteral("正在生成请稍等"));

    CppWebBrowser1->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser1DocumentComplete(s, url); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TFormqr::CppWebBrowser1DocumentComplete(TObject*, const QString&)
{
    SpeedButton1->SetCaption(QStringLiteral("确定"));
    SpeedButton1->SetEnabled(true);
}

void TFormqr::SpeedButton1Click(TObject*)
{
    // The square (30, 35)-(114, 119) of the window, which the browser fills from its
    // top-left corner; taken from the browser's own rendering, so a window lying over
    // it does not end up in the picture.
    const QString file = exeDir() + QStringLiteral("qr.bmp");
    if (!CppWebBrowser1->Picture().copy(30, 35, 85, 85).save(file, "BMP"))
        throw Exception(QStringLiteral("Cannot create file ") + file);
    Hide();
}
