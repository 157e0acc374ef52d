// The main window's side of users and rights: the settings page's button that opens
// the users window, and the order-handling right as a function.
#include "Rights.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "TForm16.h"

void TForm1::createUsersButton()
{
    SpeedButton55 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton55", 390, 16, 90, 24);
    SpeedButton55->SetCaption(QStringLiteral("权限设置"));
    SpeedButton55->OnClick = [this](TObject* s) { SpeedButton55Click(s); };
}

void TForm1::SpeedButton55Click(TObject*)
{
    // The copy stands on the logged-in user's row while the window is closed.
    TMemTableEh* copy = Form16->MemTableEh1;
    Form16->mainLoggedIn = copy->FieldByName(QStringLiteral("bz"))->AsInteger() == 1 ? 1 : 0;
    Form16->DBGridEh2->SetReadOnly(Form16->mainLoggedIn != 1);
    // Without the right to manage users, the window lists the own row alone.
    Form16->ADOQuery1->SetFiltered(!copy->FieldByName(QStringLiteral("useredit"))->AsBoolean());
    Form16->locateLoggedInUser();
    // Changes an earlier opening left unsaved are dropped.
    copy->Close();
    copy->Open();
    Form16->Show();
}

bool TForm1::odedit() { return hasRight(Right::odedit); }
