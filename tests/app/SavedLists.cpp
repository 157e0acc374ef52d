/*
 * Writes a list into an ini section as item0, item1 and so on, then the number of entries.
 */
#include "SavedLists.h"
#include "IniFiles.h"

void saveSettingsList(const QString& settingsFile, const QString& section, const QStringList& entries)
{
    TIniFile settings(settingsFile);
    for (int i = 0; i < entries.size(); ++i) settings.WriteString(section, QStringLiteral("item%1").arg(i), entries[i]);
    settings.WriteInteger(section, QStringLiteral("count"), int(entries.size()));
}
