/*
 * Runs web pages in a full-screen window and watches the addresses of completed documents to
 * finish a grant. Both browsers share one area; the first lies in front and its width, full or 0,
 * decides which one is seen, with browser1Fills_ keeping the choice across resizes. Completions
 * from both go through documentComplete, which tests the address in a fixed order and passes
 * tokens or an access code to Form6. The callbacks given to Form6 close the window.
 */
#include "TForm9.h"
#include "WindowGlyphs.h"
#include "Dpi.h"
#include "GrantCapture.h"
#include "GrantPages.h"
#include "MakeControls.h"
#include "TForm30.h"
#include "TForm6.h"

TForm9* Form9 = nullptr;

namespace {
constexpr TColor barColour = 15856113;  // F1F1F1
constexpr int barHeight = 30;
}

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form9"));
    SetBorderStyle(bsNone);
    SetColor(barColour);
    SetBounds(0, 0, scaled(1025), scaled(758));

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, scaled(1025), scaled(barHeight));
    Panel1->SetColor(barColour);
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton4", scaled(1025 - 43), scaled(3), scaled(30), scaled(25));
    SpeedButton5 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton5", 0, 0, scaled(30), scaled(25));
    SpeedButton6 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton6", 0, 0, scaled(30), scaled(25));
    paintCloseGlyph(SpeedButton5->Glyph(), scaled(30), scaled(25), true);
    paintCloseGlyph(SpeedButton6->Glyph(), scaled(30), scaled(25), false);
    SpeedButton5->Hide();
    SpeedButton6->Hide();
    SpeedButton4->Glyph()->Assign(SpeedButton6->Glyph());
    SpeedButton4->SetHint(QStringLiteral("关闭"));

    CppWebBrowser2 = makeControl<TWebBrowser>(this, this, "CppWebBrowser2", 0, scaled(barHeight), scaled(1025), scaled(728));
    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, scaled(barHeight), scaled(1025), scaled(728));

    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton4->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { SpeedButton4MouseMove(s, sh, x, y); };
    Panel1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Panel1MouseMove(s, sh, x, y); };
    Panel1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Panel1MouseDown(s, b, sh, x, y);
    };
    CppWebBrowser1->OnNewWindow2 = [this](TObject* s, TWebBrowser*& to, bool& cancel) { CppWebBrowser1NewWindow2(s, to, cancel); };
    CppWebBrowser2->OnNewWindow2 = [this](TObject* s, TWebBrowser*& to, bool& cancel) { CppWebBrowser2NewWindow2(s, to, cancel); };
    CppWebBrowser1->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser1DocumentComplete(s, url); };
    CppWebBrowser2->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser2DocumentComplete(s, url); };
}

void TForm9::layoutBrowsers()
{
    const int top = Panel1->Height();
    // Keeps the height from going negative when the window is lower than the bar: 20 minus 30
    // gives 0, not -10.
    const int height = std::max(0, Height() - top);
    CppWebBrowser2->SetBounds(0, top, Width(), height);
    CppWebBrowser1->SetBounds(0, top, browser1Fills_ ? Width() : 0, height);
    CppWebBrowser1->BringToFront();
}

void TForm9::fillFirstBrowser(bool fill)
{
    browser1Fills_ = fill;
    layoutBrowsers();
}

void TForm9::FormShow(TObject*)
{
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    // Called directly so that the layout does not depend on SetBounds changing the size and
    // raising OnResize.
    FormResize(this);
}

void TForm9::FormResize(TObject*)
{
    Panel1->SetWidth(Width());
    SpeedButton4->SetLeft(Width() - scaled(43));
    layoutBrowsers();
}

void TForm9::Panel1MouseMove(TObject*, TShiftState, int, int)
{
    // Compares size and not position: a window moved by dragging stays where it is, one of another
    // size jumps back to fill the screen.
    if (Width() != Screen->Width() || Height() != Screen->Height()) SetBounds(0, 0, Screen->Width(), Screen->Height());
    if (hover_ == 1) {
        SpeedButton4->Glyph()->Assign(SpeedButton6->Glyph());
        hover_ = 0;
    }
}

void TForm9::SpeedButton4MouseMove(TObject*, TShiftState, int, int)
{
    if (hover_ == 0) {
        SpeedButton4->Glyph()->Assign(SpeedButton5->Glyph());
        hover_ = 1;
    }
}

void TForm9::Panel1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}

void TForm9::SpeedButton4Click(TObject*)
{
    CppWebBrowser1->Navigate(QStringLiteral("about:blank"));
    Close();
}

void TForm9::CppWebBrowser1NewWindow2(TObject*, TWebBrowser*& ppDisp, bool&)
{
    ppDisp = CppWebBrowser2;
    // The first browser shrinks to width 0, since it would otherwise cover the page just opened
    // beneath it.
    fillFirstBrowser(false);
}

void TForm9::CppWebBrowser2NewWindow2(TObject*, TWebBrowser*& ppDisp, bool&)
{
    ppDisp = CppWebBrowser1;
    fillFirstBrowser(true);
}

void TForm9::CppWebBrowser1DocumentComplete(TObject*, const QString& URL) { documentComplete(CppWebBrowser1, URL, true); }

void TForm9::CppWebBrowser2DocumentComplete(TObject*, const QString& URL) { documentComplete(CppWebBrowser2, URL, false); }

void TForm9::documentComplete(TWebBrowser* browser, const QString& url, bool first)
{
    // Recorded before the checks, so it is up to date even when no Form6 exists.
    completedAddress = url;
    if (!Form6) return;
    const int kind = Form6->RadioGroup2->ItemIndex();
    // With the first choice selected, the address goes to takeTokens and the rules below are
    // skipped. The callback empties both browsers before closing.
    if (kind == 0) {
        Form6->takeTokens(url, [this] {
            CppWebBrowser1->Navigate(QStringLiteral("about:blank"));
            CppWebBrowser2->Navigate(QStringLiteral("about:blank"));
            Close();
        });
        return;
    }
    if (url.contains(QStringLiteral("cainiaoRegisterSuccess"))) {
        Form6->SpeedButton7->Click();
        return;
    }
    // An error page on the grant host is answered by loading the grant page again while Form30
    // shows a waiting message. The access code callback below hides Form30.
    if (first && url.contains(QStringLiteral("error")) && url.contains(grantpages::grantHost())) {
        Form30->SetCaption(QStringLiteral("正在处理，请稍等..."));
        Form30->SetHeight(150);
        Form30->Show();
        CppWebBrowser1->Navigate(grantpages::grantPage());
        return;
    }
    // Pages without a code in their address, such as help pages, end here and stay open.
    if (!url.contains(QStringLiteral("accessCode"))) return;
    if (first) {
        const QString repaired = repairedLandingAddress(url);
        // The repaired address completes through this method again, so repairedLandingAddress must
        // return an empty string for an address it has already repaired, or the navigation would
        // loop.
        if (!repaired.isEmpty()) {
            CppWebBrowser1->Navigate(repaired);
            return;
        }
    }
    // A landing page that did not load holds no code: the window shows why instead.
    if (!browser->LoadSucceeded()) return;
    // The page is read in the renderer: the capture goes on when its text arrives.
    browser->ReadDocument([this, first](const std::optional<TWebDocument>& document) {
        if (!document) return;
        // The callback can run after this method has returned, so `first` is captured by value.
        // Closing goes through SpeedButton4Click, which blanks the first browser as a user's click
        // does.
        Form6->takeAccessCode(accessCodeOf(TForm6::pageText(*document)), [this, first] {
            if (first) Form30->Hide();
            SpeedButton4Click(SpeedButton4);
        });
    });
}
