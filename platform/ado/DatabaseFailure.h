#pragma once
// How a failing statement is told to its caller: held, damaged, or refused by the file,
// with the files it reached where the engine can say which; or, failing for any other
// reason, in the engine's own words.
#include "SysUtils.h"
#include <QStringList>

struct sqlite3;

// A statement the file refused, neither held nor found damaged: a full disk, a file or
// folder that may not be written, a failing disk, a file that cannot be opened, a table
// of an older layout without a column this build reads, a table missing. Nothing of the
// statement was written.
class DatabaseRefused : public DatabaseTrouble {
public:
    using DatabaseTrouble::DatabaseTrouble;
};

// The engine's failure `rc` on connection `db`, told in `message` (the engine's words on
// its first line), thrown as its DatabaseTrouble carrying the files the connection had
// open (its own and those attached for the statement); a failure that is none of those
// as a plain Exception.
[[noreturn]] void throwDatabaseFailure(sqlite3* db, int rc, const QString& message);

// `trouble` again, as reaching `file` alone: a statement attaching it met it there.
[[noreturn]] void throwReaching(const DatabaseTrouble& trouble, const QString& file);

// The files the failing statement of `trouble` reached; empty where whoever threw it
// could not say.
QStringList filesReached(const DatabaseTrouble& trouble);
