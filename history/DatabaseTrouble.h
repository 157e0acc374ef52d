#pragma once
// The program's two databases (the order database, the archive) found damaged or held
// by another program, told to the seller in plain words: which file, and what to do.
#include <QString>
#include <functional>

// The archive as the seller is told it cannot be used now; `left`, when given, closes
// the notice (what the stopped road leaves the seller to bring in by hand).
enum class ArchiveTrouble { Damaged, Held, Missing };
void tellArchiveUnusable(ArchiveTrouble trouble, const QString& left = QString());

// Runs a road that reads or writes the program's databases. When a statement finds one
// of them damaged or held (its transaction rolled back, nothing written), the seller is
// told which file and what to do, a damaged archive stays closed for the run, and false
// is returned; other failures pass on. `left`, when given, closes the notice: what the
// road had in hand that is now nowhere but there (a waybill number the carrier gave).
bool onProgramDatabases(const std::function<void()>& road, const QString& left = QString());

// Whether the archive and the order database read whole, every page checked; for the
// roads that copy the files as they are. When one does not, the seller is told which
// file is damaged, as a road that met it would.
bool archiveWhole();
bool orderDatabaseWhole();
