#pragma once
// How a restore puts the databases of a backup in place of those in the program folder
// as one step. They are unpacked and checked in com/restore/; then the mark
// com/restore/complete is written, and from that moment the restore counts as done:
// each database is kept under com/before-restore/ (a second name for it) and replaced
// by its restored copy. A stop anywhere on the way is finished at the next start,
// before the databases are opened, so the two are never from different backups.
#include <QString>

QString restoreStagingFolder(const QString& programFolder);

// Writes the mark that makes the unpacked databases the restore; false when it cannot.
bool commitRestore(const QString& programFolder);

// Moves every unpacked database of a marked restore into place and clears what the
// restore left; false when a file could not be moved (what is left stays marked).
bool finishRestore(const QString& programFolder);

// For the start, before any database is opened: a marked restore is finished, or, when
// that fails, rolled back to the kept databases; an unmarked one (its unpacking was cut
// off) is dropped. False when neither could be done: the databases may then be mixed.
bool finishInterruptedRestore(const QString& programFolder);
