/*
 * Maps registry strings onto an INI file, with root and key path as the section and the value name
 * as the entry. Reading and writing build these names through the same helpers, so both reach the
 * same place. Each call makes its own TIniFile from the current exeDir(), so no values are cached
 * here.
 */
#include "Registry.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include "SysUtils.h"

namespace {
QString sectionName(RegRoot root, QString keyPath)
{
    while (keyPath.startsWith('\\')) keyPath.remove(0, 1);
    while (keyPath.endsWith('\\')) keyPath.chop(1);
    const QString rootName = root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                                        : QStringLiteral("HKEY_CURRENT_USER");
    // Only outer backslashes are trimmed: "\SOFTWARE\X\" under HKEY_CURRENT_USER becomes
    // "HKEY_CURRENT_USER\SOFTWARE\X".
    return rootName + '\\' + keyPath;
}

QString entryName(const QString& valueName) { return valueName.isEmpty() ? QStringLiteral("@") : valueName; }

TIniFile registryFile() { return TIniFile(exeDir() + QStringLiteral("registry.ini")); }

// What a Windows machine with a recent browser would answer.
struct StandIn {
    const char* section;
    const char* entry;
    const char* value;
};
const StandIn standIns[] = {
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer", "svcVersion", "11.0"},
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer", "Version", "11.0"},
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "CurrentVersion", "6.1"},
};
}

QString RegReadString(RegRoot root, const QString& keyPath, const QString& valueName, const QString& defaultValue)
{
    const QString section = sectionName(root, keyPath);
    const QString entry = entryName(valueName);
    QString fallback = defaultValue;
    for (const StandIn& s : standIns)
        if (section.compare(QLatin1String(s.section), Qt::CaseInsensitive) == 0
            && entry.compare(QLatin1String(s.entry), Qt::CaseInsensitive) == 0)
            fallback = QString::fromLatin1(s.value);
    return registryFile().ReadString(section, entry, fallback);
}

bool RegWriteString(RegRoot root, const QString& keyPath, const QString& valueName, const QString& data)
{
    try {
        TIniFile file = registryFile();
        file.WriteString(sectionName(root, keyPath), entryName(valueName), data);
        // Kept inside the try so that an Exception raised while updating also gives false; other
        // exception types pass through.
        file.UpdateFile();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

QString browserVersion()
{
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\");
    const QString version = RegReadString(HKEY_LOCAL_MACHINE, key, QStringLiteral("svcVersion"));
    return version.isEmpty() ? RegReadString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Version")) : version;
}
