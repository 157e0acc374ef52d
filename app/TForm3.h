#pragma once
// The start-up and update window. Other windows borrow it as a busy box (the caption
// tells the task) and as a one-line notice with an OK button.
#include "Forms.h"
#include "StdCtrls.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* AOwner);

    TButton* Button1;   // OK

    // The start-up housekeeping (archive, purge, default list, update check); not built yet.
    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);

    // Shows the task's text while the work blocks the message loop; hide it afterwards.
    void showBusy(const QString& text);
    // Shows a result the user confirms with OK.
    void showNotice(const QString& text);
};

extern TForm3* Form3;
