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
    TButton* Button2;   // 取消: shown by a run that can be stopped

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);

    // Ends a run as a notice: the final text, the window sized to it and centred, and
    // OK shown; the user's OK closes it.
    void finishAsNotice(const QString& text);
    // Shows 取消 under the label; pressing it calls `cancel` once and disables the
    // button. Hidden again when the box is next shown or finishes as a notice.
    void offerCancel(std::function<void()> cancel);

private:
    std::function<void()> cancel_;
};

extern TForm14* Form14;
