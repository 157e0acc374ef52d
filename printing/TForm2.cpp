#include "TForm2.h"
#include "SettingsFile.h"
#include "TForm1.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form2"));
    TabControl1 = new TTabControl(this);
    TabControl1->SetParent(this);
    TabControl1->SetBounds(8, 8, 400, 30);
    UpDown1 = new TUpDown(this);
    UpDown1->SetParent(this);
    UpDown1->SetBounds(8, 48, 18, 24);
    UpDown1->SetMin(0);
    UpDown1->SetMax(9);

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm2::FormCreate(TObject*)
{
    TIniFile settings(settingsFilePath());
    const QString secna = QStringLiteral("secna");
    readSettingsList(settings, QStringLiteral("secm"), Form1->ComboBox10->Items());
    readSettingsList(settings, QStringLiteral("secms"), Form1->ComboBox22->Items());
    readSettingsList(settings, QStringLiteral("secl2"), Form1->ListBox2->Items());
    readSettingsList(settings, QStringLiteral("sec"), TabControl1->Tabs());
    Form1->TabControl1->Tabs()->Assign(TabControl1->Tabs());
    Form1->TabControl3->Tabs()->Assign(TabControl1->Tabs());
    UpDown1->SetPosition(settings.ReadInteger(QStringLiteral("pacid"), QStringLiteral("upd"), 5));
    // The stored mode is the index plus 1; a stored 2 (普通接口) shows as 极速接口.
    int mode = settings.ReadInteger(secna, QStringLiteral("radiog"), 1) - 1;
    if (mode == 1) mode = 2;
    Form1->RadioGroup1->SetItemIndex(mode);
    auto flag = [&](const char* key, const char* byDefault) {
        return settings.ReadString(secna, QString::fromLatin1(key), QString::fromLatin1(byDefault)) == QStringLiteral("1");
    };
    Form1->CheckBox40->SetChecked(flag("item1", "1"));
    Form1->CheckBox41->SetChecked(flag("item2", "1"));
    Form1->CheckBox42->SetChecked(flag("item3", "0"));
    Form1->CheckBox43->SetChecked(flag("item4", "1"));
    Form1->CheckBox44->SetChecked(flag("item5", "0"));
    Form1->CheckBox45->SetChecked(flag("item6", "1"));
    Form1->ComboBox12->SetItemIndex(settings.ReadInteger(secna, QStringLiteral("item7"), 0));
    Form1->CheckBox84->SetChecked(flag("item8", "0"));
    // Only a mark: a settings file that cannot be written (full disk, locked or
    // read-only) must not keep the program from starting.
    try {
        settings.WriteString(QStringLiteral("sec"), QStringLiteral("reg"), QStringLiteral("1"));
    } catch (const Exception&) {
    }
}
