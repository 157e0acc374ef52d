// The sender list: the senders used so far (table sendn, one entry per phone) in the
// sender box, kept in step with the open sender query: list entry i is record i + 1.
#include "Dialogs.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm10.h"

// Closing the sender list moves the query to the chosen record and fills in its phone; typing only
// marks the editor dirty. One button checks phone and name, then hands over to storeSender; the
// other deletes the named sender from list and query together.
void TForm10::bindSenderHandlers()
{
    ComboBox4->OnCloseUp = [this](TObject* s) { ComboBox4CloseUp(s); };
    ComboBox4->OnChange = [this](TObject* s) { ComboBox4Change(s); };
    SpeedButton15->OnClick = [this](TObject* s) { SpeedButton15Click(s); };
    SpeedButton16->OnClick = [this](TObject* s) { SpeedButton16Click(s); };
}

void TForm10::ComboBox4CloseUp(TObject*)
{
    const int entry = ComboBox4->ItemIndex();
    // Closed without a choice, the index is negative and names no record.
    if (entry < 0) return;
    senderBusy = 1;
    ADOQuery2->SetRecNo(entry + 1);
    Edit7->SetText(ADOQuery2->FieldByName(QStringLiteral("sendphone"))->AsString());
    senderBusy = 0;
}

void TForm10::ComboBox4Change(TObject*) { editDirty = 1; }

void TForm10::SpeedButton15Click(TObject*)
{
    const QString phone = Trim(Edit7->Text());
    const QString name = Trim(ComboBox4->Text());
    if (phone.isEmpty()) {
        ShowMessage(QStringLiteral("请输入电话号码！"));
        return;
    }
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("请输入发件人！"));
        return;
    }
    // A true result means the phone was already stored.
    if (storeSender()) ShowMessage(QStringLiteral("电话号码已存在！"));
}

void TForm10::SpeedButton16Click(TObject*)
{
    const QString typed = ComboBox4->Text();
    const QString name = Trim(typed);
    const QString sendname = QStringLiteral("sendname");
    // A name stored with outer spaces is first rewritten trimmed, so that the trimmed search below
    // finds it.
    if (ADOQuery2->Locate(sendname, typed, Form1->locateOpts)) {
        ADOQuery2->Edit();
        ADOQuery2->FieldByName(sendname)->SetAsString(name);
        ADOQuery2->Post();
    }
    if (!ADOQuery2->Locate(sendname, name, Form1->locateOpts)) return;
    // The entry goes first, while RecNo still names the doomed record: record 3 removes entry 2.
    ComboBox4->Items()->Delete(ADOQuery2->RecNo() - 1);
    ADOQuery2->Delete();
    senderBusy = 1;
    if (ADOQuery2->IsEmpty()) {
        ComboBox4->SetText(QString());
        Edit7->SetText(QString());
    } else {
        // RecNo is read again, since the deletion changed the current record.
        ComboBox4->SetItemIndex(ADOQuery2->RecNo() - 1);
        Edit7->SetText(ADOQuery2->FieldByName(QStringLiteral("sendphone"))->AsString());
    }
    senderBusy = 0;
}
