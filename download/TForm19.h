#pragma once
// The web-page order reader.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TWebBrowser;

class TForm19 : public TForm {
public:
    explicit TForm19(TComponent* AOwner);

    TWebBrowser* CppWebBrowser1;   // the sold-items list page
    TWebBrowser* CppWebBrowser2;   // the order detail pages
    TPanel* Panel1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TLabel* Label3;                // what the reader is doing
    TLabel* Label4;                // the link to the browser download
    QString soldListStatus;        // auctionStatus= of the list page
};

extern TForm19* Form19;
