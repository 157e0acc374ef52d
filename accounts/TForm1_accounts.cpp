// The main window's 电子面单授权: the authorisation window prepared for the current
// template's carrier and shown. Other subsystems run this click when a shop lacks
// its authorisation, so it assumes nothing about where it was started from.
#include "TForm1.h"
#include "TForm2.h"
#include "TForm6.h"

namespace {
// The first item with that caption, else the last.
int itemOf(TRadioGroup* group, const QString& caption)
{
    const int at = group->Items()->IndexOf(caption);
    return at >= 0 && group->Items()->Strings(at) == caption ? at : group->Items()->Count() - 1;
}
}

void TForm1::SpeedButton7Click(TObject*)
{
    if (Form6->kindRowHidden()) {
        Form6->RadioGroup2->Hide();
        Form6->SpeedButton9->Hide();
    } else {
        Form6->RadioGroup2->Show();
    }
    for (TControl* c : std::initializer_list<TControl*>{Form6->RadioGroup3, Form6->RadioGroup4, Form6->Label61,
                                                        Form6->Panel14, Form6->Label49})
        c->Show();
    if (!takeTabTemplate()) return;
    const QString carrier = Form2->field("gname");
    if (Form2->field("numbo") == QStringLiteral("KT"))
        Form6->RadioGroup4->SetItemIndex(itemOf(Form6->RadioGroup4, carrier));
    else
        Form6->RadioGroup3->SetItemIndex(itemOf(Form6->RadioGroup3, carrier));
    if (Form6->Edit3->Text().isEmpty()) Form6->fillSender();
    Form6->ShowModal();
}
