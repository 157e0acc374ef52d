/*
 * Compares two settings sections, such as zt76.rmf and zt100.rmf, and returns the old one's keys
 * that the new one lacks, ignoring case.
 */
#include "RenamedTemplates.h"
#include "IniFiles.h"

namespace {
QString section(const char* id) { return QString::fromLatin1(id) + QStringLiteral(".rmf"); }
}

QStringList settingsLeftBehind(const TIniFile& settings, const RenamedTemplate& renamed)
{
    const QStringList taken = settings.ReadSection(section(renamed.to));
    QStringList left;
    for (const QString& key : settings.ReadSection(section(renamed.from)))
        if (!taken.contains(key, Qt::CaseInsensitive)) left << key;
    return left;
}
