#pragma once
// Whether the user can write what the program writes in its folder. SQLite opens a file
// it cannot write read-only without a word, and a settings file is replaced only when it
// may be written: run so, every save fails with an error the seller cannot act on. What
// cannot be written is named before anything is.
#include <QString>
#include <QStringList>

// `folder` is the program folder, ending in "/".
// What a run writes and the user cannot: the folder itself (the databases' journals, the
// settings files' replacements, new files), then each of the databases and settings
// files present in it (order.dba, backup.dba, zered.dba, rm.dba, notice.ini); with the
// LAN server of the settings reached, its share folder and the databases in it.
QStringList unwritablePlacesAtStart(const QString& folder);
// What the update's download writes and the user cannot: the folder and, when it
// exists, the staging folder the package is unpacked into.
QStringList unwritablePlacesForUpdate(const QString& folder);

// The seller's message naming `places` (folders end in "/"), what cannot be done
// because of them and what to do again once they can be written.
QString cannotWriteMessage(const QStringList& places, const QString& consequence, const QString& retry);
