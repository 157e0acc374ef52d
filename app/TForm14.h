#pragma once
// The progress box of the workers and of long runs: a label the work updates, and an
// OK button when the box finishes as a notice.
#include "Forms.h"
#include "StdCtrls.h"
#include <functional>

class TForm14 : public TForm {
public:
    explicit TForm14(TComponent* AOwner);

    TLabel* Label1;
    TButton* Button1;   // OK
    TButton* Button2;   // 停止: offered by runs the seller may stop

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);

    // Ends a run as a notice: the final text, the window sized to it and centred, and
    // OK shown; the user's OK closes it.
    void finishAsNotice(const QString& text);
    // Offers 停止 below the label until the box next shows; `stop` runs when pressed.
    void offerStop(std::function<void()> stop);

private:
    std::function<void()> stop_;
};

extern TForm14* Form14;
