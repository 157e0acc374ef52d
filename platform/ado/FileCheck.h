#pragma once
#include <QString>

// Whether the database file `path` is there and its pages do not read as a whole
// database (a damaged page in any table or index, a file cut short, no database at all).
// Reads the whole file: for a failure already met, not for every use.
bool databaseDamaged(const QString& path);

// Whether another connection holds `path` so that no write could begin on it now.
bool databaseHeld(const QString& path);
