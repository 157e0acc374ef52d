/*
 * Shows a carrier's web page full screen and works its search form by script. openCarrierPage
 * stores the carrier and starts the navigation; when the first browser reports a completed
 * document, the carrier's name and autoStep select a list of clicks and typing, which runOnPage
 * hands to a script inside the page. Callers set fillText and autoStep before openCarrierPage, and
 * a step changes autoStep before it acts, so a further completion does not repeat it. The second
 * browser is shown or put away by its height alone.
 */
#include "TForm8.h"
#include "WindowGlyphs.h"
#include "Dpi.h"
#include "JsonText.h"
#include "MakeControls.h"
#include "ServiceAddress.h"
#include "TForm7.h"
#include "UrlCoding.h"

TForm8* Form8 = nullptr;

namespace {
constexpr TColor barColour = 15856113;  // F1F1F1
constexpr TColor searchColour = 15641691;

// `left` and `width` are unscaled design pixels: scaling happens here, so a caller passing scaled
// values would have them scaled twice.
TSpeedButton* barButton(TForm8* form, TPanel* bar, const char* name, const QString& caption, int left, int width)
{
    auto* b = makeControl<TSpeedButton>(form, bar, name, scaled(left), scaled(3), scaled(width), scaled(28));
    b->SetCaption(caption);
    return b;
}

// The page's point for a point of the screen: the page lies under the bar.
const char* const pageScript = R"((function(actions, text, top) {
    function at(a) { return document.elementFromPoint(a[1], a[2] - top); }
    function typable(e) {
        if (!e) return false;
        if (e.tagName === 'TEXTAREA') return true;
        return e.tagName === 'INPUT' && !/^(button|submit|reset|image|checkbox|radio|hidden|file)$/i.test(e.type);
    }
    // A link to another page: a click on it would take the window away.
    function leaves(e) {
        var link = e.closest('a[href]');
        if (!link) return false;
        var href = link.getAttribute('href').trim();
        return href !== '' && href.charAt(0) !== '#' && !/^javascript:/i.test(href);
    }
    function control(e) { return !!e && e !== document.body && e !== document.documentElement && !leaves(e); }
    // A step acts only when each of its points holds what it expects there: a step that
    // types its input field at its first point, every click a control and no link away.
    // A page that moved them is left as it opened, nothing on it clicked.
    var types = actions.some(function(a) { return a[0] === 'fill'; });
    if (types && !(actions[0][0] === 'click' && typable(at(actions[0])))) return;
    if (!actions.every(function(a) { return a[0] !== 'click' || control(at(a)); })) return;
    var field = null;
    actions.forEach(function(a) {
        if (a[0] === 'click') {
            var e = at(a);
            if (!e) return;
            if (e.focus) e.focus();
            field = e;
            e.click();
            return;
        }
        var f = document.activeElement && document.activeElement !== document.body ? document.activeElement : field;
        if (!f || !('value' in f)) return;
        f.value = text;
        f.dispatchEvent(new Event('input', {bubbles: true}));
        f.dispatchEvent(new Event('change', {bubbles: true}));
    });
}))";
}

TForm8::TForm8(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form8"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, scaled(1016), scaled(534));
    SetColor(barColour);

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, scaled(1016), scaled(34));
    Panel1->SetColor(barColour);
    SpeedButton3 = barButton(this, Panel1, "SpeedButton3", QStringLiteral("⌂"), 16, 38);
    SpeedButton3->SetHint(QStringLiteral("首页"));
    SpeedButton1 = barButton(this, Panel1, "SpeedButton1", QStringLiteral("◀"), 85, 38);
    SpeedButton1->SetHint(QStringLiteral("后退"));
    SpeedButton7 = barButton(this, Panel1, "SpeedButton7", QStringLiteral("▶"), 138, 38);
    SpeedButton7->SetHint(QStringLiteral("前进"));
    SpeedButton2 = barButton(this, Panel1, "SpeedButton2", QStringLiteral("百度搜索"), 200, 97);
    SpeedButton2->Font()->SetColor(searchColour);
    SpeedButton4 = barButton(this, Panel1, "SpeedButton4", QString(), 1016 - 48, 30);
    SpeedButton5 = barButton(this, Panel1, "SpeedButton5", QString(), 0, 30);
    SpeedButton6 = barButton(this, Panel1, "SpeedButton6", QString(), 0, 30);
    paintCloseGlyph(SpeedButton5->Glyph(), scaled(30), scaled(28), true);
    paintCloseGlyph(SpeedButton6->Glyph(), scaled(30), scaled(28), false);
    // These two are picture stores for SpeedButton4, which copies its normal or hovered glyph from
    // them.
    SpeedButton5->Hide();
    SpeedButton6->Hide();
    SpeedButton4->Glyph()->Assign(SpeedButton6->Glyph());

    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, scaled(34), scaled(1016), scaled(500));
    // Height 0 means that no new window is open; SpeedButton1Click tests exactly this.
    CppWebBrowser2 = makeControl<TWebBrowser>(this, this, "CppWebBrowser2", 0, scaled(34), scaled(1016), 0);
    Timer1 = makeData<TTimer>(this, "Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1000);

    OnShow = [this](TObject* s) { FormShow(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton4->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { SpeedButton4MouseMove(s, sh, x, y); };
    Panel1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Panel1MouseMove(s, sh, x, y); };
    Panel1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Panel1MouseDown(s, b, sh, x, y); };
    CppWebBrowser1->OnNewWindow2 = [this](TObject* s, TWebBrowser*& to, bool& cancel) { CppWebBrowser1NewWindow2(s, to, cancel); };
    CppWebBrowser2->OnNewWindow2 = [this](TObject* s, TWebBrowser*& to, bool& cancel) { CppWebBrowser2NewWindow2(s, to, cancel); };
    CppWebBrowser1->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser1DocumentComplete(s, url); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

void TForm8::openCarrierPage(const QString& carrier, const QString& address, const QString& home)
{
    // The completion handler picks its steps by this name, so it is set before Navigate. Step and
    // text are not parameters: they must already be in autoStep and fillText.
    carrierName = carrier;
    CppWebBrowser1->Navigate(address);
    homeUrl = home;
    Show();
}

void TForm8::FormShow(TObject*)
{
    // Ends the search mode of SpeedButton2Click, or the carrier's page would get the click meant
    // for the search page.
    searchFlag_ = 0;
    // The page points are screen coordinates, so the window has to start at 0, 0 and fill the
    // screen; otherwise the script would look at the wrong spot.
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    Panel1->SetWidth(Width());
    SpeedButton4->SetLeft(Panel1->Width() - scaled(48));
    CppWebBrowser1->SetBounds(0, Panel1->Height(), Width(), Height() - Panel1->Height());
    CppWebBrowser2->SetBounds(CppWebBrowser1->Left(), CppWebBrowser1->Top(), Screen->Width(), 0);
}

void TForm8::SpeedButton3Click(TObject*)
{
    CppWebBrowser2->SetHeight(0);
    CppWebBrowser1->Navigate(homeUrl);
}

void TForm8::SpeedButton1Click(TObject*)
{
    // Back first puts away an open new window and leaves the first browser's history alone; the
    // next press goes back in it.
    if (CppWebBrowser2->Height() > 0)
        CppWebBrowser2->SetHeight(0);
    else
        CppWebBrowser1->GoBack();
}

void TForm8::SpeedButton7Click(TObject*) { CppWebBrowser1->GoForward(); }

void TForm8::SpeedButton2Click(TObject*)
{
    // Stays set until the next FormShow; while it is 1, a completed page gets the click near the
    // top right in CppWebBrowser1DocumentComplete.
    searchFlag_ = 1;
    CppWebBrowser2->SetHeight(0);
    CppWebBrowser1->Navigate(ServiceAddress(QStringLiteral("websearch")) + QStringLiteral("s?wd=") + carrierUrlEncode(carrierName));
}

void TForm8::SpeedButton4Click(TObject*)
{
    // The blank page unloads the carrier's page, which could otherwise go on running behind the
    // closed window.
    CppWebBrowser1->Navigate(QStringLiteral("about:blank"));
    Close();
    // The click leaves the hovered glyph on the button, so the normal one is put back for the next
    // showing.
    SpeedButton4->Glyph()->Assign(SpeedButton6->Glyph());
}

void TForm8::SpeedButton4MouseMove(TObject*, TShiftState, int, int)
{
    SpeedButton4->Glyph()->Assign(SpeedButton5->Glyph());
    hover_ = 1;
}

void TForm8::Panel1MouseMove(TObject*, TShiftState, int, int)
{
    if (hover_ == 0) return;
    SpeedButton4->Glyph()->Assign(SpeedButton6->Glyph());
    hover_ = 0;
}

void TForm8::Panel1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}

void TForm8::CppWebBrowser1NewWindow2(TObject*, TWebBrowser*& ppDisp, bool&)
{
    // Handing over a browser here makes the page's new window load in it. Equal height then lays
    // it over the first browser.
    ppDisp = CppWebBrowser2;
    CppWebBrowser2->BringToFront();
    CppWebBrowser2->SetHeight(CppWebBrowser1->Height());
}

void TForm8::CppWebBrowser2NewWindow2(TObject*, TWebBrowser*& ppDisp, bool&)
{
    // A new window opened from the second browser goes back to the first, the one whose
    // completions run the page steps.
    ppDisp = CppWebBrowser1;
    CppWebBrowser2->SetHeight(0);
}

void TForm8::runOnPage(const std::vector<PageAction>& actions)
{
    // Builds the script's action list as text. On a screen 1920 wide the first 中通 step gives
    // ['click',1076,493],['fill',0,0],['click',1320,500].
    QString list;
    for (const PageAction& a : actions) {
        if (!list.isEmpty()) list += QLatin1Char(',');
        // A fill has no point of its own: the script types into the focused element, or else the
        // last one clicked, so a click must come before it.
        list += a.kind == PageAction::Click ? QStringLiteral("['click',%1,%2]").arg(a.x).arg(a.y) : QStringLiteral("['fill',0,0]");
    }
    // One substitution: a "%1" in the region text is sent as it was typed.
    const QString script = QString::fromUtf8(pageScript) + QStringLiteral("([%1], \"%2\", %3);")
                                                               .arg(list, jsonEscaped(fillText),
                                                                    QString::number(CppWebBrowser1->Top()));
    // The script checks all points before it acts: with a fill in the list the first point must be
    // a text field, and every click must hit a control that is no link away. If one fails, nothing
    // is clicked, yet autoStep has already moved on, so the step is not retried. The last argument
    // takes the bar off the screen point: with a top of 34, y 493 becomes 459 in the page.
    CppWebBrowser1->RunJavaScript(script);
}

// The steps fit the carriers' pages as they lay their search fields out: points of
// the screen, half its width to the left or right of the middle, in unscaled pixels.
void TForm8::CppWebBrowser1DocumentComplete(TObject*, const QString&)
{
    const int w = Screen->Width();
    const int m = w / 2;
    using A = PageAction;
    // On a screen 1920 wide this is the point 1884, 56. The carrier's own pending step is still
    // tested afterwards.
    if (searchFlag_ == 1) runOnPage({{A::Click, w - 36, 56}});
    const QString c = carrierName;
    if (c == QStringLiteral("申通")) {
        // Step 2 is tested before step 1 so that a 2 set by the callback below waits for the
        // completion of the page that callback opens.
        if (autoStep == 2) {
            autoStep = 0;
            runOnPage({{A::Click, m + 27, 521}, {A::Fill}, {A::Click, m + 150, 518}});
        }
        if (autoStep == 1) {
            autoStep = 0;
            // The region's page lists its branches as pictures; the search page of the
            // site finds them by name.
            const QString marker = QStringLiteral("<img src=\"") + ServiceSetting(QStringLiteral("site_stopic")) + QStringLiteral("/wd");
            CppWebBrowser1->ReadDocument([this, marker](const std::optional<TWebDocument>& document) {
                // An unreadable document, an empty setting or a page without the marker ends the
                // lookup here, with autoStep at 0 and the page left as it is.
                if (!document || ServiceSetting(QStringLiteral("site_stopic")).isEmpty() || !document->bodyText.contains(marker)) return;
                autoStep = 2;
                CppWebBrowser1->Navigate(ServiceAddress(QStringLiteral("site_sto")) + QStringLiteral("service_network.asp"));
            });
        }
    } else if (c == QStringLiteral("中通")) {
        if (autoStep == 1) {
            // Left at 2 so that the next completion, that of the page the search brings up, makes
            // the second click.
            autoStep = 2;
            runOnPage({{A::Click, m + 116, 493}, {A::Fill}, {A::Click, m + 360, 500}});
        } else if (autoStep == 2) {
            autoStep = 0;
            runOnPage({{A::Click, m - 240, 673}});
        }
    } else if (c == QStringLiteral("汇通")) {
        if (autoStep == 1 || autoStep == 2) {
            autoStep = autoStep == 1 ? 0 : 3;
            // This page takes the whole region, as the details window shows it now.
            fillText = Form7->Edit6->Text() + QLatin1Char('-') + Form7->Edit7->Text() + QLatin1Char('-') + Form7->Edit8->Text();
            runOnPage({{A::Click, m - 335, 365}, {A::Fill}, {A::Click, m + 138, 365}});
            if (autoStep == 3) {
                autoStep = 0;
                Timer1->SetEnabled(true);
            }
        }
    } else if (c == QStringLiteral("天天")) {
        if (autoStep == 1) {
            autoStep = 0;
            runOnPage({{A::Click, m - 144, 489}});
        }
    } else if (c == QStringLiteral("韵达")) {
        if (autoStep == 1) {
            autoStep = 0;
            runOnPage({{A::Click, m + 261, 378}, {A::Fill}, {A::Click, m + 406, 373}});
        }
    } else if (c == QStringLiteral("优速")) {
        if (autoStep == 1) {
            autoStep = 0;
            // The page gets one timer interval, a second, after its completion before Timer1Timer
            // types into it.
            Timer1->SetEnabled(true);
        }
    } else if (c == QStringLiteral("快捷")) {
        if (autoStep == 1) {
            autoStep = 0;
            runOnPage({{A::Click, m + 218, 265}, {A::Fill}, {A::Click, m + 338, 265}});
        }
    }
}

void TForm8::Timer1Timer(TObject*)
{
    // A TTimer repeats until it is disabled; turning it off first makes it fire once.
    Timer1->SetEnabled(false);
    const int m = Screen->Width() / 2;
    using A = PageAction;
    // The carrier is tested again because another page may have been opened while the timer ran.
    // All three click points must pass the script's check before the first is used.
    if (carrierName == QStringLiteral("优速"))
        runOnPage({{A::Click, m + 180, 401}, {A::Fill}, {A::Click, m + 68, 399}, {A::Click, m + 35, 433}});
}
