#pragma once
// What the seller reads when a database file cannot be used: which file, what became
// of the step, and what to do. The program and the print library both tell it, in
// the same words.
#include <QString>

// What to do about a damaged file, or one another program holds.
QString damagedDatabaseTodo();
QString heldDatabaseTodo();

// That the step stopped with nothing written, on a line of its own.
QString nothingWrittenLine();

// The sentence that names the order database `path` as held by another program,
// wherever the seller is told so.
QString orderDatabaseHeldText(const QString& path);

// The order database `path`, damaged or held, met by a step; `outcome`, a line of its
// own, says what became of the step (by default that it wrote nothing).
QString orderDatabaseNotice(const QString& path, bool damaged, const QString& outcome = nothingWrittenLine());

// The files `paths`, neither held nor damaged, refused a step all the same (a full disk,
// a table older than this build reads); `outcome` as above.
QString refusedDatabaseNotice(const QString& paths, const QString& outcome = nothingWrittenLine());
