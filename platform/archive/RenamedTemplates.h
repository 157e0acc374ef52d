#pragma once
// Shipped print templates that a repair gave new ids (a thermal template's id must
// hold a "0" for the print library to fill its thermal views). An install made before
// holds the old ids in its template rows and the old files and printer-settings
// sections; the upgrade tool brings them to the new ids, and the program starts it
// while any is left.
#include <QStringList>

class TIniFile;

struct RenamedTemplate {
    const char* from;
    const char* to;
};

inline constexpr RenamedTemplate kRenamedTemplates[] = {
    {"zt76", "zt100"}, {"yt76", "yt100"}, {"st76", "st100"}, {"yd76", "yd100"},
    {"ht76", "ht100"}, {"sf76", "sf100"}, {"yz76", "yz100"}, {"ems76", "ems100"},
};

// The printer settings (rm.dba) a renamed template left under its old name: the keys
// of the old name's section (printer, offsets, code block, page set-up) that the new
// name's section lacks. They belong to the new name whatever its files are: the
// seller's own settings under the new name win, and once carried none is left.
QStringList settingsLeftBehind(const TIniFile& settings, const RenamedTemplate& renamed);
