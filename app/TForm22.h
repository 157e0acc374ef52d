#pragma once
// The splash window: shown while the windows are created, with a progress bar that
// fills every 200 ms; it hands over to the login window once that has been shown.
#include "ExtCtrls.h"
#include "Forms.h"
#include "Timers.h"

class TForm22 : public TForm {
public:
    explicit TForm22(TComponent* AOwner);

    TImage* Image1;   // background
    TImage* Image3;   // the bar's empty track
    TImage* Image2;   // the bar's fill, stretched
    TTimer* Timer1;

    int loginShown = 0;      // 1 once the login window has been shown
    int updatePending = 0;   // 1 when an update takes over: the login stays hidden

    void Timer1Timer(TObject* Sender);

private:
    void applyRememberedLogin();
};

extern TForm22* Form22;
