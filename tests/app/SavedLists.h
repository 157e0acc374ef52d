#pragma once
// Lists an earlier session saved in the program folder's settings file (saved
// search selections, filter words, the template strip): the next start reads them.
#include <QStringList>

// `entries` as the section `section` of the settings file `settingsFile`.
void saveSettingsList(const QString& settingsFile, const QString& section, const QStringList& entries);
