/*
 * Builds a small borderless window in code: a title panel, a prompt with one edit box, and two
 * buttons wired to member handlers. The handlers are attached last, once the controls exist, and
 * the × handler just closes the form.
 */
#include "TForm27.h"
#include "MakeControls.h"

TForm27* Form27 = nullptr;

TForm27::TForm27(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form27"));
    SetCaption(QStringLiteral("一单多包"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(140);
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 300, 29);
    Panel1->SetColor(TColor(0x9c5a1e));
    makeLabel(this, Panel1, QStringLiteral("一单多包"), 10, 7)->Font()->SetColor(clWhite);
    // The strip ends at x 272, two pixels before the × button at 274, so the button lies outside
    // it.
    SetCaptionStrip(QRect(0, 0, 272, 29));
    SpeedButton3 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton3", 274, 2, 24, 24);
    SpeedButton3->SetCaption(QStringLiteral("×"));
    makeLabel(this, this, QStringLiteral("请输入打印份数："), 30, 56);
    Edit1 = makeControl<TEdit>(this, this, "Edit1", 150, 52, 110, 24);
    BitBtn1 = makeControl<TBitBtn>(this, this, "BitBtn1", 110, 96, 80, 28);
    BitBtn1->SetCaption(QStringLiteral("确定"));
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
}

void TForm27::SpeedButton3Click(TObject*) { Close(); }
