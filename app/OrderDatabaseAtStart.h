#pragma once
// The order database as the start finds it: brought to this build's table layout
// before any window reads a table, held by another program, or out of reach so that
// the run works on this PC's own files; and the texts that tell the seller so.
#include <QString>

enum class LayoutAtStart { Ready, Busy, Unusable };

// Gives the tables of the order database `file` (and of the archive beside it) the
// columns and tables this build reads, in one transaction each, off the window's
// thread: the events run meanwhile, so the splash goes on while a lock is waited for.
// Busy: another connection held one of the files for the program's whole lock wait;
// `heldFile` names it, and neither file was changed. Unusable: the order database
// cannot be opened or changed at all. An archive that cannot be changed but is not
// held (a damaged one) is left to the roads that use it.
LayoutAtStart bringToLayoutAtStart(const QString& file, QString* heldFile);

// The question when another program holds `heldFile`, the order database `orderFile`
// or the archive beside it (on `server`, empty for the program folder): 重试 waits
// again, 取消 ends the start.
QString databaseBusyQuestion(const QString& heldFile, const QString& orderFile, const QString& server);
// Said once, as soon as the run falls back to this PC's own files because the
// shared database on `server` cannot be opened; and the main window's title for the
// whole run.
QString localDataNotice(const QString& server);
QString localDataTitle(const QString& server);
