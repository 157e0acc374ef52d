#pragma once
#include <QString>

// Whether the engine's result code `rc` says a file is damaged (its pages do not read as
// a database), or held by another connection.
bool damagedResult(int rc);
bool heldResult(int rc);

// Whether the database file `path` is there and its pages do not read as a whole
// database (a damaged page in any table or index, a file cut short, no database at all).
// Reads the whole file: for a failure already met, not for every use.
bool databaseDamaged(const QString& path);

// Whether another connection holds `path` so that no write could be made on it now
// (a write of its own, or a read in progress).
bool databaseHeld(const QString& path);
