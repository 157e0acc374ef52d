// The settings file zered.dba: the options read at start, the write-back at close,
// the retention-days arrows and the LAN server setting.
#include "Dialogs.h"
#include "Dpi.h"
#include "ProgramDir.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TForm2.h"
#include "TForm20.h"

// Loads the options from the settings file into members and controls at start, and writes most of
// them back from the controls at close. Each stored value has a default, so a file without the key
// still gives a usable window. The LAN server name takes its own road: it is read with the rest,
// but only the server button stores it, after testing the share. The write-back never touches that
// name, so a run that clears the server edit to work on local files leaves the stored server for
// the next start.
void TForm1::readSettings()
{
    SharedIniFile settings;
    const QString pacid = QStringLiteral("pacid");
    importKind = iniFile->ReadInteger(pacid, QStringLiteral("icsv"), 0);
    pasteFormat = iniFile->ReadInteger(pacid, QStringLiteral("f10rd"), 1);
    clearItemAfterAdd = iniFile->ReadInteger(pacid, QStringLiteral("f10ck2"), 0);
    clearPasteAfterAdd = iniFile->ReadInteger(pacid, QStringLiteral("f10ck3"), 1);
    editorMore = iniFile->ReadInteger(pacid, QStringLiteral("f10m1"), 0);
    exportFormat = iniFile->ReadInteger(pacid, QStringLiteral("f20rd"), 0);
    previewFetchNumber = iniFile->ReadInteger(pacid, QStringLiteral("f2ck2"), 0);
    shipPromptOff = iniFile->ReadInteger(pacid, QStringLiteral("f29ck1"), 0);
    form29Linked = 0;
    CheckBox48->SetChecked(iniFile->ReadInteger(pacid, QStringLiteral("f1ck48"), 0) == 1);
    sortAscending = iniFile->ReadInteger(pacid, QStringLiteral("tmod"), 0);
    // The default alone is scaled to the screen; a stored height is taken as it is, because the
    // write-back saves the grid's actual height. Scaling the stored number too would make the rows
    // grow at each start on a high-DPI screen.
    const int rowHeight = iniFile->ReadInteger(QStringLiteral("grid"), QStringLiteral("rowheight"), scaled(39));
    DBGridEh1->SetRowHeight(rowHeight);
    DBGridEh3->SetRowHeight(rowHeight);
    Edit20->SetText(IntToStr(iniFile->ReadInteger(QStringLiteral("secm"), QStringLiteral("days"), 1)));
    CheckBox47->SetChecked(iniFile->ReadInteger(pacid, QStringLiteral("jid"), 1) == 1);
    for (int i = 0; i < DBGridEh1->Columns()->Count(); ++i) {
        // Widths are stored by column position as col0, col1 and so on, so inserting or moving a
        // column gives the stored widths to the wrong ones. A missing key reads as 0 and leaves
        // the column's width alone.
        const int width = iniFile->ReadInteger(QStringLiteral("grid"), QStringLiteral("col") + IntToStr(i), 0);
        if (width > 0) DBGridEh1->Columns()->Items(i)->SetWidth(width);
    }
    Edit21->SetText(iniFile->ReadString(QStringLiteral("rname"), QStringLiteral("id"), QString()));
}

// Reads controls of Form2, Form18 and Form20 as well as its own, so those windows must still exist
// when it runs.
void TForm1::writeSettings()
{
    const QString pacid = QStringLiteral("pacid");
    // Stored one higher than the index: no selection (-1) becomes 0 and the first button becomes
    // 1.
    iniFile->WriteInteger(QStringLiteral("secna"), QStringLiteral("radiog"), RadioGroup1->ItemIndex() + 1);
    writeSettingsList(*iniFile, QStringLiteral("sec"), TabControl1->Tabs());
    writeSettingsList(*iniFile, QStringLiteral("secm"), ComboBox10->Items());
    writeSettingsList(*iniFile, QStringLiteral("secms"), ComboBox22->Items());
    // Text that is no whole number of days, 0 or more, keeps the days stored before.
    bool isNumber = false;
    // Empty text, "1.5" or a number too large for an int fails the parse, while "-3" parses and is
    // refused by the range test below. A typed 0 is stored.
    const int days = Trim(Edit20->Text()).toInt(&isNumber);
    if (isNumber && days >= 0) iniFile->WriteInteger(QStringLiteral("secm"), QStringLiteral("days"), days);
    iniFile->WriteInteger(pacid, QStringLiteral("upd"), Form2->UpDown1->Position());
    // RadioButton3 gives 3 and RadioButton1 gives 0; with neither checked, the value read at start
    // is written again, so a kind these two buttons do not show is kept.
    const int icsv = Form18->RadioButton3->Checked() ? 3 : Form18->RadioButton1->Checked() ? 0 : importKind;
    iniFile->WriteInteger(pacid, QStringLiteral("icsv"), icsv);
    iniFile->WriteInteger(pacid, QStringLiteral("f10rd"), pasteFormat);
    iniFile->WriteInteger(pacid, QStringLiteral("f10ck2"), clearItemAfterAdd);
    iniFile->WriteInteger(pacid, QStringLiteral("f10ck3"), clearPasteAfterAdd);
    iniFile->WriteInteger(pacid, QStringLiteral("f10m1"), editorMore);
    iniFile->WriteInteger(pacid, QStringLiteral("f2ck2"), previewFetchNumber);
    iniFile->WriteInteger(pacid, QStringLiteral("tmod"), sortAscending);
    // The choice comes from the radio group in Form20, not from the exportFormat member that the
    // same key fills at start.
    iniFile->WriteInteger(pacid, QStringLiteral("f20rd"), Form20->RadioGroup1->ItemIndex());
    iniFile->WriteInteger(QStringLiteral("grid"), QStringLiteral("rowheight"), DBGridEh1->RowHeight());
    for (int i = 0; i < DBGridEh1->Columns()->Count(); ++i)
        iniFile->WriteInteger(QStringLiteral("grid"), QStringLiteral("col") + IntToStr(i),
                              DBGridEh1->Columns()->Items(i)->Width());
    iniFile->WriteInteger(pacid, QStringLiteral("jid"), CheckBox47->Checked() ? 1 : 0);
}

void TForm1::UpDown1ChangingEx(TObject*, bool&, short, TUpDownDirection Direction)
{
    // The arrows step the number in the edit; the control's own position plays no part.
    bool isNumber = false;
    // Works on the typed text, so a number entered by hand is the one stepped; text that is no
    // whole number is left as it stands.
    const int days = Trim(Edit20->Text()).toInt(&isNumber);
    if (!isNumber) return;
    // The arrows move within 1 to 365: 364 steps up to 365 and stops there, 2 steps down to 1 and
    // stops there. A typed 0 can step up to 1, and a typed 400 can only step down.
    if (Direction == updUp && days <= 364) Edit20->SetText(IntToStr(days + 1));
    if (Direction == updDown && days >= 2) Edit20->SetText(IntToStr(days - 1));
}

void TForm1::SpeedButton62Click(TObject*)
{
    const QString settingFailed = QStringLiteral("服务器连接设置错误,请检查服务器名称和网络设置！");
    TIniFile settings(settingsFilePath());
    // An empty name is stored without any test or message and means local files from the next
    // start on.
    if (Trim(Edit21->Text()).isEmpty()) {
        settings.WriteString(QStringLiteral("rname"), QStringLiteral("id"), QString());
        return;
    }
    // A server is taken only when its share can be written and read back.
    const QString server = Edit21->Text();
    TIniFile shareTest(lanShareDir(server) + QStringLiteral("temp.ini"));
    try {
        shareTest.WriteString(QStringLiteral("rname"), QStringLiteral("id"), server);
        // Forces the write out inside the try block, so that a share that cannot be written fails
        // here and not after the name has been stored.
        shareTest.UpdateFile();
    } catch (const Exception&) {
        ShowMessage(settingFailed);
        return;
    }
    if (shareTest.ReadString(QStringLiteral("rname"), QStringLiteral("id"), QString()) != server) {
        ShowMessage(settingFailed);
        return;
    }
    // Reached only after the test value came back equal. The name is stored as typed, since the
    // trimmed text serves the empty check alone, and the connections already open are not changed.
    settings.WriteString(QStringLiteral("rname"), QStringLiteral("id"), server);
    ShowMessage(QStringLiteral("服务器连接设置成功，重新启动软件后生效！"));
}
