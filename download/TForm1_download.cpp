// The order download's handlers on the main window.
#include "SettingsFile.h"
#include "TForm1.h"

// Stores the variant filter words and the item-text options, each group only when its changed flag
// is 1; the handlers below just raise that flag, and SpeedButton18Click clears both once the
// listed texts are rewritten.
void TForm1::setsave()
{
    if (filterWordsChanged == 1) writeSettingsList(*iniFile, QStringLiteral("secl2"), ListBox2->Items());
    if (itemFormatChanged == 1) {
        const QString secna = QStringLiteral("secna");
        // Array order fixes the keys: CheckBox40 goes to item1, CheckBox45 to item6.
        const TCheckBox* boxes[] = {CheckBox40, CheckBox41, CheckBox42, CheckBox43, CheckBox44, CheckBox45};
        for (int i = 0; i < 6; ++i)
            iniFile->WriteString(secna, QStringLiteral("item") + IntToStr(i + 1), boxes[i]->Checked() ? "1" : "0");
        iniFile->WriteString(secna, QStringLiteral("item7"), IntToStr(ComboBox12->ItemIndex()));
        iniFile->WriteString(secna, QStringLiteral("item8"), CheckBox84->Checked() ? "1" : "0");
    }
}

void TForm1::CheckBox40Click(TObject*) { itemFormatChanged = 1; }

void TForm1::ComboBox12Select(TObject*) { itemFormatChanged = 1; }
