/*
 * Stores string lists as numbered keys with a count, and ties the global iniFile to a scope.
 */
#include "SettingsFile.h"
#include "TForm1.h"

QString settingsFilePath() { return Form1->exeDir + QStringLiteral("zered.dba"); }

void readSettingsList(const TIniFile& ini, const QString& section, TControlStrings* entries)
{
    entries->Clear();
    // A missing count reads as 0 and leaves the list empty.
    const int count = ini.ReadInteger(section, QStringLiteral("count"), 0);
    // A missing item becomes an empty entry, so later entries keep their index.
    for (int i = 0; i < count; ++i) entries->Add(ini.ReadString(section, QStringLiteral("item") + IntToStr(i), QString()));
}

void writeSettingsList(TIniFile& ini, const QString& section, const TControlStrings* entries)
{
    for (int i = 0; i < entries->Count(); ++i)
        ini.WriteString(section, QStringLiteral("item") + IntToStr(i), entries->Strings(i));
    ini.WriteInteger(section, QStringLiteral("count"), entries->Count());
}

SharedIniFile::SharedIniFile() { iniFile = new TIniFile(settingsFilePath()); }

SharedIniFile::~SharedIniFile()
{
    delete iniFile;
    iniFile = nullptr;
}
