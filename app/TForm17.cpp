/*
 * Builds the notice window in code and wires its close button and title strip; the page is loaded
 * from outside, by TForm1::SpeedButton56Click, which navigates the browser before showing the
 * form.
 */
#include "TForm17.h"
#include "MakeControls.h"
#include "StdCtrls.h"

TForm17* Form17 = nullptr;

namespace {
// Shared by strip and browser so they meet without overlap: 410 - 30 leaves the browser 380.
const int titleHeight = 30;
}

TForm17::TForm17(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form17"));
    SetCaption(QStringLiteral("公告"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(568);
    SetClientHeight(410);
    SetPosition(poScreenCenter);

    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, 568, titleHeight);
    // TColor holds blue, green, red from the high byte down: this is RGB (0x1e, 0x5a, 0x9c), the
    // notice picture's background.
    Panel2->SetColor(TColor(0x9c5a1e));
    auto* title = new TLabel(this);
    title->SetParent(Panel2);
    title->SetCaption(QStringLiteral("公告"));
    title->SetLeft(10);
    title->SetTop(7);
    title->Font()->SetColor(clWhite);
    SpeedButton1 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton1", 536, 3, 28, 24);
    SpeedButton1->SetCaption(QStringLiteral("×"));

    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, titleHeight, 568, 410 - titleHeight);

    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    Panel2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Panel2MouseDown(s, b, sh, x, y); };
}

// The next notice click uses the same form and browser again.
void TForm17::SpeedButton1Click(TObject*) { Hide(); }

void TForm17::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}
