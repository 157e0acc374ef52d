#pragma once
// The notice window: a borderless, always-on-top browser on the relay's notice page,
// dragged by its title strip and hidden (never freed) by its close button.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "TWebBrowser.h"

class TForm17 : public TForm {
public:
    explicit TForm17(TComponent* AOwner);

    TPanel* Panel2;                  // title strip
    TSpeedButton* SpeedButton1;      // close
    TWebBrowser* CppWebBrowser1;

    void SpeedButton1Click(TObject* Sender);
    void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
};

extern TForm17* Form17;
