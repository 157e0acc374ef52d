#pragma once
// The program's two databases (the order database, the archive) found damaged or held
// by another program, told to the seller in plain words: which file, and what to do.
#include <QString>
#include <functional>

// The archive as the seller is told it cannot be used now.
enum class ArchiveTrouble { Damaged, Held, Missing };
void tellArchiveUnusable(ArchiveTrouble trouble);

// The sentence that names the archive or the order database `file` as held by another
// program, wherever the seller is told so.
QString archiveHeldText(const QString& file);
QString orderDatabaseHeldText(const QString& file);

// Runs a road that reads or writes the program's databases. When a statement finds one
// of them damaged or held (its transaction rolled back, nothing written), the seller is
// told which file and what to do, a damaged archive stays closed for the run, and false
// is returned; other failures pass on. `doneElsewhere`, when given, stands under the
// notice: what the road did outside the databases before it met them, which stays done.
bool onProgramDatabases(const std::function<void()>& road, const QString& doneElsewhere = QString());

// Whether the archive and the order database read whole, every page checked; for the
// roads that copy the files as they are. When one does not, the seller is told which
// file is damaged, as a road that met it would.
bool archiveWhole();
bool orderDatabaseWhole();
