#pragma once
// The registry values the program reads and writes, kept in "registry.ini" in the
// program folder: one section per key, named root + "\" + key path
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Internet Explorer"); a key's unnamed
// default value is the entry "@".
#include <QString>

enum RegRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The value, else what this system stands in for (browser version "11.0", system
// version "6.1"), else `defaultValue`. Leading and trailing "\" of the path do not matter.
QString RegReadString(RegRoot root, const QString& keyPath, const QString& valueName,
                      const QString& defaultValue = QString());
// False when the value could not be stored (a key that cannot be opened is skipped).
bool RegWriteString(RegRoot root, const QString& keyPath, const QString& valueName, const QString& data);

// The installed Internet Explorer's version text: "svcVersion", or "Version" when that
// is empty.
QString browserVersion();
