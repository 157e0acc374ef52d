#pragma once
// The program's two databases (the order database, the archive) found damaged or held
// by another program, told to the seller in plain words: which file, and what to do.
#include <QString>

class TADOConnection;
#include <exception>
#include <functional>

// The archive as the seller is told it cannot be used now.
enum class ArchiveTrouble { Damaged, Held, Missing };
void tellArchiveUnusable(ArchiveTrouble trouble);

// The sentence that names the archive `file` as held by another program, wherever the
// seller is told so (the order database's: orderDatabaseHeldText).
QString archiveHeldText(const QString& file);

// Runs a road that reads or writes the program's databases. When a statement fails on
// one of them (held, damaged, or refused; its transaction rolled back, nothing written),
// the seller is told in plain words which file and what to do, an archive found damaged
// stays closed for the run, and false is returned; other failures pass on.
// `doneElsewhere`, when given, stands over the notice: what the road did outside the
// databases before it met them, which stays done (a number the carrier gave or cancelled).
bool onProgramDatabases(const std::function<void()>& road, const QString& doneElsewhere = QString());

// A road stopped part-way by a failure on the program's databases (`trouble`, one of
// them), caught where no box may show, on a worker's thread, and carried to the window
// thread: told as onProgramDatabases tells it, with `kept` (lines of their own) saying
// what the road stored before it stopped, in place of nothing written.
void tellStoppedOnProgramDatabases(const std::exception_ptr& trouble, const QString& kept);

// Runs `writes` in one transaction on `database`, as onProgramDatabases runs a road. A
// failure rolls every write back and `showStored` shows again what is stored, before the
// seller is told; then EAbort is thrown, so that what the caller would do after the
// writes stops with them.
void writeOnProgramDatabases(TADOConnection* database, const std::function<void()>& writes,
                             const std::function<void()>& showStored, const QString& doneElsewhere = QString());

// Runs a reread of the order list after a road's own work ended. When the reread meets a
// held, damaged or refusing file, the seller is told which file, that `done` (what the
// road did, a sentence, may be empty) stands and only the list was not refreshed, and
// what to do; false is returned.
bool rereadOrderList(const std::function<void()>& reread, const QString& done);

// Whether the archive and the order database read whole, every page checked; for the
// roads that copy the files as they are. When one does not, the seller is told which
// file is damaged, as a road that met it would.
bool archiveWhole();
bool orderDatabaseWhole();
