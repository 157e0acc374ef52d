// The main window's shipment handlers: the ship button, its menu item and the
// settings box that asks for shipment after printing.
#include "MakeControls.h"
#include "Rights.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm2.h"
#include "TForm29.h"

// Builds the ship button and connects the shipment controls, then has the number and routing
// handlers bound as well, so those menus respond only after this has run. The button and its menu
// item share one path, which needs the right and a template before Form11 opens.
void TForm1::createShipButton()
{
    SpeedButton12 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton12", 1160, 6, 60, 28);
    SpeedButton12->SetCaption(QStringLiteral("发货"));
    SpeedButton12->OnClick = [this](TObject* s) { SpeedButton12Click(s); };
    N29->OnClick = [this](TObject* s) { N29Click(s); };
    CheckBox48->OnClick = [this](TObject* s) { CheckBox48Click(s); };
    bindNumberEntry();
    bindRouting();
}

void TForm1::SpeedButton12Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (!takeTabTemplate()) return;
    Form11->Label4->SetCaption(Form2->field("gname"));
    Form11->Show();
}

void TForm1::N29Click(TObject*) { SpeedButton12->Click(); }

void TForm1::CheckBox48Click(TObject*)
{
    TIniFile(settingsFilePath()).WriteInteger(QStringLiteral("pacid"), QStringLiteral("f1ck48"), CheckBox48->Checked() ? 1 : 0);
    if (form29Linked != 1) return;
    // Form29's box holds the opposite of this one. Its link flag is down just while the box is
    // changed from here.
    Form29->form1Linked = 0;
    Form29->CheckBox1->SetChecked(!CheckBox48->Checked());
    Form29->form1Linked = 1;
}
