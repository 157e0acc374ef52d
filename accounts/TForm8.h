#pragma once
// The carriers' web-page window: a frameless window over the whole screen with a top
// bar (home, back, forward, web search, close) and the page browser, under which a
// second browser takes the pages' new windows. The branch lookups of the order
// details window open a carrier's page here and, once it has loaded, fill its search
// field and press its button by script inside the page, at the points where those
// pages keep them; nothing is typed into other windows and the clipboard is left alone.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Timers.h"
#include "TWebBrowser.h"
#include <vector>

class TForm8 : public TForm {
public:
    explicit TForm8(TComponent* AOwner);

    TPanel* Panel1;                  // top bar; dragging it moves the window
    TSpeedButton* SpeedButton3;      // home
    TSpeedButton* SpeedButton1;      // back
    TSpeedButton* SpeedButton7;      // forward
    TSpeedButton* SpeedButton2;      // 百度搜索
    TSpeedButton* SpeedButton4;      // close
    TSpeedButton* SpeedButton5;      // hidden: the close glyph under the mouse
    TSpeedButton* SpeedButton6;      // hidden: the close glyph as it normally looks
    TWebBrowser* CppWebBrowser1;     // the carrier's page
    TWebBrowser* CppWebBrowser2;     // the page's new windows; height 0 while unused
    TTimer* Timer1;                  // the delayed step, once

    // The page step pending for the current carrier: 0 none, 1 the first, 2 the second.
    int autoStep = 0;
    QString homeUrl;
    // The carrier whose page is shown; it chooses the page steps.
    QString carrierName;
    // What the page's search field receives.
    QString fillText;

    // Opens a carrier's page: the carrier, what its field gets, the pending step and
    // its home page, then the window.
    void openCarrierPage(const QString& carrier, const QString& address, const QString& home);

    void FormShow(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Panel1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CppWebBrowser1NewWindow2(TObject* Sender, TWebBrowser*& ppDisp, bool& Cancel);
    void CppWebBrowser2NewWindow2(TObject* Sender, TWebBrowser*& ppDisp, bool& Cancel);
    void CppWebBrowser1DocumentComplete(TObject* Sender, const QString& URL);
    void Timer1Timer(TObject* Sender);

private:
    // One step on the page, at a point of the screen (the window fills it from 0, 0).
    struct PageAction {
        enum Kind { Click, Fill } kind;
        int x = 0;
        int y = 0;
    };
    void runOnPage(const std::vector<PageAction>& actions);

    int searchFlag_ = 0;
    int hover_ = 0;
};

extern TForm8* Form8;
