#pragma once
// The program's own browser window: a frameless full-screen window with a slim top
// bar and two browsers. Grant pages and help pages open in its first browser (the
// print component client keeps its preview folder itself and shows previews in the
// desktop's picture viewer); a page that opens a new window gets the second one.
// When a grant completes in it, the grant goes into the authorisation window and
// this window closes.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TWebBrowser.h"

class TForm9 : public TForm {
public:
    explicit TForm9(TComponent* AOwner);

    TPanel* Panel1;                  // top bar; dragging it moves the window
    TSpeedButton* SpeedButton4;      // close
    TSpeedButton* SpeedButton5;      // hidden: the close glyph under the mouse
    TSpeedButton* SpeedButton6;      // hidden: the close glyph as it normally looks
    TWebBrowser* CppWebBrowser1;     // the browser every caller navigates
    TWebBrowser* CppWebBrowser2;     // beneath it: new windows of the first

    // The address of the document that completed last.
    QString completedAddress;

    // Lets the first browser fill the area under the bar again (callers do so before
    // showing a page), or shrinks it to nothing so that the second browser is seen.
    void fillFirstBrowser(bool fill);
    bool firstBrowserFills() const { return browser1Fills_; }

    void CppWebBrowser1NewWindow2(TObject* Sender, TWebBrowser*& ppDisp, bool& Cancel);
    void CppWebBrowser2NewWindow2(TObject* Sender, TWebBrowser*& ppDisp, bool& Cancel);
    void CppWebBrowser1DocumentComplete(TObject* Sender, const QString& URL);
    void CppWebBrowser2DocumentComplete(TObject* Sender, const QString& URL);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Panel1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormResize(TObject* Sender);
    void FormShow(TObject* Sender);

private:
    // The grant rules shared by both browsers; `first` adds the first browser's own steps.
    void documentComplete(TWebBrowser* browser, const QString& url, bool first);
    void layoutBrowsers();

    int hover_ = 0;
    bool browser1Fills_ = true;
};

extern TForm9* Form9;
