#pragma once
// The settings file zered.dba in the program folder and the list form it keeps:
// "count" and "item0", "item1" ... in one section.
#include "Controls.h"
#include "IniFiles.h"

QString settingsFilePath();

// Replaces the entries by the list as stored; keys beyond "count" are ignored.
void readSettingsList(const TIniFile& ini, const QString& section, TControlStrings* entries);
// Writes the entries, then the count. Keys of a longer list written before stay in
// the file: the count says where the list ends.
void writeSettingsList(TIniFile& ini, const QString& section, const TControlStrings* entries);

// Opens the shared settings object `iniFile` on zered.dba for one handler and frees it
// again when the handler leaves, also by an exception.
class SharedIniFile {
public:
    SharedIniFile();
    ~SharedIniFile();
    SharedIniFile(const SharedIniFile&) = delete;
    SharedIniFile& operator=(const SharedIniFile&) = delete;
};
