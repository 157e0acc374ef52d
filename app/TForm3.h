#pragma once
// The start-up and update window. Other windows borrow it as a busy box (the caption
// tells the task) and as a one-line notice with an OK button. The text also stands in
// the window itself, which grows to hold it: a title bar cuts a long caption off
// beside the frame's buttons.
#include "Forms.h"
#include "StdCtrls.h"
#include "Timers.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* AOwner);
    ~TForm3() override;

    TLabel* Label1;     // the caption's text
    TButton* Button1;   // OK
    TTimer* Timer1;     // self-update: waits for the upgrade tool, starts it, ends the program
    TTimer* Timer2;     // self-update: waits for the old files to go, downloads and unpacks

    QString ownVersion;      // this program's version, decimal text
    QString latestVersion;   // the latest version offered; empty when none is known

    // The start-up housekeeping, run once inside the window's creation: the default
    // date windows, the archive copy and purge, the default order list, the database
    // layout check and the update check (on the answer of the version question sent at
    // the start, StartUpdateCheck.h).
    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);

    // Shows the task's text while the work blocks the message loop; hide it afterwards.
    void showBusy(const QString& text);
    // Shows a result the user confirms with OK.
    void showNotice(const QString& text);

private:
    void showText(const QString& text);
};

extern TForm3* Form3;
// The start-up update check's trimmed answer; "1" also tells the download step to set
// the print library file aside.
extern QString updateAnswer;
